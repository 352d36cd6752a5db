#pragma once

#include "store/record/Student.h"
#include "store/record/StudentNotes.h"

class ClassFolder;

#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;

// The selected student's notes (成长记录) beside the comment editor, under a caption naming the student.
// Enter in the line stores a note dated today; a note's box marks it as a 亮点, which composition puts
// into the comment, and "标为待改进" in its menu as a concern, which composition says gently; a marked
// note that cannot go into a comment as written (他/她, a rank) is named in a line under the list; a
// double-click asks for the note's text at the editor's caret. The right-click menu
// corrects a note: "修改…" (text and date), "删除" (also the Delete key) with "撤销删除" (also Ctrl+Z in the
// list), and "移到其他学生…" for a note typed for the wrong student. A notes file that cannot be read
// cleanly is named once per state of the file, when its notes are shown; one changed in another program is
// shown anew when the teacher comes back to the window.
class NotesPanel : public QWidget
{
    Q_OBJECT
public:
    // Shows the notes afresh when the file changed since they were shown (another window, another program).
    void refresh();
    NotesPanel(ClassFolder& classFolder, QWidget* parent = nullptr);

    // Shows the student's notes; with no student there is nothing to show or add.
    void showStudent(const Student& student);
    // The class's students, among whom "移到其他学生…" chooses; the main window tells the roster it shows.
    void setRoster(const Students& students);
    // The notes list follows the text size of the main window's lists.
    void setListFont(const QFont& font);

signals:
    void insertRequested(const QString& text);
    // These students' notes were added, corrected, moved, deleted or brought back.
    void notesChanged(const QStringList& names);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Coming back to the window, the notes file may have been edited in another program.
    bool event(QEvent* event) override;

private:
    // The notes of the student under the entry `name`, read afresh.
    void showStudent(const QString& name);
    // Shows the notes again when the file changed elsewhere, and then says so with `notesChanged`
    // (naming nobody: anyone's may have changed).
    void addNote();
    void onItemChanged(QListWidgetItem* item);
    void showMenu(const QPoint& pos);
    // The note the commands act on: the selected row, when the file still holds that note there.
    std::optional<int> chosenRow();
    void editNote();
    void toggleConcern();
    void deleteNote();
    void moveNote();
    void undoDelete();
    void showCaption();
    // The line under the list: what keeps a marked note of the student out of the comment.
    void showHint();
    // Runs a change of the file; afterwards the list shows the file and the students' marks follow.
    bool change(const QStringList& students, const std::function<void()>& operation);

    struct Deletion
    {
        QString student;
        int index = 0;
        Note note;
    };
    std::optional<Deletion> lastDeletionOfShownStudent() const;

    ClassFolder& m_class;
    const StudentNotes& m_notes;
    // While a change of this panel is being stored: the class's signal about it is this panel's own.
    bool m_changing = false;
    QString m_student;
    QList<Note> m_shown;                   // the notes as the list shows them, row by row
    QString m_shownName;                   // the name the student is shown by
    QStringList m_roster;                  // the entries
    QStringList m_rosterLabels;            // as the lists show them
    QList<Deletion> m_deletions;           // this session's deletions, the newest last
    std::optional<size_t> m_shownState;    // the file state the list shows
    std::optional<size_t> m_reportedState; // the file state whose problem was last reported
    QLabel* m_caption = nullptr;
    QLineEdit* m_input = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_hint = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_concern = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_move = nullptr;
    QAction* m_undo = nullptr;
};
