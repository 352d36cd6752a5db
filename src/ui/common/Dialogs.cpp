#include "ui/common/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <deque>

namespace {

struct Answer
{
    bool yes = false;       // a question's answer
    bool cancelled = false; // an input box cancelled
    QString text;           // an input box's answer
};

struct TestHooks
{
    std::deque<Answer> answers;
    QStringList shown;
    bool autoDismiss = false;
};

TestHooks& hooks()
{
    static TestHooks instance;
    return instance;
}

std::optional<Answer> takeAnswer(const QString& text)
{
    TestHooks& h = hooks();
    if (h.answers.empty())
        return std::nullopt;
    h.shown.append(text);
    Answer answer = std::move(h.answers.front());
    h.answers.pop_front();
    return answer;
}

} // namespace

void Dialogs::message(QWidget* parent, const QString& title, const QString& text, Icon icon)
{
    if (takeAnswer(text))
        return;
    if (hooks().autoDismiss) {
        hooks().shown.append(text);
        return;
    }
    // Velmora's messages break lines with carriage returns alone; Qt's labels want line feeds.
    const QString shown =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QMessageBox box(icon == Icon::Stop          ? QMessageBox::Critical
                    : icon == Icon::Information ? QMessageBox::Information
                                                : QMessageBox::NoIcon,
                    title, shown, QMessageBox::Ok, parent);
    box.exec();
}

bool Dialogs::question(QWidget* parent, const QString& title, const QString& text)
{
    if (const auto answer = takeAnswer(text))
        return answer->yes;
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

std::optional<QString> Dialogs::getText(QWidget* parent, const QString& caption, const QString& prompt,
                                        const QString& initial)
{
    if (const auto answer = takeAnswer(prompt)) {
        if (answer->cancelled)
            return std::nullopt;
        return answer->text;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> Dialogs::getOpenFileName(QWidget* parent, const QString& caption,
                                                const QString& filter)
{
    if (const auto answer = takeAnswer(caption)) {
        if (answer->cancelled)
            return std::nullopt;
        return answer->text;
    }
    const QString path = QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void Dialogs::setNextAnswer(std::optional<QString> answer)
{
    hooks().answers.push_back({false, !answer.has_value(), answer.value_or(QString())});
}

void Dialogs::setNextFileName(std::optional<QString> path)
{
    setNextAnswer(std::move(path));
}

void Dialogs::setNextAnswer(bool yes)
{
    hooks().answers.push_back({yes, false, QString()});
}

bool Dialogs::hasPendingAnswers()
{
    return !hooks().answers.empty();
}

QStringList Dialogs::takeShownTexts()
{
    return std::exchange(hooks().shown, {});
}

void Dialogs::setAutoDismissMessages(bool enabled)
{
    hooks().autoDismiss = enabled;
}
