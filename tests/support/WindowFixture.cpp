/*
 * Builds a real MainWindow on a temporary program directory and drives it as a user would. SetUp
 * fills the directory with one numbered library per category and a template database and switches
 * to an empty working directory; start and restart build the window; TearDown destroys it,
 * restores the working directory and checks that every queued dialog answer was used. The click
 * helpers send real mouse presses at the centre of a widget, a tab or a row.
 */
#include "WindowFixture.h"

#include "TestSupport.h"

#include "TemplateSource.h"

#include <QDir>

#include "store/library/Category.h"
#include "store/record/RecordFile.h"
#include "ui/common/Dialogs.h"

#include <QTabBar>
#include <QTest>

void WindowFixture::SetUp()
{
    Dialogs::setAutoDismissMessages(true);
    Dialogs::takeShownTexts();
    // Each library holds exactly the count its category requires, tagged with its tab caption.
    for (const Category category : kAllCategories) {
        const CategoryInfo& info = categoryInfo(category);
        TestSupport::writeFile(filePath(info.fileName),
                               TestSupport::numberedLibrary(info.tabCaption, info.requiredCount));
    }
    // Started elsewhere, Velmora finds only the program directory's template database.
    m_previousWorkingDir = QDir::currentPath();
    // The former directory is kept for TearDown; the database path is absolute, so writing it
    // after the switch is unaffected.
    QDir::setCurrent(m_workingDir.path());
    TemplateSource::writeDatabase(filePath(QStringLiteral("piyu.dat")),
                                  TemplateSource::readDirectory(QStringLiteral(VELMORA_FIXTURE_TEMPLATES)));
}

void WindowFixture::TearDown()
{
    // The window is destroyed while the temporary working directory is still current.
    m_window.reset();
    QDir::setCurrent(m_previousWorkingDir);
    EXPECT_FALSE(Dialogs::hasPendingAnswers()) << "a queued answer was never asked for";
    // Calls message until no answer is pending, so none can leak into the next test.
    while (Dialogs::hasPendingAnswers())
        Dialogs::message(nullptr, QString(), QString(), Dialogs::Icon::None);
}

void WindowFixture::click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void WindowFixture::clickTab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

void WindowFixture::clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

QStringList WindowFixture::rowTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

QStringList WindowFixture::selectedRowTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            texts.append(list->item(row)->text());
    }
    return texts;
}

void WindowFixture::writeRecord(const QString& text) const
{
    TestSupport::writeFile(recordPath(), TestSupport::gbk(text));
}

QString WindowFixture::recordValue(const QString& section, const QString& key) const
{
    return RecordFile(recordPath()).read(section, key);
}

MainWindow& WindowFixture::start()
{
    m_window = std::make_unique<MainWindow>(programDir(), programDir());
    return *m_window;
}

MainWindow& WindowFixture::restart()
{
    // Destroying the old window first lets its shut-down finish before the new one is built; start
    // alone would construct the new window while the old one still exists.
    m_window.reset();
    return start();
}
