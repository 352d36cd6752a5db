#include "ui/common/Fonts.h"

#include <QStringList>

namespace Fonts {

void installSubstitutions()
{
    const QStringList hei = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei")};
    const QStringList song = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")};
    const QStringList kai = {QStringLiteral("AR PL UKai CN"), QStringLiteral("KaiTi"),
                             QStringLiteral("STKaiti"), QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(kHei, hei);
    QFont::insertSubstitutions(kSong, song);
    QFont::insertSubstitutions(kKai, kai);
}

QFont applicationFont()
{
    return font(kHei, 14);
}

QFont font(const QString& family, int pixelSize, bool bold)
{
    QFont f;
    // Naming the installed families directly spares the font database a failed look-up per face.
    f.setFamilies(QFont::substitutes(family));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont documentFont(const QString& family, qreal pointSize)
{
    QFont f;
    f.setFamilies(QFont::substitutes(family));
    f.setPointSizeF(pointSize);
    return f;
}

} // namespace Fonts
