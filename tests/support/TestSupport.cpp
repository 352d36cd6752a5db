/*
 * Test helpers that convert text to and from the program's encoding, read and write files, and
 * turn the output of external tools (chattr, unzip, pdftotext, pdffonts, pdftoppm, flock) into
 * values a test can compare. Every zip and PDF helper goes through runTool, so a missing tool, a
 * timeout or a failing exit surfaces as a std::runtime_error, not as empty data. pdfGreyPages and
 * differingShare work as a pair: pages drawn by one are compared block by block by the other.
 * ForeignLock and anotherProcessCanLock hold or probe a lock from a separate process.
 */
#include "TestSupport.h"

#include "store/format/TextCodec.h"
#include "store/library/Category.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

// googletest uses these overloads when it prints values in failure messages; text goes out as
// UTF-8 between double quotes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const Student& student, std::ostream* out)
{
    *out << '{' << student.name.toStdString() << ' ' << student.number.toStdString() << ' '
         << student.gender.toStdString() << '}';
}

namespace TestSupport {

QByteArray gbk(const QString& text)
{
    return TextCodec::encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    return TextCodec::decode(bytes);
}

QByteArray utf16(const QString& text, QSysInfo::Endian byteOrder)
{
    const bool little = byteOrder == QSysInfo::LittleEndian;
    // The byte-order mark comes first: FF FE for little endian, FE FF for big endian.
    QByteArray bytes = little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    // Each UTF-16 code unit becomes two bytes in the chosen order, so a character outside the
    // basic plane is written as its two surrogates; "A" (0x0041) little endian gives FF FE 41 00,
    // big endian FE FF 00 41.
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Throws when the file cannot be opened or fewer bytes than given were written, so a test
    // never goes on with a partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool makeImmutable(const QString& path, bool immutable)
{
    // QProcess::execute returns the exit code, or a negative value when chattr cannot be started
    // or crashes, so a missing chattr also yields false.
    return QProcess::execute(QStringLiteral("chattr"),
                             {immutable ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

namespace {
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds; a timeout, a crash or a non-zero exit code throws with the tool's
    // standard error in the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(program.toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}
} // namespace

QByteArray zipEntry(const QString& archive, const QString& entry)
{
    return runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry});
}

QStringList pdfPages(const QString& path)
{
    QString text = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
    // Splitting on form feeds leaves one empty piece after the last page: a three-page file yields
    // four pieces, of which three are kept.
    QStringList pages = text.split(u'\f');
    pages.removeLast(); // pdftotext ends every page with a form feed
    return pages;
}

QStringList printedPdfPages(const QString& path)
{
    QStringList pages = pdfPages(path);
    for (QString& page : pages) {
        for (QChar& c : page) {
            // U+2E80 to U+2FDF covers the CJK radical blocks; NFKC maps a Kangxi radical such as ⼈
            // to the ideograph 人, and a radical without a compatibility mapping stays as it is.
            // Only the first code unit of the result replaces the character, so every page keeps
            // its length.
            if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
                c = QString(c).normalized(QString::NormalizationForm_KC).front();
        }
    }
    return pages;
}

QString pdfTextIn(const QString& path, int page, const QRectF& area)
{
    // Rounds the area outward to whole points for pdftotext's integer crop options; x from 10.5 to
    // 20.2 becomes x 10 with width 11.
    const QRect crop = area.toAlignedRect();
    // -f and -l limit the run to that one page; removing the form feed that ends it leaves only
    // the cropped text.
    return QString::fromUtf8(
               runTool(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                        QString::number(page), QStringLiteral("-l"), QString::number(page),
                        QStringLiteral("-x"), QString::number(crop.x()), QStringLiteral("-y"),
                        QString::number(crop.y()), QStringLiteral("-W"), QString::number(crop.width()),
                        QStringLiteral("-H"), QString::number(crop.height()), path, QStringLiteral("-")}))
        .remove(u'\f');
}

QList<PdfWord> pdfWords(const QString& path)
{
    const QString html = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    // Matches either a page start or one word element with its four coordinates and its text; the
    // page alternative has no captures.
    static const QRegularExpression element(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& match : element.globalMatch(html)) {
        // Counting page starts in document order numbers the words' pages from 1.
        if (match.captured(0).startsWith(u"<page")) {
            ++page;
            continue;
        }
        // The box runs from (xMin, yMin) to (xMax, yMax) as pdftotext writes them; the word text
        // is kept as captured, with no entity decoding.
        words.append({page,
                      QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                             QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())),
                      match.captured(5)});
    }
    return words;
}

QStringList pdfFontNames(const QString& path)
{
    // Two heading lines, then one font a line, its name first.
    QStringList names;
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split(u'\n');
    // Blank lines, including the empty piece after the final newline, are skipped; a font's name
    // is the text before the first space.
    for (const QString& line : lines.mid(2)) {
        if (!line.trimmed().isEmpty())
            names.append(line.section(u' ', 0, 0));
    }
    return names;
}

QList<GreyPage> pdfGreyPages(const QString& path, int dpi)
{
    QTemporaryDir dir;
    // pdftoppm writes one PGM file per page under the prefix p; they are read back sorted by name.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                         path, dir.filePath(QStringLiteral("p"))});
    QList<GreyPage> pages;
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("p-*.pgm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // "P5", width, height and the largest grey, each followed by one blank, then the pixels.
        const QByteArray bytes = readFile(dir.filePath(file));
        QList<QByteArray> header;
        qsizetype at = 0;
        // Gathers fields across header lines until four are known; at then points just past the
        // newline that ends the header, where the pixel bytes begin.
        while (header.size() < 4) {
            // A last line without a newline ends at the end of the data.
            const qsizetype end = bytes.indexOf('\n', at) < 0 ? bytes.size() : bytes.indexOf('\n', at);
            for (const QByteArray& field : bytes.mid(at, end - at).split(' ')) {
                if (!field.isEmpty())
                    header.append(field);
            }
            at = end + 1;
        }
        const int width = header[1].toInt();
        const int height = header[2].toInt();
        // Keeps width times height bytes, one per pixel: a 100 by 50 page keeps 5000 bytes.
        pages.append({width, height, bytes.mid(at, qsizetype(width) * height)});
    }
    return pages;
}

double differingShare(const GreyPage& a, const GreyPage& b)
{
    // Pages of different sizes count as entirely different.
    if (a.width != b.width || a.height != b.height)
        return 1;
    // Glyphs drawn as text and as outlines are smoothed apart at their edges; blocks of 8 by 8 pixels
    // compare how much ink lies where.
    constexpr int kBlock = 8;
    // Average ink of one block, from 0 for white to 255 for black; blocks at the right and bottom
    // edges sum only their real pixels but still divide by 64. A block of 32 black and 32 white
    // pixels gives 32 * 255 / 64 = 127.
    auto inkOf = [](const GreyPage& page, int left, int top) {
        int ink = 0;
        for (int y = top; y < std::min(top + kBlock, page.height); ++y) {
            for (int x = left; x < std::min(left + kBlock, page.width); ++x)
                ink += 255 - quint8(page.pixels[qsizetype(y) * page.width + x]);
        }
        return ink / (kBlock * kBlock);
    };
    qsizetype inked = 0;
    qsizetype differing = 0;
    for (int top = 0; top < a.height; top += kBlock) {
        for (int left = 0; left < a.width; left += kBlock) {
            const int inkA = inkOf(a, left, top);
            const int inkB = inkOf(b, left, top);
            // A block counts only when either page's average ink is above 8, and differs when the
            // two averages are more than 24 apart, so blank areas do not dilute the share.
            inked += std::max(inkA, inkB) > 8 ? 1 : 0;
            differing += std::abs(inkA - inkB) > 24 ? 1 : 0;
        }
    }
    // Two blank pages give 0 instead of a division by zero.
    return inked == 0 ? 0 : double(differing) / double(inked);
}

void copyShippedLibraries(const QString& programDir)
{
    const QDir shipped(QStringLiteral(VELMORA_SHIPPED_DIR));
    for (const Category category : kAllCategories) {
        const QString name = categoryInfo(category).fileName;
        // QFile::copy does not overwrite, so a library already in the program directory stays; its
        // result is not checked.
        QFile::copy(shipped.filePath(name), QDir(programDir).filePath(name));
    }
}

QByteArray numberedLibrary(const QString& tag, int count)
{
    QByteArray bytes;
    // Each sentence is the tag, the index and a full stop, encoded by gbk and ended by CR LF; tag
    // 印象 with count 2 gives 印象0。 and 印象1。 on two lines, and a count of 0 or less gives an empty
    // array.
    for (int i = 0; i < count; ++i)
        bytes += gbk(QStringLiteral("%1%2。").arg(tag).arg(i)) + "\r\n";
    return bytes;
}

ForeignLock::ForeignLock(const QString& path)
{
    // flock keeps the lock while `cat` waits for input; closing the input ends both.
    m_process.start(QStringLiteral("flock"), {QStringLiteral("-o"), path, QStringLiteral("-c"),
                                              QStringLiteral("echo held; exec cat")});
    // The shell prints held only once flock has the lock, so output within 10 seconds means the
    // lock is taken; otherwise held() stays false.
    m_held = m_process.waitForReadyRead(10000);
}

void ForeignLock::release()
{
    // Returns at once when the process has already ended, so an explicit release and the
    // destructor may both run.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing standard input lets cat end, the shell ends with it and flock drops the lock;
    // waitForFinished waits for that before the lock counts as gone.
    m_process.closeWriteChannel();
    m_process.waitForFinished();
    m_held = false;
}

bool anotherProcessCanLock(const QString& path)
{
    // flock -n gives up at once with a non-zero exit when the lock is taken, and otherwise runs
    // true, which exits 0.
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), path, QStringLiteral("true")}) ==
           0;
}

} // namespace TestSupport
