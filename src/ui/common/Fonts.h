#pragma once

#include <QFont>
#include <QString>

// The look of Velmora's windows is written with the classic Chinese face names. On screen they all map
// to one installed CJK sans family (installSubstitutions, once at start-up); paper keeps the serif
// faces (documentFont).
namespace Fonts {

inline const QString kHei = QStringLiteral("黑体");
inline const QString kSong = QStringLiteral("宋体");
inline const QString kKai = QStringLiteral("楷体");

void installSubstitutions();
// The default face of every window, message box and input box: Chinese in a plain sans face.
QFont applicationFont();
QFont font(const QString& family, int pixelSize, bool bold = false);
// Paper and documents are measured in points, so the text keeps its size on every printer.
QFont documentFont(const QString& family, qreal pointSize);

} // namespace Fonts
