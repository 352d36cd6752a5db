/*
 * Opens a file in an outside editor without waiting for it: on Windows always Notepad, elsewhere
 * the first program from a fixed list that is found and starts. When none starts, nothing happens
 * and nothing is reported.
 */
#include "platform/TextEditorLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace TextEditorLauncher {

void open(const QString& path)
{
#ifdef Q_OS_WIN
    QProcess::startDetached(QStringLiteral("notepad.exe"), {path});
#else
    // xdg-open honours the teacher's default application for text files.
    static const QStringList candidates = {
        QStringLiteral("xdg-open"), QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
        QStringLiteral("kate"),     QStringLiteral("mousepad"),          QStringLiteral("pluma"),
        QStringLiteral("xed"),      QStringLiteral("featherpad"),        QStringLiteral("leafpad"),
    };
    // Tried in order; a program missing from PATH, or one that fails to start, moves on to the
    // next, and the first success ends the search.
    for (const QString& program : candidates) {
        const QString executable = QStandardPaths::findExecutable(program);
        if (!executable.isEmpty() && QProcess::startDetached(executable, {path}))
            return;
    }
#endif
}

} // namespace TextEditorLauncher
