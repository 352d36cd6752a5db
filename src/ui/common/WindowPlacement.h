#pragma once

#include "store/folder/ViewSettings.h"

#include <QObject>
#include <QSize>

class QWidget;

// Lets a window follow the screen. Each time it opens it takes the size the teacher left it at (or
// the size it was built with), no larger than the screen it opens on, centred on the window it
// belongs to (the main window on the screen), and maximised again when it was left so. A size the
// teacher chose is remembered when the window is hidden or closed; a size only fitted to a small
// screen is not, so the window comes back whole on a larger one.
class WindowPlacement : public QObject
{
public:
    WindowPlacement(QWidget* window, const ViewSettings& settings);

    // Puts `content` into a scroll area that fills `window`: on a screen smaller than the content's
    // least size the window still opens whole, and the content scrolls. `content` holds the window's
    // layout; the window opens at the content's own size.
    static void scrollWhenShort(QWidget* window, QWidget* content);

    // Stores the size now; the main window does so at shut-down.
    void remember();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* m_window;
    ViewSettings m_settings;
    QSize m_builtSize;                 // the window's size when it first opened, before any fitting
    ViewSettings::WindowSize m_placed; // what the last opening set, to tell the teacher's changes apart
};
