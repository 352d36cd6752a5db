#include "ui/common/QtTextsInChinese.h"

#include <cstring>

namespace {

struct Text
{
    const char* context;
    const char* source;
    const char* chinese;
};

// What the file dialog's type column says of what is not a file with a known type.
constexpr Text kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "File Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "File", "文件"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Alias", "替身"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
};

} // namespace

QString QtTextsInChinese::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Qt tells the platforms apart by the disambiguation; the Chinese is the same for all.
    for (const Text& text : kTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.chinese);
    }
    return {};
}
