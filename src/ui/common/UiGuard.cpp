#include "ui/common/UiGuard.h"

#include "store/VelmoraError.h"
#include "ui/common/Dialogs.h"

#include <QCoreApplication>

#include <new>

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
    } catch (const std::bad_alloc&) {
        // What was stored before stays stored; the operation that asked for too much did nothing more.
        showError(parent,
                  QStringLiteral("内存不足，这一步没有完成。请关闭其他程序后再试，或换一个较小的文件"));
    } catch (const std::exception& error) {
        // No failure we know of ends here; the library's own words stay for whoever looks into it.
        showError(parent, QStringLiteral("程序出了意外的错误，这一步没有完成（%1）")
                              .arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

} // namespace UiGuard
