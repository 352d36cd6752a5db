#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace UiGuard {

// The error box's text: the message with a full stop appended when its last character sorts after
// "." (so a message ending in a letter gets one, one ending in "." does not); a message ending in a
// Chinese character gets "。", one ending in Chinese final punctuation nothing.
QString errorText(const QString& message);

void showError(QWidget* parent, const QString& message);

// Runs a handler's operation; a VelmoraError it throws is shown in the error box and goes no
// further, so no exception ever crosses the event loop. Returns whether the operation completed.
bool run(QWidget* parent, const std::function<void()>& operation);

} // namespace UiGuard
