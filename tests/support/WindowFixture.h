#pragma once

#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A program directory in a temporary folder with eight numbered libraries ("印象0。" … of the
// lengths composition needs), the template database of the fixture templates in docgen/templates,
// an optional record file, and the real main window on it, started in an empty working directory.
// Message boxes are recorded and dismissed, so no test blocks on one.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString programDir() const { return m_dir.path(); }
    QString workingDir() const { return m_workingDir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString recordPath() const { return filePath(QStringLiteral("dezod.ini")); }

    // Writes dezod.ini from text (stored as GB18030 with CR LF as given).
    void writeRecord(const QString& text) const;
    QString recordValue(const QString& section, const QString& key) const;

    MainWindow& start();
    // Closes the window as at shut-down and starts a new one on the same folder.
    MainWindow& restart();
    MainWindow& window() { return *m_window; }

    template <typename T> T* find(const QString& objectName) const
    {
        T* widget = m_window->findChild<T*>(objectName);
        EXPECT_NE(widget, nullptr) << "no widget named " << objectName.toStdString();
        return widget;
    }

    // Input as a teacher makes it: real mouse events on the widget.
    static void click(QWidget* widget);
    void clickButton(const QString& objectName) { click(find<QAbstractButton>(objectName)); }
    static void clickTab(QTabWidget* tabs, int index);
    static void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {});

    // A list's rows, and the rows selected in it, in list order.
    static QStringList rowTexts(const QListWidget* list);
    static QStringList selectedRowTexts(const QListWidget* list);

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_workingDir;
    QString m_previousWorkingDir;
    std::unique_ptr<MainWindow> m_window;
};
