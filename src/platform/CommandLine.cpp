/*
 * Answers --version or --help found among the arguments after the program name, stopping at the
 * first one. The answer is written to standard output in the local 8-bit encoding.
 */
#include "platform/CommandLine.h"

#include "VelmoraBuildInfo.h"

#include <cstdio>

namespace CommandLine {

std::optional<int> answer(const QStringList& arguments)
{
    QString text;
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--version" || argument == u"-v") {
            text = QStringLiteral("Velmora %1\n").arg(QStringLiteral(VELMORA_VERSION));
            break;
        }
        if (argument == u"--help" || argument == u"-h") {
            text = QStringLiteral("用法：velmora [选项]\n"
                                  "Velmora 班主任评语：为全班每个学生撰写期末评语。不带选项时打开主窗口。\n\n"
                                  "选项：\n"
                                  "  -h, --help     显示本帮助并退出\n"
                                  "  -v, --version  显示版本号并退出\n");
            break;
        }
    }
    // With no such argument, or with no arguments at all, nothing is returned and the caller
    // starts normally.
    if (text.isEmpty())
        return std::nullopt;
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    // The exit status is 0 when the flush succeeds and 1 when writing to standard output failed.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace CommandLine
