#include "platform/Gb18030.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace Gb18030 {

// Opening the converter costs more than converting a name or a comment, and a class of 1000 is read
// a name and a comment at a time: each thread keeps one open. A stateless converter starts every call
// afresh; only its error mark stays, so one that has met an error is replaced.
template <typename Converter> Converter& converter()
{
    thread_local std::optional<Converter> held;
    if (!held || held->hasError()) {
        held.emplace("GB18030", QStringConverter::Flag::Stateless);
        Q_ASSERT(held->isValid());
    }
    return *held;
}

QString decode(QByteArrayView bytes, bool* hasError)
{
    QStringDecoder& decoder = converter<QStringDecoder>();
    QString text = decoder.decode(bytes);
    // The converter reserves room for the longest text the bytes could make; a class's comments stay
    // in memory, so each keeps only its own length.
    text.squeeze();
    if (hasError)
        *hasError = decoder.hasError();
    return text;
}

QByteArray encode(QStringView text)
{
    return converter<QStringEncoder>().encode(text);
}

} // namespace Gb18030
