#pragma once

#include "store/record/SchoolStage.h"
#include "store/record/Student.h"

#include <QHash>
#include <QWidget>

class QLabel;
class StudentList;

// The class's students, one row each with its 字数 and notes marks, above the line of how many comments
// are written. The window decides what a chosen student shows (`studentChosen`) and tells the pane
// the counts as they change.
class StudentPane : public QWidget
{
    Q_OBJECT
public:
    explicit StudentPane(QWidget* parent = nullptr);

    // The rows replace the list's; no row is left selected. Each row shows the student's name, with the
    // 学号 beside it where two students share the name.
    void setRoster(const Students& students);
    // The roster as the list holds it, one entry per row.
    QStringList roster() const;
    int rowCount() const;
    // The selected row, or -1.
    int currentRow() const;
    // The entry in the selected row, or the empty text when no row (or the empty entry) is selected.
    QString currentStudent() const;
    // The student in the selected row; nobody (an empty entry) when no row is selected.
    Student currentStudentDetails() const;
    void selectStudent(int row);
    // The next or previous student, from the ends when nobody is selected.
    void stepStudent(int delta);

    // Each row's 字数 from the stored comments, in roster order, and the line of how many are written.
    void showCharacterCounts(const QStringList& comments);
    // The selected row's 字数 as its comment is typed.
    void showTypedComment(const QString& text);
    void setNoteCounts(const QHash<QString, int>& countsByName);
    void setLengthTarget(LengthRange target);
    // Larger names keep their room beside each row's 字数 at the window's text size.
    void setListFont(const QFont& font, int textPercent);
    // The list, in the window's Tab order.
    QList<QWidget*> focusChain() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The selection changed: another student, or nobody.
    void studentChosen();

private:
    void updateWrittenCount();
    // The designed width, or a fifth of the window's work area when that is more, up to twice the
    // designed width.
    void fitWidth();

    StudentList* m_studentList = nullptr;
    Students m_students; // one per row
    int m_listWidth = 0; // set with the font
    QLabel* m_writtenCount = nullptr;
};
