#include "ui/common/Fonts.h"

#include "platform/FontFamilies.h"

#include <QStringList>

namespace Fonts {

namespace {

// The screen draws every classic face in one CJK sans family: each further family costs its font
// files, their memory and font engines at start-up, and at screen sizes the faces differ little.
// Paper keeps the serif faces, where a printed comment is read at length.
QStringList paperFamilies(const QString& family)
{
    if (family == kSong)
        return FontFamilies::song();
    if (family == kKai)
        return FontFamilies::kai();
    return FontFamilies::screen();
}

} // namespace

void installSubstitutions()
{
    for (const QString& family : {kHei, kSong, kKai})
        QFont::insertSubstitutions(family, FontFamilies::screen());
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
    f.setFamilies(paperFamilies(family));
    f.setPointSizeF(pointSize);
    return f;
}

} // namespace Fonts
