/*
 * Converts between text and bytes, using GB18030 as the fixed code page and, for files of unknown
 * origin, recognising UTF-8 and UTF-16 first. decodeDetected reports the encoding it chose and
 * whether the text came through without decoding errors or NUL characters.
 */
#include "store/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr char kCodecName[] = "GB18030";

struct Decoded
{
    QString text;
    bool hasError = false;
};

Decoded decodeWith(QStringDecoder decoder, QByteArrayView bytes)
{
    Decoded result;
    result.text = decoder.decode(bytes);
    result.hasError = decoder.hasError();
    return result;
}

bool hasNonAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

namespace TextCodec {

QString decode(QByteArrayView bytes)
{
    // Stateless and local, so each call stands alone and a multi-byte sequence split between two
    // calls is not joined.
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    // Checked only in debug builds.
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

DetectedText decodeDetected(QByteArrayView bytes)
{
    DetectedText detected;
    Decoded decoded;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        detected.encoding = Encoding::Utf8;
        // The byte-order mark is cut off before decoding, so it never shows in the text.
        decoded = decodeWith(QStringDecoder(QStringConverter::Utf8), bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        detected.encoding = Encoding::Utf16Le;
        decoded = decodeWith(QStringDecoder(QStringConverter::Utf16LE), bytes.sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        detected.encoding = Encoding::Utf16Be;
        decoded = decodeWith(QStringDecoder(QStringConverter::Utf16BE), bytes.sliced(2));
    } else {
        // GBK text is almost never valid UTF-8 once it holds a Chinese character, so valid UTF-8
        // with non-ASCII bytes is taken as UTF-8; pure ASCII reads the same either way.
        const Decoded utf8 = decodeWith(QStringDecoder(QStringConverter::Utf8), bytes);
        // Pure ASCII falls through to GB18030, and detected.encoding keeps its default value.
        if (!utf8.hasError && hasNonAscii(bytes)) {
            detected.encoding = Encoding::Utf8;
            decoded = utf8;
        } else {
            // Invalid bytes set hasError, which later makes clean false.
            decoded = decodeWith(QStringDecoder(kCodecName), bytes);
        }
    }
    detected.text = std::move(decoded.text);
    // A NUL character also marks the text as not clean, whichever decoder produced it.
    detected.clean = !decoded.hasError && !detected.text.contains(QChar(u'\0'));
    return detected;
}

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Gb18030:
        // GB18030 is shown to the user under the name GBK.
        return QStringLiteral("GBK");
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16Le:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16Be:
        return QStringLiteral("UTF-16BE");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

} // namespace TextCodec
