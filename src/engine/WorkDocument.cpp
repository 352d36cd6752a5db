/*
 * Turns a drawn template into a teacher's work document: draw picks the template, fillPlaceholders
 * swaps the letters A … H for the fields, and splitLines breaks the filled body into paragraphs.
 * pageLines and plainText build two renderings of the same PageContent, the page with escaped text
 * and highlighted 【…】 passages and the text without markup. pageBytes encodes the page line by
 * line, and writePage hands those bytes to AtomicFile.
 */
#include "engine/WorkDocument.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/TextCodec.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace WorkDocument {

namespace {

// Indices into Fields for the placeholders this file reads by name; they follow the A … H order,
// so School is G.
enum Field
{
    Teacher = 0,
    Grade = 1,
    Class = 2,
    School = 6,
};

const QString kHeadingStart =
    QStringLiteral(R"(<p style="margin-bottom: 0" align="center"><b><font size="%1" color="#5100A2">)");
const QString kHeadingEnd = QStringLiteral("</font></b></P>");

// The field of a placeholder letter, or -1 for any other character.
int fieldOf(QChar character)
{
    return character >= u'A' && character <= u'H' ? character.unicode() - u'A' : -1;
}

QString heading(const PageContent& content)
{
    // The parts are joined with no separator: school first, then grade, class and the kind.
    return content.fields[School] + content.fields[Grade] + content.fields[Class] + content.kind;
}

// A body line as page markup: escaped, its 【…】 passages marked for the teacher's eye.
QString bodyMarkup(const QString& line)
{
    // Escaping runs first and leaves the brackets untouched, so the pattern still finds them; \1
    // puts each whole passage, brackets included, inside the span.
    static const QRegularExpression toFill(QStringLiteral("(【[^】]*】)"));
    return line.toHtmlEscaped().replace(
        toFill, QStringLiteral(R"(<span style="background-color:#FFE866">\1</span>)"));
}

} // namespace

Template draw(const QList<Template>& ofKind, const DrawRequest& request, QRandomGenerator& generator)
{
    if (ofKind.isEmpty())
        throw VelmoraError(
            QStringLiteral("文案模板库中没有属于“%1”的文案，请换一个文案类别").arg(request.kind));
    QList<Template> pool;
    for (const Template& entry : ofKind)
        if (TemplateFit::suits(entry.fit, request.stage, request.term))
            pool.append(entry);
    if (pool.isEmpty())
        for (const Template& entry : ofKind)
            if (TemplateFit::isNeutral(entry.fit))
                pool.append(entry);
    if (pool.isEmpty())
        pool = ofKind;
    // removeAll drops every entry equal to the shown one; a pool of one is kept as it is, so that
    // draw may return the shown document again.
    if (request.shown && pool.size() > 1)
        pool.removeAll(*request.shown);
    return pool[generator.bounded(static_cast<int>(pool.size()))];
}

QString fillPlaceholders(QStringView body, const Fields& fields)
{
    QString filled;
    filled.reserve(body.size());
    // Scanning the template instead of replacing letter by letter appends each field's text once
    // and never scans it, e.g. with B = "三年级" the body "B学生" becomes "三年级学生".
    for (QChar character : body) {
        const int field = fieldOf(character);
        if (field < 0)
            filled.append(character);
        else
            filled.append(fields[static_cast<std::size_t>(field)]);
    }
    return filled;
}

QStringList emptyFieldsUsed(QStringView body, const Fields& fields)
{
    // Each placeholder is marked however often it occurs, so a field yields at most one caption; a
    // field holding only spaces counts as empty.
    std::array<bool, kFieldCount> used{};
    for (QChar character : body)
        if (const int field = fieldOf(character); field >= 0)
            used[static_cast<std::size_t>(field)] = true;
    QStringList captions;
    for (std::size_t i = 0; i < used.size(); ++i)
        if (used[i] && fields[i].trimmed().isEmpty())
            captions.append(kFieldCaptions[i]);
    return captions;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // A CR directly followed by LF is one break, so the LF is skipped; "a" CR LF "b" LF LF "c"
        // gives the lines "a", "b", "" and "c".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break is a line of its own; when the text ends in a break, start equals
    // the size and nothing is added.
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QStringList pageLines(const PageContent& content)
{
    QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral(R"(<Body bgcolor="white">)"),
        kHeadingStart.arg(3) + heading(content).toHtmlEscaped() + kHeadingEnd,
        kHeadingStart.arg(5) + content.title.toHtmlEscaped() + kHeadingEnd,
        QStringLiteral(R"(<Hr width="80%"><BR>)"),
    };
    for (const QString& line : splitLines(fillPlaceholders(content.body, content.fields)))
        lines << bodyMarkup(line) << QStringLiteral("<p>");
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("<p></P>");
    // The date line opens no paragraph of its own, so name and date stand right-aligned together.
    lines << QStringLiteral(
                 R"(<p style="margin-bottom: 0" align="Right"><b><font size="3" color="#5100A2">)") +
                 content.fields[Teacher].toHtmlEscaped() + QStringLiteral("<BR>")
          << QStringLiteral(R"(<align="Right">)") + content.date.toHtmlEscaped() + kHeadingEnd
          << QStringLiteral("<p>") << QStringLiteral("</BODY></HTML>");
    return lines;
}

QString plainText(const PageContent& content)
{
    QStringList paragraphs{heading(content), content.title, QString()};
    paragraphs += splitLines(fillPlaceholders(content.body, content.fields));
    paragraphs << QString() << content.fields[Teacher] << content.date;
    // The join puts CR LF between paragraphs; the one appended ends the last paragraph, the date,
    // as well.
    return paragraphs.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QByteArray pageBytes(const PageContent& content)
{
    QByteArray bytes;
    for (const QString& line : pageLines(content))
        bytes += TextCodec::encode(line) + "\r\n";
    return bytes;
}

void writePage(const QString& path, const PageContent& content)
{
    AtomicFile::save(path, pageBytes(content));
}

} // namespace WorkDocument
