/*
 * Writes a CommentSheet as an OpenDocument text file: for each student, a bordered table of one
 * cell holding the student's heading in bold and then the body, in a single paragraph, followed by
 * the sheet's closing lines aligned to the right. write packs four entries with StoredZip: first
 * the mimetype, as the package format requires, then the manifest, then styles.xml with the
 * default font and the A4 page, and last content.xml with the frame styles and the text. Each XML
 * part is built in one forward pass by its own QXmlStreamWriter into a separate byte array, so the
 * font faces and styles are written before the body that uses them.
 */
#include "output/CommentOdt.h"

#include "output/CommentSheet.h"
#include "store/format/StoredZip.h"

#include <QXmlStreamWriter>

namespace {

// Namespace URIs of the OpenDocument vocabularies; the prefixes bound to them are chosen in
// startRoot and manifestXml.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// Starts an office document root with the namespaces every part uses.
void startRoot(QXmlStreamWriter& xml, const QString& element)
{
    // With auto-formatting off, no indentation or newlines are written between elements, so no
    // stray whitespace ends up inside a paragraph.
    xml.setAutoFormatting(false);
    xml.writeStartDocument();
    // Namespaces written before the root start element are declared on that element, so every
    // later element and attribute of the part can use the prefixes.
    for (const auto& [prefix, uri] :
         {std::pair{"office", kOffice}, std::pair{"style", kStyle}, std::pair{"text", kText},
          std::pair{"table", kTable}, std::pair{"fo", kFo}, std::pair{"svg", kSvg}})
        xml.writeNamespace(uri, QString::fromLatin1(prefix));
    xml.writeStartElement(kOffice, element);
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
}

void writeFontFaces(QXmlStreamWriter& xml)
{
    // Declares kChineseFace under its own name so style:font-name can refer to it; svg:font-family
    // holds the same family in single quotes.
    xml.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
    xml.writeStartElement(kStyle, QStringLiteral("font-face"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QString::fromLatin1(CommentOdt::kChineseFace));
    xml.writeAttribute(kSvg, QStringLiteral("font-family"),
                       QStringLiteral("'%1'").arg(QString::fromLatin1(CommentOdt::kChineseFace)));
    xml.writeAttribute(kStyle, QStringLiteral("font-family-generic"), QStringLiteral("roman"));
    xml.writeEndElement();
    xml.writeEndElement();
}

// A style element of `family` with one properties element holding `properties`.
void writeStyle(QXmlStreamWriter& xml, const QString& element, const QString& name, const QString& family,
                const QString& propertiesElement, const QList<std::pair<QString, QString>>& properties)
{
    xml.writeStartElement(kStyle, element);
    // An empty name writes no style:name, as for the default-style.
    if (!name.isEmpty())
        xml.writeAttribute(kStyle, QStringLiteral("name"), name);
    xml.writeAttribute(kStyle, QStringLiteral("family"), family);
    xml.writeStartElement(kStyle, propertiesElement);
    for (const auto& [attribute, value] : properties) {
        // The prefix before the colon picks the namespace: "fo:font-size" gives kFo with
        // "font-size", "table:align" gives kTable with "align", and any other prefix, style
        // included, gives kStyle. A name without a colon yields -1, so the whole name serves as
        // both prefix and local name and falls to kStyle.
        const qsizetype colon = attribute.indexOf(u':');
        const QString prefix = attribute.left(colon);
        const QString uri = prefix == u"fo" ? kFo : prefix == u"table" ? kTable : kStyle;
        xml.writeAttribute(uri, attribute.mid(colon + 1), value);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

QByteArray stylesXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startRoot(xml, QStringLiteral("document-styles"));
    writeFontFaces(xml);
    xml.writeStartElement(kOffice, QStringLiteral("styles"));
    const QString face = QString::fromLatin1(CommentOdt::kChineseFace);
    // The default paragraph style sets the face and 12pt for both Western and Asian text, and
    // marks both as zh-CN.
    writeStyle(xml, QStringLiteral("default-style"), QString(), QStringLiteral("paragraph"),
               QStringLiteral("text-properties"),
               {{QStringLiteral("style:font-name"), face},
                {QStringLiteral("fo:font-size"), QStringLiteral("12pt")},
                {QStringLiteral("style:font-name-asian"), face},
                {QStringLiteral("style:font-size-asian"), QStringLiteral("12pt")},
                {QStringLiteral("fo:language"), QStringLiteral("zh")},
                {QStringLiteral("fo:country"), QStringLiteral("CN")},
                {QStringLiteral("style:language-asian"), QStringLiteral("zh")},
                {QStringLiteral("style:country-asian"), QStringLiteral("CN")}});
    xml.writeEndElement(); // styles

    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    // The page is A4 with 15 mm top and bottom and 18 mm side margins, the same as
    // CommentDocument::pageLayout, so the file and the printout share one page size.
    xml.writeStartElement(kStyle, QStringLiteral("page-layout"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("A4"));
    xml.writeStartElement(kStyle, QStringLiteral("page-layout-properties"));
    for (const auto& [attribute, value] :
         {std::pair{"page-width", "210mm"}, std::pair{"page-height", "297mm"},
          std::pair{"margin-top", "15mm"}, std::pair{"margin-bottom", "15mm"},
          std::pair{"margin-left", "18mm"}, std::pair{"margin-right", "18mm"}})
        xml.writeAttribute(kFo, QString::fromLatin1(attribute), QString::fromLatin1(value));
    xml.writeAttribute(kStyle, QStringLiteral("print-orientation"), QStringLiteral("portrait"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // automatic-styles

    // A page layout takes effect only through a master page; Standard is the one that refers to
    // A4.
    xml.writeStartElement(kOffice, QStringLiteral("master-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("master-page"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("A4"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void writeContentStyles(QXmlStreamWriter& xml)
{
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    // The frame spans the page's text width, whatever its set-up, and is never split by a page end.
    writeStyle(xml, QStringLiteral("style"), QStringLiteral("Frame"), QStringLiteral("table"),
               QStringLiteral("table-properties"),
               {{QStringLiteral("style:rel-width"), QStringLiteral("100%")},
                {QStringLiteral("table:align"), QStringLiteral("margins")},
                {QStringLiteral("fo:margin-bottom"), QStringLiteral("3mm")},
                {QStringLiteral("style:may-break-between-rows"), QStringLiteral("false")}});
    // As the only column, the relative width 65535* gives it the table's whole width.
    writeStyle(xml, QStringLiteral("style"), QStringLiteral("FrameColumn"), QStringLiteral("table-column"),
               QStringLiteral("table-column-properties"),
               {{QStringLiteral("style:rel-column-width"), QStringLiteral("65535*")}});
    // keep-together on the single row, together with may-break-between-rows false on the table,
    // asks the reader not to split a frame at a page end.
    writeStyle(xml, QStringLiteral("style"), QStringLiteral("FrameRow"), QStringLiteral("table-row"),
               QStringLiteral("table-row-properties"),
               {{QStringLiteral("fo:keep-together"), QStringLiteral("always")}});
    // The dashed border and the 2.6 mm padding sit on the cell, which is the only cell of each
    // frame.
    writeStyle(xml, QStringLiteral("style"), QStringLiteral("FrameCell"), QStringLiteral("table-cell"),
               QStringLiteral("table-cell-properties"),
               {{QStringLiteral("fo:border"), QStringLiteral("0.75pt dashed #505050")},
                {QStringLiteral("fo:padding"), QStringLiteral("2.6mm")}});
    writeStyle(xml, QStringLiteral("style"), QStringLiteral("Name"), QStringLiteral("text"),
               QStringLiteral("text-properties"),
               {{QStringLiteral("fo:font-weight"), QStringLiteral("bold")},
                {QStringLiteral("style:font-weight-asian"), QStringLiteral("bold")}});
    // Closing paragraphs align to the end of the line, which is the right side for left-to-right
    // text.
    writeStyle(xml, QStringLiteral("style"), QStringLiteral("Closing"), QStringLiteral("paragraph"),
               QStringLiteral("paragraph-properties"),
               {{QStringLiteral("fo:text-align"), QStringLiteral("end")}});
    xml.writeEndElement();
}

// Text with its line breaks as <text:line-break/>, so a comment's lines stay in one paragraph.
void writeLines(QXmlStreamWriter& xml, QStringView text)
{
    // The text is split on LF only, so a CR stays in the text; "a" LF LF "b" writes a, break,
    // break, b, and an empty text writes nothing.
    bool first = true;
    for (const QStringView line : text.split(u'\n')) {
        if (!first)
            xml.writeEmptyElement(kText, QStringLiteral("line-break"));
        first = false;
        if (!line.isEmpty())
            xml.writeCharacters(line.toString());
    }
}

QByteArray contentXml(const CommentSheet& sheet)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startRoot(xml, QStringLiteral("document-content"));
    writeFontFaces(xml);
    writeContentStyles(xml);
    xml.writeStartElement(kOffice, QStringLiteral("body"));
    xml.writeStartElement(kOffice, QStringLiteral("text"));
    // Counts the frames so that each table gets its own name: 评语1 for the first student, 评语2 for
    // the second, and so on.
    int frame = 0;
    for (const CommentSheet::Student& student : sheet.students) {
        xml.writeStartElement(kTable, QStringLiteral("table"));
        xml.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("评语%1").arg(++frame));
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("Frame"));
        // Each table gets exactly one column, one row and one cell.
        xml.writeEmptyElement(kTable, QStringLiteral("table-column"));
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("FrameColumn"));
        xml.writeStartElement(kTable, QStringLiteral("table-row"));
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("FrameRow"));
        xml.writeStartElement(kTable, QStringLiteral("table-cell"));
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("FrameCell"));
        // office:value-type string declares the cell's content as text.
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
        xml.writeStartElement(kText, QStringLiteral("p"));
        // Only the heading is inside the bold Name span; the body is written after the span
        // closes, in the same paragraph, so it keeps the default weight.
        xml.writeStartElement(kText, QStringLiteral("span"));
        xml.writeAttribute(kText, QStringLiteral("style-name"), QStringLiteral("Name"));
        writeLines(xml, student.heading());
        xml.writeEndElement();
        writeLines(xml, student.body());
        xml.writeEndElement(); // p
        xml.writeEndElement(); // cell
        xml.writeEndElement(); // row
        xml.writeEndElement(); // table
    }
    // Each closing line becomes its own Closing paragraph after the last frame, and any line
    // breaks in it stay inside that paragraph.
    for (const QString& line : sheet.closingLines()) {
        xml.writeStartElement(kText, QStringLiteral("p"));
        xml.writeAttribute(kText, QStringLiteral("style-name"), QStringLiteral("Closing"));
        writeLines(xml, line);
        xml.writeEndElement();
    }
    // writeEndDocument also closes the text, body and root elements that are still open.
    xml.writeEndDocument();
    return bytes;
}

QByteArray manifestXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    // The manifest binds only its own namespace, under the prefix manifest, and uses none of the
    // office prefixes.
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeStartElement(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
    // The root entry / carries the same media type as the mimetype entry; content.xml and
    // styles.xml are listed, while neither the mimetype entry nor the manifest itself is.
    for (const auto& [path, type] :
         {std::pair{"/", "application/vnd.oasis.opendocument.text"}, std::pair{"content.xml", "text/xml"},
          std::pair{"styles.xml", "text/xml"}}) {
        xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifest, QStringLiteral("full-path"), QString::fromLatin1(path));
        xml.writeAttribute(kManifest, QStringLiteral("media-type"), QString::fromLatin1(type));
    }
    xml.writeEndDocument();
    return bytes;
}

} // namespace

namespace CommentOdt {

QByteArray write(const CommentSheet& sheet)
{
    StoredZip zip;
    // The mimetype entry holds the media type with no line end after it.
    zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifestXml());
    zip.add(QStringLiteral("styles.xml"), stylesXml());
    zip.add(QStringLiteral("content.xml"), contentXml(sheet));
    return zip.finish();
}

} // namespace CommentOdt
