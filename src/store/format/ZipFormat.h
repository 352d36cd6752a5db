#pragma once

#include <QtGlobal>

// The zip format's record signatures and method numbers, shared by the reader and the writer.
namespace ZipFormat {

constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kEntrySignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

} // namespace ZipFormat
