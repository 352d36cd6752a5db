#include "platform/Gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Gb18030 {

QString decode(QByteArrayView bytes, bool* hasError)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    QString text = decoder.decode(bytes);
    if (hasError)
        *hasError = decoder.hasError();
    return text;
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

} // namespace Gb18030
