#include "ui/common/UiGuard.h"

#include "store/VelmoraError.h"
#include "ui/common/Dialogs.h"

#include <QCoreApplication>

namespace UiGuard {

QString errorText(const QString& message)
{
    if (message.isEmpty() || message.back() <= u'.')
        return message;
    const QChar last = message.back();
    // A Chinese sentence takes the Chinese full stop, and none after its own final punctuation.
    if (QStringView(u"。！？…").contains(last))
        return message;
    return message + (last.unicode() >= 0x2000 ? QChar(u'。') : QChar(u'.'));
}

void showError(QWidget* parent, const QString& message)
{
    Dialogs::message(parent, QCoreApplication::applicationName(), errorText(message), Dialogs::Icon::Stop);
}

bool run(QWidget* parent, const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const VelmoraError& error) {
        showError(parent, error.message());
    } catch (const std::exception& error) {
        showError(parent, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace UiGuard
