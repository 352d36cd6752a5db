#pragma once

#include "store/library/Category.h"
#include "store/library/SentenceUsage.h"
#include "store/record/SchoolStage.h"

#include <QWidget>

#include <array>

class ClassFolder;
class LibraryEditing;
class LibrarySearchBox;
class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QTabWidget;

// The eight sentence libraries of the class's stage, one tab each, with the search row above them and
// the stage box beside the tabs. The library menu edits a library in place. A sentence the teacher
// picks is offered to the comment (`sentenceChosen`); each sentence is marked with its uses in the
// class's comments, which the window passes on as they change.
class LibraryPane : public QWidget
{
    Q_OBJECT
public:
    LibraryPane(ClassFolder& folder, QWidget* parent = nullptr);

    // Loads the stage's libraries into the lists and says what is wrong with them: a file that cannot
    // be read or written back, a library too short to generate from, lines moved since the last start.
    void loadLibraries();
    // Takes over a library file changed in another program, asking first when it was changed here too.
    void reconcileLibrariesWithDisk();

    void showStage(SchoolStage stage);
    // Shows the library tab and goes into its list.
    void showLibraryTab(int index);
    // Focuses the search box with its text selected.
    void startSearch();
    void setListFont(const QFont& font);
    // Commands of the window that the library menu lists at its end.
    void addMenuCommands(const QList<QAction*>& commands);
    // The search box, the settings button and the tabs, in the window's Tab order.
    QList<QWidget*> focusChain() const;

    // The whole class's stored comments, in roster order; the shown library's marks follow.
    void setComments(const QStringList& students, const QStringList& comments);
    // One student's comment as it is stored now; the marks follow at the next `updateUsageMarks`.
    void setComment(const QString& student, const QString& comment);
    // Marks the shown library's sentences with their uses in the class.
    void updateUsageMarks();

    // The tip of the sentence last selected, over any of the lists.
    QString libraryTip() const { return m_libraryTip; }

signals:
    // The teacher picked the sentence for the comment.
    void sentenceChosen(const QString& text);
    void stageChosen(SchoolStage stage);
    void settingsRequested();
    void keyboardHelpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLibraryTabs();
    QWidget* buildSearchRow();
    void reportUnwritableLibrary(Category category);
    void refreshLibraryList(Category category);
    void onLibrarySentenceSelected(Category category, int row);
    void insertSentence(Category category);
    void openLibraryFile();
    // Focuses the showing list with a shown sentence selected, so that Enter inserts it.
    void enterLibraryList();
    void applySearch();
    QListWidget* libraryList(Category category) const
    {
        return m_libraryLists[static_cast<std::size_t>(indexOf(category))];
    }

    ClassFolder& m_class;
    SentenceUsage m_usage;
    LibrarySearchBox* m_searchBox = nullptr;
    QComboBox* m_stageChoice = nullptr;
    QTabWidget* m_libraryTabs = nullptr;
    std::array<QListWidget*, kCategoryCount> m_libraryLists{};
    QMenu* m_libraryMenu = nullptr;
    LibraryEditing* m_libraryEditing = nullptr;
    Category m_menuCategory = Category::Impression;
    QString m_libraryTip;
    bool m_reconciling = false;
};
