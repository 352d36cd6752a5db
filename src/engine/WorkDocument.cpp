#include "engine/WorkDocument.h"

#include "store/AtomicFile.h"
#include "store/TextCodec.h"


namespace WorkDocument {

namespace {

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

} // namespace

QString fillPlaceholders(QString body, const Fields& fields)
{
    for (int i = 0; i < kFieldCount; ++i)
        body.replace(QChar(char16_t(u'A' + i)), fields[static_cast<std::size_t>(i)], Qt::CaseSensitive);
    return body;
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QStringList pageLines(const PageContent& content)
{
    const auto field = [&content](Field which) { return content.fields[which]; };
    QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral(R"(<Body bgcolor="white">)"),
        kHeadingStart.arg(3) + field(School) + field(Grade) + field(Class) + content.kind + kHeadingEnd,
        kHeadingStart.arg(5) + content.title + kHeadingEnd,
        QStringLiteral(R"(<Hr width="80%"><BR>)"),
    };
    for (const QString& line : splitLines(fillPlaceholders(content.body, content.fields)))
        lines << line << QStringLiteral("<p>");
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("<p></P>");
    // The date line opens no paragraph of its own, so name and date stand right-aligned together.
    lines << QStringLiteral(
                 R"(<p style="margin-bottom: 0" align="Right"><b><font size="3" color="#5100A2">)") +
                 field(Teacher) + QStringLiteral("<BR>")
          << QStringLiteral(R"(<align="Right">)") + content.date + kHeadingEnd << QStringLiteral("<p>")
          << QStringLiteral("</BODY></HTML>");
    return lines;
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
