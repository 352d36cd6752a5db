/*
 * Gives family names in order of preference for screen(), song() and kai(), so that a missing font
 * falls back to the next.
 */
#include "platform/FontFamilies.h"

namespace FontFamilies {

QStringList screen()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei")};
}

QStringList song()
{
    return {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"),
            screen().front()};
}

QStringList kai()
{
    return {QStringLiteral("AR PL UKai CN"), QStringLiteral("KaiTi"), QStringLiteral("STKaiti"),
            QStringLiteral("Noto Serif CJK SC")};
}

} // namespace FontFamilies
