#include "TestSupport.h"

#include "store/Category.h"
#include "store/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace TestSupport {

QByteArray gbk(const QString& text)
{
    return TextCodec::encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    return TextCodec::decode(bytes);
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
    // Qt's PDF maps a glyph that several characters share back to the lowest of them, so 人 reads
    // as the radical ⼈; the radicals are turned back into the characters.
    for (QChar& c : text) {
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).front();
    }
    QStringList pages = text.split(u'\f');
    pages.removeLast(); // pdftotext ends every page with a form feed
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

} // namespace TestSupport
