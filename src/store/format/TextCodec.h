#pragma once

#include <QByteArray>
#include <QString>

// Every file of Velmora is GBK text. We read and write GB18030, which is byte-identical to GBK
// for every GBK character and can still hold the rare name characters that GBK lacks.
namespace TextCodec {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

// A file a teacher can touch with another program arrives in the forms common editors leave.
enum class Encoding
{
    Gb18030,
    Utf8,    // with or without a byte-order mark
    Utf16Le, // with its byte-order mark
    Utf16Be, // with its byte-order mark
};

struct DetectedText
{
    QString text; // without any byte-order mark
    Encoding encoding = Encoding::Gb18030;
    bool clean = true; // decoded without a single invalid sequence and holds no NUL character
};

struct Detection
{
    Encoding encoding = Encoding::Gb18030;
    bool clean = true;
};

// Recognises a UTF-8 or UTF-16 byte-order mark. Without one, bytes are UTF-8 when their UTF-8 reading
// is Chinese text (ideographs, and no two-byte letters but Latin ones) or when they are valid UTF-8 and
// no GBK; everything else is GB18030, which keeps GBK names whose bytes happen to be valid UTF-8.
DetectedText decodeDetected(QByteArrayView bytes);
// The same decision without decoding: cheap enough to run on every read of a large file. For UTF-16
// `clean` is only known after decoding and is reported true.
Detection detect(QByteArrayView bytes);

} // namespace TextCodec
