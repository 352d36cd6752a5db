#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class StudentNotes;

// The selected student's notes (成长记录) beside the comment editor. Enter in the line stores a note
// dated today; a note's box marks it as a 亮点, which composition puts into the comment; a
// double-click asks for the note's text at the editor's caret.
class NotesPanel : public QWidget
{
    Q_OBJECT
public:
    NotesPanel(const StudentNotes& notes, QWidget* parent = nullptr);

    // Shows the student's notes; with no student there is nothing to show or add.
    void showStudent(const QString& name);
    // The notes list follows the text size of the main window's lists.
    void setListFont(const QFont& font);

signals:
    void insertRequested(const QString& text);

private:
    void addNote();
    void onItemChanged(QListWidgetItem* item);

    const StudentNotes& m_notes;
    QString m_student;
    QLineEdit* m_input = nullptr;
    QListWidget* m_list = nullptr;
};
