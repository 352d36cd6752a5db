/*
 * Decides how a file's bytes are encoded and decodes them. detect looks for a byte-order mark,
 * then tries the bytes as UTF-8 and as GB18030 with two validating scanners. decodeDetected
 * decodes with the chosen codec and folds decoding errors and NUL characters into the clean flag.
 */
#include "store/format/TextCodec.h"

#include "platform/Gb18030.h"

#include <QStringDecoder>

namespace {

struct Decoded
{
    QString text;
    bool hasError = false;
};

// Takes a fresh decoder by value, so hasError reports on this buffer only.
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

// GBK pairs that happen to form UTF-8 read as two-byte Greek, Cyrillic, Hebrew or IPA letters
// (郑伟 becomes "֣ΰ"); Chinese in UTF-8 is three- and four-byte ideographs. Latin letters are let
// through beside ideographs, since pinyin with tones and foreign names stand in Chinese text.
struct Utf8Reading
{
    bool valid = false;
    bool hasIdeograph = false;
    bool hasForeignLetter = false;
};

bool isIdeograph(char32_t codePoint)
{
    // The unified ideographs, Extension A, the compatibility ideographs and the supplementary
    // ideographic planes.
    return (codePoint >= 0x3400 && codePoint <= 0x4DBF) || (codePoint >= 0x4E00 && codePoint <= 0x9FFF) ||
           (codePoint >= 0xF900 && codePoint <= 0xFAFF) || (codePoint >= 0x20000 && codePoint <= 0x3FFFF);
}

// Stops at the first sequence that is not UTF-8, which in most GBK files is their first Chinese character.
Utf8Reading readAsUtf8(QByteArrayView bytes)
{
    Utf8Reading reading;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        int trail = 0;
        if (lead < 0x80)
            trail = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            trail = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            trail = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            trail = 3;
        else
            return reading;
        // A sequence cut off by the end of the buffer makes the whole reading invalid.
        if (end - p <= trail)
            return reading;
        // The lead byte's payload bits are 0x1F for two-byte, 0x0F for three-byte and 0x07 for
        // four-byte sequences.
        char32_t codePoint = trail == 0 ? lead : lead & (0x3F >> trail);
        for (int i = 1; i <= trail; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return reading;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] >= 0xA0) ||
            (lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] >= 0x90))
            return reading;
        // Only two-byte code points from U+0250 up count as foreign. Accented Latin letters lie
        // below that point.
        if (trail == 1 && codePoint >= 0x250) {
            reading.hasForeignLetter =
                reading.hasForeignLetter || QChar::isLetter(codePoint) || QChar::isMark(codePoint);
        }
        reading.hasIdeograph = reading.hasIdeograph || isIdeograph(codePoint);
        p += trail + 1;
    }
    // valid is set only once every byte has been consumed. An empty buffer is valid, with neither
    // flag set.
    reading.valid = true;
    return reading;
}

// Well-formed GB18030 (one, two or four bytes a character) without a NUL.
bool isCleanGb18030(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead == 0)
            return false;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // A multi-byte lead must be 0x81 to 0xFE and must have a second byte after it.
        if (lead == 0x80 || lead == 0xFF || end - p < 2)
            return false;
        const unsigned char second = p[1];
        // A second byte of 0x30 to 0x39 marks the four-byte form, which needs a third byte of 0x81
        // to 0xFE and a fourth of 0x30 to 0x39.
        if (second >= 0x30 && second <= 0x39) {
            if (end - p < 4 || p[2] < 0x81 || p[2] == 0xFF || p[3] < 0x30 || p[3] > 0x39)
                return false;
            p += 4;
        } else if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) {
            p += 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

namespace TextCodec {

QString decode(QByteArrayView bytes)
{
    return Gb18030::decode(bytes);
}

QByteArray encode(QStringView text)
{
    return Gb18030::encode(text);
}

DetectedText decodeDetected(QByteArrayView bytes)
{
    const Detection detection = detect(bytes);
    Decoded decoded;
    switch (detection.encoding) {
    case Encoding::Utf8:
        decoded = decodeWith(QStringDecoder(QStringConverter::Utf8),
                             bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
        break;
    case Encoding::Utf16Le:
        decoded = decodeWith(QStringDecoder(QStringConverter::Utf16LE), bytes.sliced(2));
        break;
    case Encoding::Utf16Be:
        decoded = decodeWith(QStringDecoder(QStringConverter::Utf16BE), bytes.sliced(2));
        break;
    case Encoding::Gb18030:
        decoded.text = Gb18030::decode(bytes, &decoded.hasError);
        break;
    }
    DetectedText detected;
    detected.encoding = detection.encoding;
    // clean needs the detection's verdict, a decode without errors and no NUL in the text. The NUL
    // check also catches NULs that come out of UTF-16.
    detected.clean = detection.clean && !decoded.hasError && !decoded.text.contains(QChar(u'\0'));
    detected.text = std::move(decoded.text);
    return detected;
}

Detection detect(QByteArrayView bytes)
{
    // A byte-order mark decides the encoding alone. After a UTF-8 mark, the rest is still checked
    // to set clean.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArrayView rest = bytes.sliced(3);
        return {Encoding::Utf8, readAsUtf8(rest).valid && !rest.contains('\0')};
    }
    if (bytes.startsWith("\xFF\xFE"))
        return {Encoding::Utf16Le, true};
    if (bytes.startsWith("\xFE\xFF"))
        return {Encoding::Utf16Be, true};
    // Pure ASCII reads the same either way and goes to GB18030, the default. An empty buffer lands
    // here too.
    if (!hasNonAscii(bytes))
        return {Encoding::Gb18030, !bytes.contains('\0')};
    const Utf8Reading utf8 = readAsUtf8(bytes);
    if (utf8.valid && utf8.hasIdeograph && !utf8.hasForeignLetter)
        return {Encoding::Utf8, !bytes.contains('\0')};
    // Reached with UTF-8 that lacks ideographs or holds foreign letters, or with bytes that are
    // not UTF-8. For example, two GBK bytes that read as one Cyrillic letter stay GB18030 when
    // they are clean GB18030.
    const bool cleanGb18030 = isCleanGb18030(bytes);
    // Text that is UTF-8 and cannot be GBK is UTF-8 whatever letters it holds.
    if (utf8.valid && !cleanGb18030)
        return {Encoding::Utf8, !bytes.contains('\0')};
    return {Encoding::Gb18030, cleanGb18030};
}

} // namespace TextCodec
