#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>

#include <ostream>

#include "store/record/Student.h"

// Failures show texts as text, not as arrays of UTF-16 code units.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const Student& student, std::ostream* out);

// Helpers shared by the tests: files in a temporary program directory, GB18030 on both sides.
namespace TestSupport {

QByteArray gbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

// The text as UTF-16 with its byte-order mark, as some editors save it.
QByteArray utf16(const QString& text, QSysInfo::Endian byteOrder);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Makes a file unchangeable even for root (who ignores permission bits): the immutable attribute.
// Returns false where the file system does not support it; such a test is skipped.
bool makeImmutable(const QString& path, bool immutable);

// One member of a zip archive (a workbook, an OpenDocument file), unpacked with unzip.
QByteArray zipEntry(const QString& archive, const QString& entry);
// The text of a PDF file as pdftotext reads it, one element per page.
QStringList pdfPages(const QString& path);
// The same for a PDF that stands in for a printer's pages (Qt's PDF writer): the printed look is
// checked, not Qt's text layer, which reads a glyph several characters share (人, 老) as the radical
// (⼈, ⽼); those are read back as the characters.
QStringList printedPdfPages(const QString& path);

// The text pdftotext finds inside `area` (points from the top left corner) of a page (the first is 1).
QString pdfTextIn(const QString& path, int page, const QRectF& area);
// Every word of a PDF with its page (the first is 1) and its box in points, as pdftotext places it.
struct PdfWord
{
    int page = 0;
    QRectF box;
    QString text;
};
QList<PdfWord> pdfWords(const QString& path);
// The fonts a PDF embeds, as pdffonts names them ("ABCDEF+NotoSerifCJKsc-Regular").
QStringList pdfFontNames(const QString& path);
// The pages as pdftoppm draws them in grey at `dpi`: one byte a pixel, row by row.
struct GreyPage
{
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
QList<GreyPage> pdfGreyPages(const QString& path, int dpi);
// Of the places inked on either of two pages, the share where they hold clearly more or less ink.
double differingShare(const GreyPage& a, const GreyPage& b);

// A program directory holding the shipped libraries (copied from the source tree), nothing else.
void copyShippedLibraries(const QString& programDir);
// A library of `count` numbered sentences, e.g. "印象0。" … for checks of drawn positions.
QByteArray numberedLibrary(const QString& tag, int count);

// Another process holding an exclusive flock() on `path`, as a second copy of Velmora holds its
// template database, until it is released.
class ForeignLock
{
public:
    explicit ForeignLock(const QString& path);
    ~ForeignLock() { release(); }
    bool held() const { return m_held; }
    void release();

private:
    QProcess m_process;
    bool m_held = false;
};
// Whether another process could take that lock right now.
bool anotherProcessCanLock(const QString& path);

} // namespace TestSupport
