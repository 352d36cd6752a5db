#pragma once

#include <QColor>
#include <QWidget>

// A line of text filled with a colour gradient from left to right: the headings of the wizard and
// of the student-set dialog.
class GradientLabel : public QWidget
{
    Q_OBJECT
public:
    GradientLabel(const QString& text, const QColor& from, const QColor& to, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_from;
    QColor m_to;
};
