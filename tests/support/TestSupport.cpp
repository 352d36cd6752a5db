#include "TestSupport.h"

#include "store/Category.h"
#include "store/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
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
    QByteArray bytes = little ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool makeImmutable(const QString& path, bool immutable)
{
    return QProcess::execute(QStringLiteral("chattr"),
                             {immutable ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

namespace {
QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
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
    QStringList pages = text.split(u'\f');
    pages.removeLast(); // pdftotext ends every page with a form feed
    return pages;
}

QStringList printedPdfPages(const QString& path)
{
    QStringList pages = pdfPages(path);
    for (QString& page : pages) {
        for (QChar& c : page) {
            if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
                c = QString(c).normalized(QString::NormalizationForm_KC).front();
        }
    }
    return pages;
}

void copyShippedLibraries(const QString& programDir)
{
    const QDir shipped(QStringLiteral(VELMORA_SHIPPED_DIR));
    for (const Category category : kAllCategories) {
        const QString name = categoryInfo(category).fileName;
        QFile::copy(shipped.filePath(name), QDir(programDir).filePath(name));
    }
}

QByteArray numberedLibrary(const QString& tag, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += gbk(QStringLiteral("%1%2。").arg(tag).arg(i)) + "\r\n";
    return bytes;
}

ForeignLock::ForeignLock(const QString& path)
{
    // flock keeps the lock while `cat` waits for input; closing the input ends both.
    m_process.start(QStringLiteral("flock"), {QStringLiteral("-o"), path, QStringLiteral("-c"),
                                              QStringLiteral("echo held; exec cat")});
    m_held = m_process.waitForReadyRead(10000);
}

void ForeignLock::release()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    m_process.waitForFinished();
    m_held = false;
}

bool anotherProcessCanLock(const QString& path)
{
    return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), path, QStringLiteral("true")}) ==
           0;
}

} // namespace TestSupport
