#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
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

    // Qt's own dialogs (file dialogs, print dialogs, the overwrite question) in Simplified Chinese, from
    // the translations the system installed and our own for the few texts they leave English. Returns
    // false when the system's are missing; Qt then speaks English.
    static bool installQtTranslations();

    // The session is ending (SIGTERM) or the program is: the box on screen closes and every later box
    // takes its cancelling answer without being shown; its text goes to the standard error.
    static void dismissAllFromNowOn();

    static void message(QWidget* parent, const QString& title, const QString& text, Icon icon);
    static bool question(QWidget* parent, const QString& title, const QString& text);
    // A question answered by one of `actions`, each button named by what it does; the last one cancels,
    // and so do Esc and the close box. Returns the index of the action taken.
    static int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& actions);
    // Returns nothing when the box is cancelled.
    static std::optional<QString> getText(QWidget* parent, const QString& caption, const QString& prompt,
                                          const QString& initial);
    // One of the items, by its index; returns nothing when the box is cancelled. A test's queued text
    // chooses the item with that text.
    static std::optional<int> chooseItem(QWidget* parent, const QString& caption, const QString& prompt,
                                         const QStringList& items);
    // One existing file to open; returns nothing when the dialog is cancelled.
    static std::optional<QString> getOpenFileName(QWidget* parent, const QString& caption,
                                                  const QString& filter);
    // The file-save dialog. `selectedFilter` names the filter shown first and receives the chosen one;
    // a name typed without a suffix gets the shown filter's. It does not ask about replacing a file:
    // the caller asks about the path it will really write. Returns nothing when cancelled.
    static std::optional<QString> getSaveFileName(QWidget* parent, const QString& caption,
                                                  const QString& fileName, const QStringList& filters,
                                                  QString* selectedFilter);
    // The print preview with the platform's printers and page set-up; `paint` draws the pages on the
    // printer, for the preview and for printing alike. Defined with the output module, which alone
    // prints.
    static void printPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint);

    // --- for tests -------------------------------------------------------------------------
    // Answers the next question (true = Yes), input box (text, or std::nullopt = Cancel) or
    // message box (any value, just dismisses it). A file dialog takes the text as the chosen file
    // (std::nullopt = Cancel); a print preview prints to the text as a PDF file instead of showing.
    static void setNextAnswer(std::optional<QString> answer);
    // Answers the next file dialog with `path`, as if `filter` had been chosen in it.
    static void setNextFileAnswer(const QString& path, const QString& filter);
    static void setNextAnswer(bool yes);
    // Answers the next `choose` with the action of that index.
    static void setNextChoice(int index);
    // Answers the next file dialog with a path, or std::nullopt = Cancel.
    static void setNextFileName(std::optional<QString> path);
    static bool hasPendingAnswers();
    // The texts of the boxes shown (or answered) since the last call, oldest first.
    static QStringList takeShownTexts();
    // When set, a message box with no queued answer is recorded and dismissed instead of shown.
    static void setAutoDismissMessages(bool enabled);

private:
    // A test's queued answer to a box with this text or name: nothing when none is queued.
    struct QueuedText
    {
        bool cancelled = false;
        QString text;
    };
    static std::optional<QueuedText> takeQueuedText(const QString& box);
};
