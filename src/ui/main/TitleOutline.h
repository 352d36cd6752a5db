#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <QString>

class QIODevice;

// The emblem's title "Velmora" as an outline. Drawn like the rest of the emblem, it needs no bold face
// at start-up: a CJK bold face is tens of thousands of glyphs loaded for seven letters. The outline is
// made once from the screen's bold sans face by tools/make_title_outline and kept in the resources.
struct TitleOutline
{
    static inline const QString kText = QStringLiteral("Velmora");
    static constexpr int kDesignedPixels = 28;

    // At the designed size, from the top left of the text's box: its advance by its line height, the
    // box that text drawn centred in a rectangle is centred by.
    QPainterPath path;
    QSizeF box;

    static TitleOutline read(QIODevice& device);
    void write(QIODevice& device) const;
    // The outline in the resources, read once.
    static const TitleOutline& shipped();
};
