#include "docgen/DocumentExport.h"

#include "store/VelmoraError.h"
#include "store/format/OpenDocumentText.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <algorithm>
#include <array>

namespace DocumentExport {

namespace {

const QString kOdtFilter = QStringLiteral("OpenDocument 文档 (*.odt)");
const QString kTextFilter = QStringLiteral("文本文件 (*.txt)");
// QTextFormat::FontFamily, which Qt keeps only for compatibility but still writes to OpenDocument.
constexpr int kSingleFontFamily = 0x2000;

// The page sizes its headings with HTML's relative sizes, which an OpenDocument file does not keep;
// they become point sizes, by the steps of HTML's font sizes 1 … 7.
void sizeInPoints(QTextDocument& document, qreal basePointSize)
{
    static constexpr std::array<qreal, 7> kScale = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
    QList<QTextFragment> relative;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(QTextFormat::FontSizeAdjustment))
                relative.append(it.fragment());
    for (const QTextFragment& fragment : relative) {
        // A relative size left beside the point size would still scale the default size instead.
        QTextCharFormat format = fragment.charFormat();
        const auto step = static_cast<std::size_t>(
            std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6));
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setFontPointSize(basePointSize * kScale[step]);
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

} // namespace

QString fileNameOf(const QString& kind)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString name = kind.trimmed();
    for (QChar& character : name)
        if (refused.contains(character) || character < u' ')
            character = u'_';
    return name.isEmpty() || name == u"." || name == u".." ? QStringLiteral("工作文案") : name;
}

QStringList filters()
{
    return {kOdtFilter, kTextFilter};
}

Target resolve(const QString& path, const QString& shownFilter)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("odt"), Qt::CaseInsensitive) == 0)
        return {path, Format::OpenDocument};
    if (suffix.compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0)
        return {path, Format::Text};
    return shownFilter == kTextFilter ? Target{path + QStringLiteral(".txt"), Format::Text}
                                      : Target{path + QStringLiteral(".odt"), Format::OpenDocument};
}

std::unique_ptr<QTextDocument> build(const WorkDocument::PageContent& content, const QFont& font)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font);
    document->setHtml(WorkDocument::pageLines(content).join(u'\n'));
    // The face goes onto the text itself as well: an OpenDocument file keeps no default font, and
    // Qt's writer names the face of the single-family property that the HTML reader set.
    QTextCursor everything(document.get());
    everything.select(QTextCursor::Document);
    QTextCharFormat face;
    face.setFontFamilies(font.families());
    face.setProperty(kSingleFontFamily, font.families().value(0, font.family()));
    everything.mergeCharFormat(face);
    sizeInPoints(*document, font.pointSizeF());
    return document;
}

namespace {

// Qt's OpenDocument writer: the page is rich text that Velmora's own comment writer does not model.
QByteArray writeOdt(const QTextDocument& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("odf"));
    if (!writer.write(&document))
        throw VelmoraError(buffer.errorString());
    return OpenDocumentText::withAsianText(bytes);
}

} // namespace

QByteArray encode(Format format, const WorkDocument::PageContent& content, const QFont& font)
{
    if (format == Format::Text)
        return QByteArrayLiteral("\xEF\xBB\xBF") + WorkDocument::plainText(content).toUtf8();
    return writeOdt(*build(content, font));
}

} // namespace DocumentExport
