/*
 * Holds a StudentList above a label that counts written comments, and keeps m_students parallel to
 * the list, so row i always stands for m_students[i]. setRoster fills both together;
 * showCharacterCounts and showTypedComment write each row's 字数 into kCharacterCountRole and
 * refresh the count line from those values. The list's maximum width follows the parent window:
 * the event filter installed by the constructor calls fitWidth on every resize of the parent,
 * between the width that setListFont derived and twice it. Note and length-target changes are
 * passed straight through to the list.
 */
#include "ui/main/StudentPane.h"

#include "store/folder/ViewSettings.h"
#include "store/record/Comment.h"
#include "store/record/Roster.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/main/StudentList.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaleGrey(0xFA, 0xFA, 0xFA);
constexpr int kStudentListWidth = 145;
constexpr int kLeastStudentListWidth = 110;

using Palettes::textPalette;

} // namespace

// The resize filter is installed only on a parent given here; a pane given its parent later is not
// watched.
StudentPane::StudentPane(QWidget* parent) : QWidget(parent)
{
    // The list grows with the window around it.
    if (parent)
        parent->installEventFilter(this);
    m_studentList = new StudentList(this);
    m_studentList->setObjectName(QStringLiteral("suiListBox2"));
    m_studentList->setUniformItemSizes(true);
    m_studentList->setPalette(textPalette(m_studentList->palette(), kNavy, kPaleGrey));
    // Every selection change, including one to no selection, reaches the window as studentChosen.
    connect(m_studentList, &QListWidget::itemSelectionChanged, this, &StudentPane::studentChosen);

    m_writtenCount = new QLabel(this);
    m_writtenCount->setObjectName(QStringLiteral("lblWritten"));
    // A fixed 20 px height keeps the count line from taking room the list could use.
    m_writtenCount->setFixedHeight(20);
    m_writtenCount->setAlignment(Qt::AlignCenter);
    m_writtenCount->setFont(Fonts::font(Fonts::kSong, 13));
    m_writtenCount->setPalette(textPalette(m_writtenCount->palette(), QColor(0x50, 0x50, 0x50)));
    // The line of how many comments are written takes the list's last rows.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_studentList, 1);
    layout->addWidget(m_writtenCount);
}

void StudentPane::setRoster(const Students& students)
{
    m_students = students;
    m_studentList->clear();
    // The loop expects listLabels to return one label per student in roster order, so
    // students[row] belongs to the item in that row.
    m_studentList->addItems(Roster::listLabels(students));
    for (int row = 0; row < m_studentList->count(); ++row)
        m_studentList->item(row)->setData(StudentList::kEntryRole, students[row].name);
}

QStringList StudentPane::roster() const
{
    return Roster::entries(m_students);
}

int StudentPane::rowCount() const
{
    return m_studentList->count();
}

int StudentPane::currentRow() const
{
    return m_studentList->currentRow();
}

QString StudentPane::currentStudent() const
{
    return currentStudentDetails().name;
}

Student StudentPane::currentStudentDetails() const
{
    const QList<QListWidgetItem*> selected = m_studentList->selectedItems();
    // value() gives a default Student when the row has no student, so a missing row yields nobody
    // rather than failing.
    return selected.isEmpty() ? Student() : m_students.value(m_studentList->row(selected.first()));
}

void StudentPane::selectStudent(int row)
{
    m_studentList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void StudentPane::stepStudent(int delta)
{
    const int count = m_studentList->count();
    // A list whose one row has empty text counts as empty, so there is nothing to step to.
    if (count == 0 || (count == 1 && m_studentList->item(0)->text().isEmpty()))
        return;
    // With nobody selected the step starts beyond an end: -1 going forward, so +1 lands on row 0,
    // or count going back, so with 5 rows -1 lands on row 4.
    const int current = m_studentList->currentItem() && m_studentList->currentItem()->isSelected()
                            ? m_studentList->currentRow()
                            : (delta > 0 ? -1 : count);
    // Clamping stops at the ends; when next equals current the step is already at an end, so
    // nothing is reselected and studentChosen is not sent again.
    const int next = std::clamp(current + delta, 0, count - 1);
    if (next != current)
        selectStudent(next);
}

void StudentPane::showCharacterCounts(const QStringList& comments)
{
    for (int row = 0; row < m_studentList->count(); ++row) {
        const Student& student = m_students[row];
        const QString name = student.shownName();
        // A row whose student has no name counts 0; otherwise the count is of the comment's body
        // after the shown name. comments must hold one entry per row.
        m_studentList->item(row)->setData(
            StudentList::kCharacterCountRole,
            student.name.isEmpty()
                ? 0
                : Comment::characterCount(Comment::body(name, Comment::displayText(name, comments[row]))));
    }
    updateWrittenCount();
}

void StudentPane::showTypedComment(const QString& text)
{
    const QList<QListWidgetItem*> selected = m_studentList->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    // Whether the row counted as written before the new 字数 replaces it.
    const bool wasWritten = item->data(StudentList::kCharacterCountRole).toInt() > 0;
    const int count = Comment::characterCount(Comment::body(currentStudentDetails().shownName(), text));
    item->setData(StudentList::kCharacterCountRole, count);
    // The class is counted again only when this comment starts or stops counting.
    if (wasWritten != (count > 0))
        updateWrittenCount();
}

void StudentPane::updateWrittenCount()
{
    int students = 0;
    int written = 0;
    for (int row = 0; row < m_studentList->count(); ++row) {
        const QListWidgetItem* item = m_studentList->item(row);
        // Rows with empty text are not students and count in neither number.
        if (item->text().isEmpty())
            continue;
        ++students;
        written += item->data(StudentList::kCharacterCountRole).toInt() > 0 ? 1 : 0;
    }
    // For example 28 written out of 40 named rows shows "已写 28/40 人".
    m_writtenCount->setText(QStringLiteral("已写 %1/%2 人").arg(written).arg(students));
}

void StudentPane::setNoteCounts(const QHash<QString, int>& countsByName)
{
    m_studentList->setNoteCounts(countsByName);
}

void StudentPane::setLengthTarget(LengthRange target)
{
    m_studentList->setLengthTarget(target);
}

void StudentPane::setListFont(const QFont& font, int textPercent)
{
    m_studentList->setFont(font);
    // The designed width at the smallest window, up to twice that as the window grows; a narrow screen
    // may take some of the room.
    m_listWidth = std::max(kStudentListWidth, ViewSettings::textPixels(kStudentListWidth, textPercent));
    // The minimum of 110 px lets the layout squeeze the list below its designed width when space
    // is short.
    m_studentList->setMinimumWidth(kLeastStudentListWidth);
    fitWidth();
}

void StudentPane::fitWidth()
{
    // The list may take a fifth of the parent's width, held between m_listWidth and twice it: a
    // 1000 px window with m_listWidth 145 gives clamp(200, 145, 290) = 200, and a 500 px window
    // gives 145. Before setListFont has run, m_listWidth is 0 and the clamp gives 0.
    const int share = parentWidget() ? parentWidget()->width() / 5 : 0;
    m_studentList->setMaximumWidth(std::clamp(share, m_listWidth, 2 * m_listWidth));
}

bool StudentPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitWidth();
    // The event is only observed, never consumed, so the parent still handles its resize.
    return QWidget::eventFilter(watched, event);
}

QList<QWidget*> StudentPane::focusChain() const
{
    return {m_studentList};
}
