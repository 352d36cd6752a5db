#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Every question, message, input box and file dialog goes through here, so that tests can drive
// real windows: with an answer queued by `setNextAnswer`, nothing is shown and the answer is taken.
class Dialogs
{
public:
    enum class Icon
    {
        None,
        Information,
        Stop,
    };

    static void message(QWidget* parent, const QString& title, const QString& text, Icon icon);
    static bool question(QWidget* parent, const QString& title, const QString& text);
    // Returns nothing when the box is cancelled.
    static std::optional<QString> getText(QWidget* parent, const QString& caption, const QString& prompt,
                                          const QString& initial);
    // One existing file to open; returns nothing when the dialog is cancelled.
    static std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption,
                                                  const QString& filter);

    // --- for tests -------------------------------------------------------------------------
    // Answers the next question (true = Yes), input box (text, or std::nullopt = Cancel) or
    // message box (any value, just dismisses it).
    static void setNextAnswer(std::optional<QString> answer);
    static void setNextAnswer(bool yes);
    // Answers the next file dialog with a path, or std::nullopt = Cancel.
    static void setNextFileName(std::optional<QString> path);
    static bool hasPendingAnswers();
    // The texts of the boxes shown (or answered) since the last call, oldest first.
    static QStringList takeShownTexts();
    // When set, a message box with no queued answer is recorded and dismissed instead of shown.
    static void setAutoDismissMessages(bool enabled);
};
