#pragma once

#include <QByteArray>
#include <QString>

// Every file of Velmora is GBK text. We read and write GB18030, which is byte-identical to GBK
// for every GBK character and can still hold the rare name characters that GBK lacks.
namespace TextCodec {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

// Some editors re-save a file as UTF-8 with a byte-order mark; such a file must still read correctly.
bool startsWithUtf8Bom(QByteArrayView bytes);
QString decodeUtf8(QByteArrayView bytes);

} // namespace TextCodec
