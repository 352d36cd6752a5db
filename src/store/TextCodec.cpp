#include "store/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr char kCodecName[] = "GB18030";
}

namespace TextCodec {

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName, QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder(kCodecName, QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

bool startsWithUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\xEF\xBB\xBF"));
}

QString decodeUtf8(QByteArrayView bytes)
{
    if (startsWithUtf8Bom(bytes))
        bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}

} // namespace TextCodec
