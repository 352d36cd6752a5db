#include "platform/Gb18030.h"

#include "store/VelmoraError.h"

#include <windows.h>

namespace {

// GB18030 is code page 54936 on every Windows; a system without it (Wine) has GBK, 936, which holds
// every character of the two-byte part.
UINT codePage()
{
    static const UINT page = IsValidCodePage(54936) ? 54936 : 936;
    return page;
}

} // namespace

namespace Gb18030 {

QString decode(QByteArrayView bytes, bool* hasError)
{
    if (hasError)
        *hasError = false;
    if (bytes.isEmpty())
        return {};
    const int size = int(bytes.size());
    // The strict pass finds bytes that are not GB18030; the lenient one still gives the text.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = MultiByteToWideChar(codePage(), flags, bytes.data(), size, nullptr, 0);
    if (length == 0) {
        if (hasError)
            *hasError = true;
        flags = 0;
        length = MultiByteToWideChar(codePage(), flags, bytes.data(), size, nullptr, 0);
    }
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(codePage(), flags, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()),
                        length);
    return text;
}

QByteArray encode(QStringView text)
{
    if (text.isEmpty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = int(text.size());
    BOOL lost = FALSE;
    BOOL* lostWhere = codePage() == 936 ? &lost : nullptr; // 54936 takes every character
    const int length = WideCharToMultiByte(codePage(), 0, wide, size, nullptr, 0, nullptr, lostWhere);
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(codePage(), 0, wide, size, bytes.data(), length, nullptr, lostWhere);
    // A character written as "?" would be lost for good: better no file than a changed one.
    if (lost || (length == 0 && size > 0))
        throw VelmoraError(QStringLiteral("这台电脑的系统不支持 GB18030 编码，文字中有无法保存的生僻字。"));
    return bytes;
}

} // namespace Gb18030
