/*
 * Copies a palette and sets its text roles to one colour. Base and Window are overridden only when
 * a valid background is passed; the default QColor() is invalid and leaves them unchanged.
 */
#include "ui/common/Palettes.h"

namespace Palettes {

QPalette textPalette(const QPalette& base, const QColor& text, const QColor& background)
{
    QPalette palette = base;
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
    }
    return palette;
}

} // namespace Palettes
