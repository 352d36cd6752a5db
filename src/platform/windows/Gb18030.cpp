#include "platform/Gb18030.h"

#include <windows.h>

namespace {

constexpr UINT kCodePage = 54936; // GB18030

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
    int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    DWORD flags = MB_ERR_INVALID_CHARS;
    if (length == 0) {
        if (hasError)
            *hasError = true;
        flags = 0;
        length = MultiByteToWideChar(kCodePage, 0, bytes.data(), size, nullptr, 0);
    }
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(kCodePage, flags, bytes.data(), size, reinterpret_cast<wchar_t*>(text.data()),
                        length);
    return text;
}

QByteArray encode(QStringView text)
{
    if (text.isEmpty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = int(text.size());
    const int length = WideCharToMultiByte(kCodePage, 0, wide, size, nullptr, 0, nullptr, nullptr);
    QByteArray bytes(length, Qt::Uninitialized);
    WideCharToMultiByte(kCodePage, 0, wide, size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

} // namespace Gb18030
