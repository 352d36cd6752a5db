/*
 * Rewrites an OpenDocument package so that each text style sets its Asian font size, weight, slant
 * and face wherever it sets the Latin one. withAsianText opens the package with ZipReader and
 * copies each member, in the reader's order, into a new StoredZip. Only content.xml passes through
 * withAsianProperties, which streams the XML token by token from a reader into a writer. Every
 * failure ends in a VelmoraError built by cannotWrite, so the caller sees one message form whether
 * the package or its XML is at fault.
 */
#include "store/format/OpenDocumentText.h"

#include "store/VelmoraError.h"
#include "store/format/StoredZip.h"
#include "store/format/ZipReader.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Elements and attributes are matched by namespace URI, not by prefix, so the match holds whatever
// prefixes the document binds.
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kContent = QStringLiteral("content.xml");
// Far more than a work document holds; a member past it is no document of ours.
constexpr qint64 kMaxMemberBytes = 64 * 1024 * 1024;

QString cannotWrite(const QString& reason)
{
    return QStringLiteral("无法写出 OpenDocument 文档：%1").arg(reason);
}

[[noreturn]] void fail(const QString& reason)
{
    throw VelmoraError(cannotWrite(reason));
}

// Every style:text-properties element also gets the Asian twin of each Latin property it sets.
QByteArray withAsianProperties(const QByteArray& content)
{
    static const std::pair<QString, QString> kTwins[] = {
        {QStringLiteral("font-size"), QStringLiteral("font-size-asian")},
        {QStringLiteral("font-weight"), QStringLiteral("font-weight-asian")},
        {QStringLiteral("font-style"), QStringLiteral("font-style-asian")},
        {QStringLiteral("font-family"), QStringLiteral("font-family-asian")},
    };
    QByteArray rewritten;
    QXmlStreamReader reader(content);
    QXmlStreamWriter writer(&rewritten);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        // The token is copied before any attribute is added, because writeAttribute only lands on
        // the start element the writer still holds open.
        writer.writeCurrentToken(reader);
        if (!reader.isStartElement() || reader.namespaceUri() != kStyle ||
            reader.name() != u"text-properties")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const auto& [latin, asian] : kTwins) {
            // An Asian property the style already sets is kept; e.g. fo:font-size="16pt" with no
            // style:font-size-asian gains style:font-size-asian="16pt".
            if (attributes.hasAttribute(kFo, latin) && !attributes.hasAttribute(kStyle, asian))
                writer.writeAttribute(kStyle, asian, attributes.value(kFo, latin).toString());
        }
    }
    // A parse error ends the loop at once, and the half-written output is dropped rather than
    // stored.
    if (reader.hasError())
        fail(reader.errorString());
    return rewritten;
}

} // namespace

namespace OpenDocumentText {

QByteArray withAsianText(const QByteArray& package)
{
    // One message serves both the archive check and each member read.
    const QString damaged = cannotWrite(QStringLiteral("文档包已损坏"));
    const ZipReader reader(package, damaged);
    if (!reader.names().contains(kContent))
        fail(QStringLiteral("文档包中没有 content.xml"));
    // Stored anew member by member, "mimetype" first as it came; only the content changes.
    StoredZip rewritten;
    for (const QString& name : reader.names()) {
        const QByteArray bytes = reader.member(name, kMaxMemberBytes, damaged).value();
        rewritten.add(name, name == kContent ? withAsianProperties(bytes) : bytes);
    }
    return rewritten.finish();
}

} // namespace OpenDocumentText
