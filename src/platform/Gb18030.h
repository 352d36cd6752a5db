#pragma once

#include <QByteArray>
#include <QString>

// The conversion between GB18030 bytes and text. Qt converts through ICU, which Velmora's Windows
// build has not, so there the system's own converter (code page 54936) does it.
namespace Gb18030 {

// `hasError` tells whether the bytes held anything that is not GB18030; the text then holds
// replacement characters in its place.
QString decode(QByteArrayView bytes, bool* hasError = nullptr);
QByteArray encode(QStringView text);

} // namespace Gb18030
