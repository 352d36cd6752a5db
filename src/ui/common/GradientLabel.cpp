/*
 * Paints one line of text whose pen is a horizontal gradient running across the text's own width,
 * so the whole colour range falls on the text rather than on the empty part of the widget.
 */
#include "ui/common/GradientLabel.h"

#include <QLinearGradient>
#include <QPainter>

GradientLabel::GradientLabel(const QString& text, const QColor& from, const QColor& to, QWidget* parent)
    : QWidget(parent), m_text(text), m_from(from), m_to(to)
{
    // Only the text is painted; the parent shows through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void GradientLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    // The gradient ends at the text's width, or the widget's if narrower; qMax(1, …) keeps empty
    // text from giving a zero-length gradient.
    const int textWidth = qMin(width(), painter.fontMetrics().horizontalAdvance(m_text));
    QLinearGradient gradient(0, 0, qMax(1, textWidth), 0);
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter.setPen(QPen(QBrush(gradient), 1));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
