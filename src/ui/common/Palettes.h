#pragma once

#include <QColor>
#include <QPalette>

// Velmora's colours go into palettes, not style sheets: a palette costs nothing when a window is built,
// and a style sheet makes Qt polish the widget and everything inside it through a second style.
namespace Palettes {

// `base` with every text of a widget (label, list, editor, button, tab) in `text` and, when
// `background` is given, its background and its list or editor area in that colour.
QPalette textPalette(const QPalette& base, const QColor& text, const QColor& background = QColor());

} // namespace Palettes
