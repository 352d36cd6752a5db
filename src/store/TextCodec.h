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

// Recognises a UTF-8 or UTF-16 byte-order mark, then text that is valid UTF-8 holding non-ASCII
// bytes, and takes everything else as GB18030.
DetectedText decodeDetected(QByteArrayView bytes);

// The encoding's name for messages to the teacher ("UTF-8", "GBK" …).
QString encodingName(Encoding encoding);

} // namespace TextCodec
