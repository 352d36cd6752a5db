/*
 * Rewrites an OpenDocument text package held in memory so that its content.xml carries the Asian
 * twin of each Latin font property. withAsianText opens the bytes as a libzip archive over a
 * buffer source and reads content.xml through readMember. It passes that text through
 * withAsianProperties and replaces the member. Closing the archive writes the new package into the
 * same source, and the bytes are then read back from it. Every failure, from libzip or from the
 * XML reader, ends in fail, which throws a VelmoraError carrying the reason.
 */
#include "store/OpenDocumentText.h"

#include "store/VelmoraError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <memory>

namespace {

const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const char* const kContent = "content.xml";

[[noreturn]] void fail(const QString& reason)
{
    throw VelmoraError(QStringLiteral("无法写出 OpenDocument 文档：%1").arg(reason));
}

[[noreturn]] void fail(zip_error_t* error)
{
    fail(QString::fromUtf8(zip_error_strerror(error)));
}

// Owns a zip_error_t for the length of a scope; copying is deleted because two copies would both
// run zip_error_fini on one error.
struct ZipError
{
    ZipError() { zip_error_init(&error); }
    ~ZipError() { zip_error_fini(&error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;
    zip_error_t error;
};

QByteArray readMember(zip_t* zip, const char* name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size is needed up front to allocate the buffer, so a member whose size libzip does not
    // report fails like a missing one.
    if (zip_stat(zip, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        fail(zip_get_error(zip));
    // zip_fclose closes the member on every way out, including a throw from fail.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(zip, name, 0), &zip_fclose);
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    // A short read fails rather than returning a partly filled buffer.
    if (!file || zip_fread(file.get(), bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        fail(zip_get_error(zip));
    return bytes;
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
        // For a start element the writer's tag stays open after writeCurrentToken, so the
        // attributes written below land on that same element.
        writer.writeCurrentToken(reader);
        if (!reader.isStartElement() || reader.namespaceUri() != kStyle ||
            reader.name() != u"text-properties")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const auto& [latin, asian] : kTwins) {
            // An Asian value already present is kept, and only properties set in the fo namespace
            // are copied; fo:font-size="12pt" adds style:font-size-asian="12pt".
            if (attributes.hasAttribute(kFo, latin) && !attributes.hasAttribute(kStyle, asian))
                writer.writeAttribute(kStyle, asian, attributes.value(kFo, latin).toString());
        }
    }
    // A malformed content.xml throws instead of yielding a truncated rewrite.
    if (reader.hasError())
        fail(reader.errorString());
    return rewritten;
}

} // namespace

namespace OpenDocumentText {

QByteArray withAsianText(const QByteArray& package)
{
    ZipError error;
    // The source reads the package without copying or owning it (last argument 0), so `package`
    // must stay alive while the archive is open.
    zip_source_t* source = zip_source_buffer_create(
        package.constData(), static_cast<zip_uint64_t>(package.size()), 0, &error.error);
    if (!source)
        fail(&error.error);
    // zip_discard on any throw drops the archive without writing anything.
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open_from_source(source, 0, &error.error),
                                                       &zip_discard);
    if (!zip) {
        // When opening fails, the archive has not taken the source, so it is freed here.
        zip_source_free(source);
        fail(&error.error);
    }
    // The archive writes its new bytes back into the source, which is read once the archive is closed.
    zip_source_keep(source);
    // Our own reference, freed on any exit, keeps the source alive after zip_close releases the
    // archive's reference.
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> written(source, &zip_source_free);

    const QByteArray content = withAsianProperties(readMember(zip.get(), kContent));
    zip_source_t* replacement =
        zip_source_buffer(zip.get(), content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    const zip_int64_t index = zip_name_locate(zip.get(), kContent, 0);
    if (!replacement || zip_file_replace(zip.get(), static_cast<zip_uint64_t>(index), replacement, 0) != 0) {
        // After a failed replace, the archive has not taken the replacement source, so it is freed
        // here.
        zip_source_free(replacement);
        fail(zip_get_error(zip.get()));
    }
    // If closing fails, the handle is still open, and the unique_ptr discards it as the exception
    // leaves.
    if (zip_close(zip.get()) != 0)
        fail(zip_get_error(zip.get()));
    zip.release(); // closed, and so freed

    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size of the rewritten package is known only now, from the source's stat.
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0)
        fail(zip_source_error(source));
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    // The source is closed before this check, so a short read does not leave it open when fail
    // throws.
    if (read != static_cast<zip_int64_t>(stat.size))
        fail(zip_source_error(source));
    return bytes;
}

} // namespace OpenDocumentText
