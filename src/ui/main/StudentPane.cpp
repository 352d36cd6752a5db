#include "ui/main/StudentPane.h"

#include "store/folder/ViewSettings.h"
#include "store/record/Comment.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/main/StudentList.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaleGrey(0xFA, 0xFA, 0xFA);
constexpr int kStudentListWidth = 145;
constexpr int kLeastStudentListWidth = 110;

using Palettes::textPalette;

} // namespace

StudentPane::StudentPane(QWidget* parent) : QWidget(parent)
{
    m_studentList = new StudentList(this);
    m_studentList->setObjectName(QStringLiteral("suiListBox2"));
    m_studentList->setUniformItemSizes(true);
    m_studentList->setPalette(textPalette(m_studentList->palette(), kNavy, kPaleGrey));
    connect(m_studentList, &QListWidget::itemSelectionChanged, this, &StudentPane::studentChosen);

    m_writtenCount = new QLabel(this);
    m_writtenCount->setObjectName(QStringLiteral("lblWritten"));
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

void StudentPane::setRoster(const QStringList& names)
{
    m_studentList->clear();
    m_studentList->addItems(names);
}

QStringList StudentPane::roster() const
{
    QStringList names;
    for (int row = 0; row < m_studentList->count(); ++row)
        names.append(m_studentList->item(row)->text());
    return names;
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
    const QList<QListWidgetItem*> selected = m_studentList->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void StudentPane::selectStudent(int row)
{
    m_studentList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void StudentPane::stepStudent(int delta)
{
    const int count = m_studentList->count();
    if (count == 0 || (count == 1 && m_studentList->item(0)->text().isEmpty()))
        return;
    const int current = m_studentList->currentItem() && m_studentList->currentItem()->isSelected()
                            ? m_studentList->currentRow()
                            : (delta > 0 ? -1 : count);
    const int next = std::clamp(current + delta, 0, count - 1);
    if (next != current)
        selectStudent(next);
}

void StudentPane::showCharacterCounts(const QStringList& comments)
{
    for (int row = 0; row < m_studentList->count(); ++row) {
        QListWidgetItem* item = m_studentList->item(row);
        const QString name = item->text();
        const QString& comment = comments[row];
        item->setData(StudentList::kCharacterCountRole,
                      name.isEmpty() ? 0
                                     : Comment::characterCount(
                                           Comment::body(name, Comment::displayText(name, comment))));
    }
    updateWrittenCount();
}

void StudentPane::showTypedComment(const QString& name, const QString& text)
{
    const QList<QListWidgetItem*> selected = m_studentList->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    const bool wasWritten = item->data(StudentList::kCharacterCountRole).toInt() > 0;
    const int count = Comment::characterCount(Comment::body(name, text));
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
        if (item->text().isEmpty())
            continue;
        ++students;
        written += item->data(StudentList::kCharacterCountRole).toInt() > 0 ? 1 : 0;
    }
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
    // A narrow screen may take some of the room.
    m_studentList->setMaximumWidth(
        std::max(kStudentListWidth, ViewSettings::textPixels(kStudentListWidth, textPercent)));
    m_studentList->setMinimumWidth(kLeastStudentListWidth);
}

QList<QWidget*> StudentPane::focusChain() const
{
    return {m_studentList};
}
