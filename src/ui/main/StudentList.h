#pragma once

#include "store/record/SchoolStage.h"
#include "ui/common/SelectionKeepingList.h"

#include <QElapsedTimer>
#include <QHash>

// The main window's student list: each row shows the name, and whether the student's comment is
// written with its 字数 in grey, in red when the 字数 lies outside the stage's length target; a student
// with notes (成长记录) has their number in a small badge before it. A long name ends in "…" before
// the marks rather than running under them, and shows whole as the row's tooltip. Typing the start of
// a name, or its pinyin initials ("wh" for 王浩), selects the first student that matches.
class StudentList : public SelectionKeepingList
{
    Q_OBJECT
public:
    // The 字数 of a row's comment; 0 when nothing is written yet.
    static constexpr int kCharacterCountRole = Qt::UserRole + 1;
    // How many notes the row's student has.
    static constexpr int kNoteCountRole = Qt::UserRole + 2;
    // The row's roster entry, which the text shows as the student's name.
    static constexpr int kEntryRole = Qt::UserRole + 3;

    explicit StudentList(QWidget* parent = nullptr);

    // A written comment whose 字数 lies outside the target shows its count in red.
    void setLengthTarget(LengthRange target);
    LengthRange lengthTarget() const { return m_lengthTarget; }
    bool isOutsideTarget(int row) const;

    // Each row's note count from the counts keyed by NameList::foldName, with one repaint.
    void setNoteCounts(const QHash<QString, int>& countsByName);
    int noteCount(int row) const;

    void keyboardSearch(const QString& search) override;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    LengthRange m_lengthTarget;
    QString m_typed;
    QElapsedTimer m_sinceTyped;
};
