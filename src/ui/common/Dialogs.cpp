/*
 * Routes every box through `takeAnswer`, which serves process-wide test state: a queue of answers,
 * the texts of boxes answered, and the auto-dismiss and dismiss-all flags. With an answer queued,
 * each function returns it without building a window, so queued answers must come in the order the
 * boxes are asked. With none queued, it builds a Qt box with Chinese button texts and Alt
 * accelerators. Once dismiss-all is set, every later box gets a cancelling answer and its text
 * goes to the warning log instead.
 */
#include "ui/common/Dialogs.h"

#include "ui/common/QtTextsInChinese.h"

#include <QApplication>
#include <QDebug>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

#include <deque>

namespace {

// One queued reply; each kind of box reads only the fields it needs, so one Answer can stand for
// any box.
struct Answer
{
    bool yes = false;       // a question's answer
    int choice = -1;        // the action chosen among several
    bool cancelled = false; // an input box cancelled
    QString text;           // an input box's answer, a file dialog's file
    QString filter;         // a file dialog's chosen filter; empty keeps the one shown first
};

// Answers are taken oldest first; `shown` collects box texts until `takeShownTexts` empties it.
struct TestHooks
{
    std::deque<Answer> answers;
    QStringList shown;
    bool autoDismiss = false;
    bool dismissAll = false;
};

// A function-local static, built on first use and shared by every caller in the process.
TestHooks& hooks()
{
    static TestHooks instance;
    return instance;
}

// Dismiss-all wins over queued answers, and its replies are not added to `shown`. With an empty
// queue it returns nothing, so the caller shows a real box; a text is recorded only when a queued
// answer is taken.
std::optional<Answer> takeAnswer(const QString& text)
{
    TestHooks& h = hooks();
    if (h.dismissAll) {
        // Nobody will see the box; the session's log still tells what it said.
        qWarning().noquote() << text;
        // A cancelling reply: `question` reads it as No, `choose` as the last action, and the
        // input and file boxes as nothing.
        return Answer{.yes = false, .choice = -1, .cancelled = true, .text = {}, .filter = {}};
    }
    if (h.answers.empty())
        return std::nullopt;
    h.shown.append(text);
    Answer answer = std::move(h.answers.front());
    h.answers.pop_front();
    return answer;
}

} // namespace

// The flag is set before the open box closes, so any box asked after the close is answered without
// being shown.
void Dialogs::dismissAllFromNowOn()
{
    hooks().dismissAll = true;
    if (QWidget* box = QApplication::activeModalWidget())
        box->close();
}

bool Dialogs::installQtTranslations()
{
    // Parented to qApp so it lives as long as the application; deleted at once when neither
    // catalogue loads.
    auto* translator = new QTranslator(qApp);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // A build without the system's Qt (Windows) carries Qt's own catalogue in its resources.
    const bool loaded = translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QStringLiteral(":/velmora/translations")) ||
                        translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded)
        delete translator;
    else
        QCoreApplication::installTranslator(translator);
    // Asked before Qt's, for the few texts Qt's leaves English.
    QCoreApplication::installTranslator(new QtTextsInChinese(qApp));
    return loaded;
}

void Dialogs::message(QWidget* parent, const QString& title, const QString& text, Icon icon)
{
    // A queued answer of any kind dismisses a message; auto-dismiss applies only when the queue is
    // empty, and it still records the text.
    if (takeAnswer(text))
        return;
    if (hooks().autoDismiss) {
        hooks().shown.append(text);
        return;
    }
    // Velmora's messages break lines with carriage returns alone; Qt's labels want line feeds.
    const QString shown =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Icon::None maps to a box with no icon.
    QMessageBox box(icon == Icon::Stop          ? QMessageBox::Critical
                    : icon == Icon::Information ? QMessageBox::Information
                                                : QMessageBox::NoIcon,
                    title, shown, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定(&O)"));
    box.exec();
}

bool Dialogs::question(QWidget* parent, const QString& title, const QString& text)
{
    if (const auto answer = takeAnswer(text))
        return answer->yes;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default, so Enter alone does not confirm.
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return box.exec() == QMessageBox::Yes;
}

int Dialogs::choose(QWidget* parent, const QString& title, const QString& text, const QStringList& actions)
{
    Q_ASSERT(actions.size() >= 2);
    if (const auto answer = takeAnswer(text))
        return answer->cancelled ? static_cast<int>(actions.size() - 1) : answer->choice;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const bool cancels = i + 1 == actions.size();
        // Alt and the choice's number presses it, as the letters do elsewhere.
        QPushButton* button = box.addButton(QStringLiteral("%1(&%2)").arg(actions[i]).arg(i + 1),
                                            cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("choice%1").arg(i));
        buttons.append(button);
    }
    // The last button is both the escape and the default button, so Esc and Enter both cancel.
    box.setEscapeButton(buttons.back());
    box.setDefaultButton(static_cast<QPushButton*>(buttons.back()));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    // Any result outside the button list is read as the cancelling action.
    return chosen < 0 ? static_cast<int>(actions.size() - 1) : static_cast<int>(chosen);
}

std::optional<QString> Dialogs::getText(QWidget* parent, const QString& caption, const QString& prompt,
                                        const QString& initial)
{
    // Input boxes are matched by their prompt; a queued text is returned unchanged, even an empty
    // one.
    if (const auto answer = takeAnswer(prompt)) {
        if (answer->cancelled)
            return std::nullopt;
        return answer->text;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("确定(&O)"));
    dialog.setCancelButtonText(QStringLiteral("取消(&C)"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<int> Dialogs::chooseItem(QWidget* parent, const QString& caption, const QString& prompt,
                                       const QStringList& items)
{
    std::optional<QString> chosen;
    if (const auto answer = takeAnswer(prompt)) {
        if (!answer->cancelled)
            chosen = answer->text;
    } else {
        bool ok = false;
        // Non-editable list, starting at the first item.
        const QString item = QInputDialog::getItem(parent, caption, prompt, items, 0, false, &ok);
        if (ok)
            chosen = item;
    }
    // A queued text that is not among the items gives nothing, as a cancelled box does; with
    // duplicate items the first match's index is returned.
    if (!chosen || !items.contains(*chosen))
        return std::nullopt;
    return static_cast<int>(items.indexOf(*chosen));
}

std::optional<QString> Dialogs::getOpenFileName(QWidget* parent, const QString& caption,
                                                const QString& filter)
{
    // File dialogs are matched by their caption, since they have no prompt.
    if (const auto answer = takeAnswer(caption)) {
        if (answer->cancelled)
            return std::nullopt;
        return answer->text;
    }
    const QString path = QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    // Qt returns an empty path when the dialog is cancelled.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> Dialogs::getSaveFileName(QWidget* parent, const QString& caption,
                                                const QString& fileName, const QStringList& filters,
                                                QString* selectedFilter)
{
    if (const auto answer = takeAnswer(caption)) {
        if (answer->cancelled)
            return std::nullopt;
        // An empty queued filter leaves `*selectedFilter` as it was; a non-empty one is stored
        // through the pointer, so the pointer must not be null here either.
        if (!answer->filter.isEmpty())
            *selectedFilter = answer->filter;
        return answer->text;
    }
    QFileDialog dialog(parent, caption, fileName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(*selectedFilter);
    // The caller may still add a suffix of its own ("评语.doc" becomes "评语.doc.txt"), so the caller,
    // who knows the path really written, asks about replacing a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Takes the suffix from the filter's first pattern: "文本文件 (*.txt)" gives "txt"; a filter
    // without such a pattern sets an empty default suffix, so nothing is appended.
    auto followFilter = [&dialog](const QString& filter) {
        static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
        dialog.setDefaultSuffix(suffix.match(filter).captured(1));
    };
    followFilter(dialog.selectedNameFilter());
    // Choosing another filter in the dialog changes the suffix added to a bare name.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

std::optional<Dialogs::QueuedText> Dialogs::takeQueuedText(const QString& box)
{
    const std::optional<Answer> answer = takeAnswer(box);
    // No queued answer gives nothing; otherwise only its cancel flag and text are passed on.
    if (!answer)
        return std::nullopt;
    return QueuedText{.cancelled = answer->cancelled, .text = answer->text};
}

void Dialogs::setNextAnswer(std::optional<QString> answer)
{
    // Nothing queued as text means a cancelled box with an empty text.
    hooks().answers.push_back({.yes = false,
                               .choice = -1,
                               .cancelled = !answer.has_value(),
                               .text = answer.value_or(QString()),
                               .filter = {}});
}

void Dialogs::setNextFileAnswer(const QString& path, const QString& filter)
{
    hooks().answers.push_back(
        {.yes = false, .choice = -1, .cancelled = false, .text = path, .filter = filter});
}

void Dialogs::setNextFileName(std::optional<QString> path)
{
    setNextAnswer(std::move(path));
}

void Dialogs::setNextAnswer(bool yes)
{
    hooks().answers.push_back({.yes = yes, .choice = -1, .cancelled = false, .text = {}, .filter = {}});
}

void Dialogs::setNextChoice(int index)
{
    hooks().answers.push_back({.yes = false, .choice = index, .cancelled = false, .text = {}, .filter = {}});
}

bool Dialogs::hasPendingAnswers()
{
    return !hooks().answers.empty();
}

QStringList Dialogs::takeShownTexts()
{
    // Returns the recorded texts and leaves the list empty for the next call.
    return std::exchange(hooks().shown, {});
}

void Dialogs::setAutoDismissMessages(bool enabled)
{
    hooks().autoDismiss = enabled;
}
