/*
 * Sizes and centres a window each time it is shown, and stores its size when it is hidden, through
 * an event filter on the window. place() takes the stored size, or the size at the first showing,
 * and fits it with ViewSettings::fittedPlace to the available area of the owner's screen. It
 * records what it set in m_placed. remember() writes only a size that differs from m_placed, so a
 * size fitted to a small screen is not stored. scrollWhenShort prepares a scroll area that place()
 * later finds by its object name.
 */
#include "ui/common/WindowPlacement.h"

#include "ui/common/UiGuard.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// This object name links scrollWhenShort() to place().
const QString kScrollerName = QStringLiteral("windowScroller");

// The frame of a window already on the screen; none before the window manager has framed it.
QMargins frameOf(const QWidget* window)
{
    // Before the window is framed, frameGeometry() equals geometry() and every margin is zero,
    // which place() reads as "frame unknown".
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* window, const ViewSettings& settings)
    : QObject(window), m_window(window), m_settings(settings)
{
    // As a child of the window, this object is deleted with it.
    window->installEventFilter(this);
}

void WindowPlacement::scrollWhenShort(QWidget* window, QWidget* content)
{
    auto* scroller = new QScrollArea(window);
    scroller->setObjectName(kScrollerName);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    // The window draws its own background, as it did without the scroll area.
    scroller->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    // The window starts at the content's size, which place() later takes as the built size.
    window->resize(content->sizeHint().expandedTo(content->minimumSizeHint()));
}

void WindowPlacement::place()
{
    // Set only on the first showing, so a later fitted size never replaces the built one.
    if (!m_builtSize.isValid())
        m_builtSize = m_window->size();
    const std::optional<ViewSettings::WindowSize> stored = m_settings.windowSize(m_window->objectName());
    const QWidget* owner = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
    // A hidden owner gives no centre and no screen; the window uses its own.
    if (owner && !owner->isVisible())
        owner = nullptr;
    const QScreen* screen = owner ? owner->screen() : m_window->screen();
    const QRect available = screen->availableGeometry();
    // Before its first showing a window has no frame: its owner's stands in, or a usual title bar.
    QMargins frame = frameOf(m_window);
    if (frame.isNull())
        frame = owner ? frameOf(owner) : QMargins();
    if (frame.isNull())
        frame = QMargins(4, 30, 4, 4);
    const QRect place = ViewSettings::fittedPlace(
        stored ? stored->size : m_builtSize, owner ? owner->frameGeometry().center() : available.center(),
        frame, available);
    // Content that scrolls gives way to a small screen; elsewhere the layouts decide the least size.
    if (const auto* scroller = m_window->findChild<QScrollArea*>(kScrollerName, Qt::FindDirectChildrenOnly))
        m_window->setMinimumSize(scroller->widget()->minimumSizeHint().boundedTo(place.size()));
    m_window->setGeometry(place);
    const bool maximised = stored && stored->maximised;
    if (maximised)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    m_placed = {place.size(), maximised};
}

void WindowPlacement::remember()
{
    const bool maximised = m_window->isMaximized();
    // A maximised window stores its normal size, so un-maximising it later restores the size the
    // teacher chose.
    const ViewSettings::WindowSize now{maximised ? m_window->normalGeometry().size() : m_window->size(),
                                       maximised};
    if (now == m_placed)
        return;
    // If the store fails, the error box is shown and m_placed stays, so the next hide tries again.
    if (UiGuard::run(m_window, [&] { m_settings.setWindowSize(m_window->objectName(), now); }))
        m_placed = now;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous show and hide events come from the window system, for example on minimising;
    // only the program's own show() and hide() place or store.
    if (watched == m_window && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            place();
        else if (event->type() == QEvent::Hide)
            remember();
    }
    return QObject::eventFilter(watched, event);
}
