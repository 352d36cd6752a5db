#include "ui/main/NotesPanel.h"

#include "store/record/StudentNotes.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

NotesPanel::NotesPanel(const StudentNotes& notes, QWidget* parent) : QWidget(parent), m_notes(notes)
{
    setObjectName(QStringLiteral("pnlNotes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    auto* caption = new QLabel(QStringLiteral("成长记录（勾选的是亮点）"), this);
    caption->setFont(Fonts::font(Fonts::kHei, 12));
    caption->setWordWrap(true); // two lines where a narrow screen makes the panel narrow
    caption->setPalette(Palettes::textPalette(caption->palette(), QColor(0x00, 0x00, 0x80)));
    layout->addWidget(caption);

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("edtNote"));
    m_input->setPlaceholderText(QStringLiteral("记一笔，回车保存"));
    m_input->setToolTip(QStringLiteral("例如：你当上了数学课代表，作业收发及时"));
    layout->addWidget(m_input);
    connect(m_input, &QLineEdit::returnPressed, this, &NotesPanel::addNote);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstNotes"));
    m_list->setWordWrap(true);
    m_list->setToolTip(QStringLiteral("勾选：作为亮点写进自动生成的评语；双击：插入到评语光标处"));
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemChanged, this, &NotesPanel::onItemChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit insertRequested(item->data(Qt::UserRole).toString()); });
}

void NotesPanel::showStudent(const QString& name)
{
    m_student = name;
    m_input->setEnabled(!name.isEmpty());
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    if (name.isEmpty())
        return;
    for (const Note& note : m_notes.notesOf(name)) {
        const QString date = note.date.isValid() ? note.date.toString(QStringLiteral("M月d日 ")) : QString();
        auto* item = new QListWidgetItem(date + note.text, m_list);
        item->setData(Qt::UserRole, note.text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(note.highlight ? Qt::Checked : Qt::Unchecked);
    }
}

void NotesPanel::setListFont(const QFont& font)
{
    m_list->setFont(font);
}

void NotesPanel::addNote()
{
    if (m_student.isEmpty() || m_input->text().trimmed().isEmpty())
        return;
    const bool added = UiGuard::run(this, [this] {
        m_notes.add(m_student, {QDate::currentDate(), m_input->text(), false});
    });
    if (!added)
        return;
    m_input->clear();
    showStudent(m_student);
    m_list->scrollToBottom();
}

void NotesPanel::onItemChanged(QListWidgetItem* item)
{
    const int row = m_list->row(item);
    const bool highlight = item->checkState() == Qt::Checked;
    if (!UiGuard::run(this, [&] { m_notes.setHighlight(m_student, row, highlight); }))
        showStudent(m_student);
}
