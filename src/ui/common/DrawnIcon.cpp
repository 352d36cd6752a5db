/*
 * Builds QIcons from pictures painted with QPainter on a 20 × 20 grid, so no image file is read.
 * icon() wraps a PictureEngine that holds one Picture. When a button asks for a pixmap or a
 * painting at some size, paint() scales the grid to the rectangle and hands draw() a tint
 * function. draw() then picks the shapes with a switch on the Picture. In Disabled mode the tint
 * turns every tinted colour into one grey, while kPaper and the other colours passed untinted stay
 * as they are.
 */
#include "ui/common/DrawnIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace DrawnIcon {

namespace {

const QColor kBlue(0x1E, 0x5A, 0xA8);
const QColor kGreen(0x2E, 0x8B, 0x3A);
const QColor kRed(0xD0, 0x20, 0x20);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kFolder(0xE8, 0xB0, 0x30);
const QColor kGrey(0x80, 0x80, 0x80);

// Draws on a 20 × 20 grid scaled to the requested rectangle; a disabled button's picture is grey.
class PictureEngine : public QIconEngine
{
public:
    // The engine keeps only the picture, and each request paints it anew.
    explicit PictureEngine(Picture picture) : m_picture(picture) {}

    // A copy needs nothing but the picture, since that is the engine's only state.
    QIconEngine* clone() const override { return new PictureEngine(m_picture); }

    // Buttons ask for a pixmap: the picture on a clear ground, not on whatever the memory held.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The rectangle starts at the origin, so paint()'s translation is zero here and only the
        // scaling applies.
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // save() and restore() keep the translation, scale and antialiasing from leaking into the
        // caller's painter.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // For a 32 × 32 rectangle the scale is 1.6, so grid point (16, 18) lands at (25.6, 28.8);
        // a non-square rectangle stretches the picture.
        painter->scale(rect.width() / 20.0, rect.height() / 20.0);
        const bool disabled = mode == QIcon::Disabled;
        // Every colour that goes through tint() becomes the same grey when disabled; colours set
        // without tint() keep their value.
        draw(*painter, [disabled](const QColor& c) { return disabled ? QColor(0xA0, 0xA0, 0xA0) : c; });
        painter->restore();
    }

private:
    template <typename Tint> void draw(QPainter& p, Tint tint) const
    {
        // Pen widths are in grid units and scale with the icon: 1.4 is 1.4 pixels at 20 × 20 and
        // 2.8 pixels at 40 × 40.
        const QPen outline(tint(kBlue), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QPen thick(tint(kBlue), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // A folded page cuts its top-right corner from (12, 2) to (16, 6) and draws the fold's two
        // edges over it.
        auto page = [&](bool folded) {
            QPainterPath path;
            path.moveTo(4, 2);
            path.lineTo(folded ? 12 : 16, 2);
            path.lineTo(16, folded ? 6 : 2);
            path.lineTo(16, 18);
            path.lineTo(4, 18);
            path.closeSubpath();
            p.setPen(outline);
            p.setBrush(kPaper);
            p.drawPath(path);
            if (folded)
                p.drawPolyline(QPolygonF{QPointF(12, 2), QPointF(12, 6), QPointF(16, 6)});
        };
        // Draws `count` rows 3.5 units apart starting at `top`; for example lines(7, 13, 6, 4)
        // puts rows at y = 6, 9.5, 13 and 16.5.
        auto lines = [&](double left, double right, double top, int count) {
            p.setPen(outline);
            for (int i = 0; i < count; ++i)
                p.drawLine(QPointF(left, top + i * 3.5), QPointF(right, top + i * 3.5));
        };
        // An arrow pointing right, turned to point the way asked.
        auto arrow = [&](double degrees) {
            // The rotation turns about the grid's centre (10, 10); with y pointing down, 90 points
            // the arrow down, -90 up and 180 left.
            p.save();
            p.translate(10, 10);
            p.rotate(degrees);
            p.translate(-10, -10);
            p.setPen(thick);
            p.drawLine(QPointF(3, 10), QPointF(17, 10));
            p.drawPolyline(QPolygonF{QPointF(11, 4), QPointF(17, 10), QPointF(11, 16)});
            p.restore();
        };
        // Both diagonals of the square from (from, from) to (to, to).
        auto cross = [&](double from, double to) {
            p.drawLine(QPointF(from, from), QPointF(to, to));
            p.drawLine(QPointF(from, to), QPointF(to, from));
        };

        // Each Picture value has its own case; a value outside the enum draws nothing.
        switch (m_picture) {
        case Picture::Page:
            page(false);
            lines(7, 13, 6, 4);
            break;
        case Picture::Play:
            // No pen, so the filled triangle has no outline.
            p.setPen(Qt::NoPen);
            p.setBrush(tint(kGreen));
            p.drawPolygon(QPolygonF{QPointF(5, 2), QPointF(17, 10), QPointF(5, 18)});
            break;
        case Picture::List:
            p.setPen(Qt::NoPen);
            p.setBrush(tint(kBlue));
            // Four dots at y = 4, 8, 12 and 16 down the left edge.
            for (int i = 0; i < 4; ++i)
                p.drawEllipse(QPointF(4, 4 + i * 4), 1.5, 1.5);
            lines(8, 17, 4, 4);
            break;
        case Picture::Save:
            p.setPen(thick);
            p.drawLine(QPointF(10, 2), QPointF(10, 12));
            p.drawPolyline(QPolygonF{QPointF(6, 8), QPointF(10, 12), QPointF(14, 8)});
            p.setPen(outline);
            // The tray is open at the top, for the arrow to drop into it.
            p.drawPolyline(QPolygonF{QPointF(3, 12), QPointF(3, 17), QPointF(17, 17), QPointF(17, 12)});
            break;
        case Picture::Document:
            page(true);
            lines(7, 13, 9, 3);
            break;
        case Picture::Info:
            p.setPen(outline);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(10, 10), 8, 8);
            p.setPen(thick);
            // A point drawn with the 2.6-wide round-capped pen becomes the dot of the "i".
            p.drawPoint(QPointF(10, 6));
            p.drawLine(QPointF(10, 9.5), QPointF(10, 14.5));
            break;
        case Picture::Check:
            p.setPen(QPen(tint(kGreen), 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{QPointF(3, 10), QPointF(8, 15), QPointF(17, 4)});
            break;
        case Picture::Folder:
            p.setPen(outline);
            p.setBrush(tint(kFolder));
            p.drawPolygon(QPolygonF{QPointF(2, 4), QPointF(8, 4), QPointF(10, 6), QPointF(18, 6),
                                    QPointF(18, 16), QPointF(2, 16)});
            break;
        case Picture::Clear:
            p.setPen(QPen(tint(kRed), 1.4));
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(10, 10), 8, 8);
            p.setPen(QPen(tint(kRed), 2.2, Qt::SolidLine, Qt::RoundCap));
            cross(7, 13);
            break;
        case Picture::Delete:
            p.setPen(QPen(tint(kRed), 2.6, Qt::SolidLine, Qt::RoundCap));
            cross(4, 16);
            break;
        case Picture::Back:
            arrow(180);
            break;
        case Picture::Next:
            arrow(0);
            break;
        case Picture::Up:
            arrow(-90);
            break;
        case Picture::Down:
            arrow(90);
            break;
        case Picture::ClearText:
            p.setPen(Qt::NoPen);
            p.setBrush(tint(kGrey));
            p.drawEllipse(QPointF(10, 10), 8, 8);
            // The white cross is not tinted, so it stays white on the grey disc in every mode.
            p.setPen(QPen(kPaper, 2.0, Qt::SolidLine, Qt::RoundCap));
            cross(7, 13);
            break;
        }
    }

    Picture m_picture;
};

} // namespace

QIcon icon(Picture picture)
{
    // QIcon takes ownership of the engine.
    return QIcon(new PictureEngine(picture));
}

} // namespace DrawnIcon
