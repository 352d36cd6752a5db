/*
 * Shows one student's notes and lets the teacher add, mark, correct, delete, restore and move
 * them. showStudent reads the notes afresh, fills the list and keeps a row-by-row copy in m_shown,
 * and remembers the file state it showed. Each command first passes through chosenRow, which
 * checks that the file still holds the shown note at that row. Then change runs the ClassFolder
 * operation under UiGuard with m_changing set, rebuilds the list and emits notesChanged. refresh
 * compares the file state with the one shown, so notes edited elsewhere reappear when the window
 * is activated.
 */
#include "ui/main/NotesPanel.h"

#include "engine/ClassFolder.h"
#include "engine/NoteWording.h"

#include "store/record/NameList.h"
#include "store/record/Roster.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// Stands alone when no student is shown, and otherwise follows the student's name as a suffix.
const QString kCaption = QStringLiteral("成长记录");

// "修改…": a note's date (or none, as for a line typed into the file without one) and its text.
class NoteDialog : public QDialog
{
public:
    // The date editor starts at the note's date, or at today when the note has none. It stays
    // enabled only while the box is ticked, and OK follows the trimmed text as it is edited.
    NoteDialog(const QString& student, const Note& note, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("dlgNote"));
        setWindowTitle(QStringLiteral("修改成长记录 - %1").arg(student));
        m_dated = new QCheckBox(QStringLiteral("日期："), this);
        m_dated->setObjectName(QStringLiteral("chkNoteDated"));
        m_dated->setChecked(note.date.isValid());
        m_date = new QDateEdit(note.date.isValid() ? note.date : QDate::currentDate(), this);
        m_date->setObjectName(QStringLiteral("dteNoteDate"));
        m_date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        m_date->setCalendarPopup(true);
        m_date->setEnabled(note.date.isValid());
        connect(m_dated, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
        m_text = new QLineEdit(note.text, this);
        m_text->setObjectName(QStringLiteral("edtNoteText"));
        // Wide enough for about 24 wide characters, measured in the line's own font.
        m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(QStringLiteral("你")) * 24);

        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("btnNoteOk"));
        ok->setDefault(true);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("btnNoteCancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // A note holds words: an empty one cannot be stored.
        connect(m_text, &QLineEdit::textChanged, ok,
                [ok](const QString& text) { ok->setEnabled(!text.trimmed().isEmpty()); });

        // The box names the date's row: without its tick the note has no date.
        auto* form = new QFormLayout;
        form->addRow(m_dated, m_date);
        form->addRow(QStringLiteral("内容："), m_text);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
        m_text->setFocus();
    }

    // The note as corrected, with the marks of `old`.
    Note note(const Note& old) const
    {
        // An unticked box gives an invalid QDate, meaning no date; highlight and concern come from
        // `old`, so this dialog never changes a note's marks.
        return {m_dated->isChecked() ? m_date->date() : QDate(), m_text->text(), old.highlight, old.concern};
    }

private:
    QCheckBox* m_dated = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_text = nullptr;
};

} // namespace

// m_notes refers to the folder's notes and is read afresh at every showStudent and refresh.
NotesPanel::NotesPanel(ClassFolder& classFolder, QWidget* parent)
    : QWidget(parent), m_class(classFolder), m_notes(classFolder.notes())
{
    setObjectName(QStringLiteral("pnlNotes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    // One line naming the student, the name shortened when the panel is narrow: the layout does not
    // move from student to student.
    m_caption = new QLabel(kCaption, this);
    m_caption->setObjectName(QStringLiteral("lblNotesCaption"));
    m_caption->setFont(Fonts::font(Fonts::kHei, 12));
    // With an Ignored width the caption never widens the panel; showCaption elides the name to fit
    // instead.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption->setPalette(Palettes::textPalette(m_caption->palette(), QColor(0x00, 0x00, 0x80)));
    layout->addWidget(m_caption);

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("edtNote"));
    m_input->setPlaceholderText(QStringLiteral("记一笔，回车保存"));
    m_input->setToolTip(QStringLiteral("例如：你当上了数学课代表，作业收发及时"));
    layout->addWidget(m_input);
    connect(m_input, &QLineEdit::returnPressed, this, &NotesPanel::addNote);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstNotes"));
    m_list->setWordWrap(true);
    m_list->setToolTip(QStringLiteral("勾选：作为亮点写进自动生成的评语；右键“标为待改进”：委婉地写进评语；"
                                      "双击：插入到评语光标处；右键：修改、删除或移到其他学生"));
    layout->addWidget(m_list, 1);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblNoteHint"));
    m_hint->setWordWrap(true);
    m_hint->setPalette(Palettes::textPalette(m_hint->palette(), QColor(0xB0, 0x30, 0x00)));
    m_hint->hide();
    layout->addWidget(m_hint);
    connect(m_list, &QListWidget::itemChanged, this, &NotesPanel::onItemChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit insertRequested(item->data(Qt::UserRole).toString()); });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmNotes"));
    // Each menu command gets an object name and a slot; the returned action is kept so showMenu
    // can enable or check it.
    const auto command = [this](const char* name, const QString& caption, void (NotesPanel::*slot)()) {
        QAction* action = m_menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_edit = command("actEditNote", QStringLiteral("修改…"), &NotesPanel::editNote);
    m_concern = command("actNoteConcern", QStringLiteral("标为待改进"), &NotesPanel::toggleConcern);
    m_concern->setCheckable(true);
    m_delete = command("actDeleteNote", QStringLiteral("删除"), &NotesPanel::deleteNote);
    m_move = command("actMoveNote", QStringLiteral("移到其他学生…"), &NotesPanel::moveNote);
    m_menu->addSeparator();
    m_undo = command("actUndoDeleteNote", QStringLiteral("撤销删除"), &NotesPanel::undoDelete);
    // The keys work in the list, and the menu shows them; the editor's Ctrl+Z stays the editor's.
    m_delete->setShortcut(QKeySequence::Delete);
    m_undo->setShortcut(QKeySequence::Undo);
    // With WidgetShortcut these keys fire only while the list has the focus, so Ctrl+Z in the
    // comment editor is never taken by the list.
    for (QAction* action : {m_delete, m_undo}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        m_list->addAction(action);
    }
    // The menu disables what does not apply where it opened; the keys work whenever the list has the focus.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : m_menu->actions())
            action->setEnabled(true);
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &NotesPanel::showMenu);
}

void NotesPanel::showStudent(const Student& student)
{
    // The shown name goes into the caption and the dialog title; the entry `name` is what the file
    // is looked up by.
    m_shownName = student.shownName();
    showStudent(student.name);
}

void NotesPanel::showStudent(const QString& name)
{
    m_student = name;
    m_input->setEnabled(!name.isEmpty());
    showCaption();
    // Without the blocker, setting each item's check state would emit itemChanged, and
    // onItemChanged would write highlights back to the file.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_shown.clear();
    const StudentNotes::Reading reading = m_notes.read();
    // refresh compares this key with the file's current key to decide whether the list is stale.
    m_shownState = reading.contentsKey;
    if (name.isEmpty()) {
        showHint();
        return;
    }
    m_shown = reading.notesOf(name);
    for (const Note& note : m_shown) {
        // A dated concern reads, for example, "3月5日 待改进：…". UserRole keeps only the bare text, so
        // a double-click inserts no date or mark.
        const QString date = note.date.isValid() ? note.date.toString(QStringLiteral("M月d日 ")) : QString();
        const QString mark = note.concern ? QStringLiteral("待改进：") : QString();
        auto* item = new QListWidgetItem(date + mark + note.text, m_list);
        item->setData(Qt::UserRole, note.text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(note.highlight ? Qt::Checked : Qt::Unchecked);
        if (note.concern)
            item->setForeground(QColor(0xB0, 0x30, 0x00));
    }
    showHint();
    // Said once for each state of the file, not at every student chosen.
    if (!reading.problem.isEmpty() && m_reportedState != reading.contentsKey) {
        m_reportedState = reading.contentsKey;
        UiGuard::showError(this, reading.problem);
    }
}

void NotesPanel::refresh()
{
    // Skipped while this panel is storing a change, because change itself redraws the list and
    // emits notesChanged.
    if (m_changing || m_notes.read().contentsKey == m_shownState)
        return;
    showStudent(m_student);
    emit notesChanged({});
}

void NotesPanel::setRoster(const Students& students)
{
    // The two lists are parallel: label i shows entry i, which moveNote relies on to map a chosen
    // label back to its entry.
    m_roster = Roster::entries(students);
    m_rosterLabels = Roster::listLabels(students);
}

void NotesPanel::setListFont(const QFont& font)
{
    m_list->setFont(font);
}

void NotesPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showCaption();
}

bool NotesPanel::event(QEvent* event)
{
    // The window passes its activation on to its widgets.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

void NotesPanel::showHint()
{
    QString hint;
    for (const Note& note : m_shown) {
        // The line names the first marked note, in row order, whose wording gives a non-empty
        // hint; later marked notes are looked at only until one does.
        if ((note.highlight || note.concern) && hint.isEmpty())
            hint = NoteWording::hint(NoteWording::problemOf(note.text, m_student), note.concern);
    }
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void NotesPanel::showCaption()
{
    if (m_student.isEmpty()) {
        m_caption->setText(kCaption);
        m_caption->setToolTip(QString());
        return;
    }
    const QString suffix = QStringLiteral(" 的") + kCaption;
    const QFontMetrics metrics(m_caption->font());
    // The room for the name is the caption width less the suffix, floored at 0. For example, a
    // 60-pixel caption and an 80-pixel suffix leave 0, the elided name is empty, and the caption
    // shows the name's first character, then "…", then the suffix.
    const QString name = metrics.elidedText(
        m_shownName, Qt::ElideRight, std::max(0, m_caption->width() - metrics.horizontalAdvance(suffix)));
    m_caption->setText((name.isEmpty() ? m_shownName.left(1) + QStringLiteral("…") : name) + suffix);
    m_caption->setToolTip(m_shownName + suffix);
}

bool NotesPanel::change(const QStringList& students, const std::function<void()>& operation)
{
    // The current row is kept so it can be restored after the rebuild, clamped to the new last
    // row. For example, deleting row 4 of 5 leaves row 3 current.
    const int row = m_list->currentRow();
    const bool done = UiGuard::run(this, [&] {
        // m_changing is set only for the operation and is reset on leaving the scope, also when
        // the operation throws.
        const QScopedValueRollback changing(m_changing, true);
        operation();
    });
    // Whether done or refused, the list shows what the file holds now.
    showStudent(m_student);
    if (row >= 0 && m_list->count() > 0)
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    if (done)
        emit notesChanged(students);
    return done;
}

void NotesPanel::addNote()
{
    if (m_student.isEmpty() || m_input->text().trimmed().isEmpty())
        return;
    // The text is stored as typed, not trimmed; the date is today and the note is not a highlight.
    const Note note{QDate::currentDate(), m_input->text(), false};
    // The input is cleared only when the note was stored, so a failed save leaves the teacher's
    // text in place.
    if (!change({m_student}, [&] { m_class.addNote(m_student, note); }))
        return;
    m_input->clear();
    m_list->scrollToBottom();
}

void NotesPanel::onItemChanged(QListWidgetItem* item)
{
    const int row = m_list->row(item);
    const bool highlight = item->checkState() == Qt::Checked;
    if (!UiGuard::run(this, [&] {
            const QScopedValueRollback changing(m_changing, true);
            m_class.setNoteHighlight(m_student, row, highlight);
        })) {
        // On failure the rebuilt list puts the box back to what the file holds.
        showStudent(m_student);
        return;
    }
    // A 亮点 is no concern: a ticked concern loses its mark, which the list then shows.
    if (row < m_shown.size() && m_shown[row].concern && highlight)
        showStudent(m_student);
    else if (row < m_shown.size())
        m_shown[row].highlight = highlight;
    showHint();
    emit notesChanged({m_student});
}

std::optional<int> NotesPanel::chosenRow()
{
    const int row = m_list->currentRow();
    // A selected row is required, not only a current one: after a right-click on empty space the
    // selection is cleared, so commands and keys do nothing.
    if (m_student.isEmpty() || row < 0 || row >= m_shown.size() || !m_list->item(row)->isSelected())
        return std::nullopt;
    // The file may have been edited elsewhere since the list was filled: a command never acts on
    // another note than the one the teacher sees.
    if (m_notes.notesOf(m_student).value(row) != m_shown[row]) {
        showStudent(m_student);
        UiGuard::showError(this,
                           QStringLiteral("成长记录文件已在其他程序中修改，列表已重新显示，请再选一次"));
        return std::nullopt;
    }
    return row;
}

void NotesPanel::showMenu(const QPoint& pos)
{
    // Right-clicking a note selects it, so the command chosen acts on the note under the cursor.
    if (QListWidgetItem* item = m_list->itemAt(pos))
        m_list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    else
        m_list->clearSelection();
    const bool onNote = m_list->itemAt(pos) != nullptr;
    m_edit->setEnabled(onNote);
    m_concern->setEnabled(onNote);
    // Guarded by onNote: with no item under the cursor the row is not a list row.
    const int row = m_list->row(m_list->itemAt(pos));
    m_concern->setChecked(onNote && row >= 0 && row < m_shown.size() && m_shown[row].concern);
    m_delete->setEnabled(onNote);
    // Moving needs at least one non-empty roster entry that is not the shown student.
    m_move->setEnabled(onNote && std::any_of(m_roster.begin(), m_roster.end(), [this](const QString& name) {
                           return !name.isEmpty() && !NameList::sameName(name, m_student);
                       }));
    m_undo->setEnabled(lastDeletionOfShownStudent().has_value());
    m_menu->popup(m_list->viewport()->mapToGlobal(pos));
}

void NotesPanel::editNote()
{
    const std::optional<int> row = chosenRow();
    if (!row)
        return;
    // Kept by value, so the edited note takes its highlight and concern marks from the note as it
    // was shown.
    const Note old = m_shown[*row];
    NoteDialog dialog(m_shownName, old, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Note edited = dialog.note(old);
    change({m_student}, [&] { m_class.editNote(m_student, *row, edited); });
}

void NotesPanel::toggleConcern()
{
    const std::optional<int> row = chosenRow();
    if (!row)
        return;
    // The toggle is relative to the mark the list shows, which chosenRow has just confirmed
    // matches the file.
    const bool concern = !m_shown[*row].concern;
    change({m_student}, [&] { m_class.setNoteConcern(m_student, *row, concern); });
}

void NotesPanel::deleteNote()
{
    const std::optional<int> row = chosenRow();
    if (!row)
        return;
    // The student, index and note are taken before removal; the deletion is remembered only when
    // the removal was stored.
    const Deletion deletion{m_student, *row, m_shown[*row]};
    if (change({m_student}, [&] { m_class.removeNote(m_student, *row); }))
        m_deletions.append(deletion);
}

std::optional<NotesPanel::Deletion> NotesPanel::lastDeletionOfShownStudent() const
{
    // Searches from the newest, so undo restores this student's most recent deletion first.
    for (auto it = m_deletions.crbegin(); it != m_deletions.crend(); ++it) {
        if (!m_student.isEmpty() && NameList::sameName(it->student, m_student))
            return *it;
    }
    return std::nullopt;
}

void NotesPanel::undoDelete()
{
    const std::optional<Deletion> deletion = lastDeletionOfShownStudent();
    if (!deletion)
        return;
    // The note goes back at the index it had when deleted, and the Deletion is dropped only after
    // the restore was stored.
    if (!change({m_student}, [&] { m_class.restoreNote(m_student, deletion->index, deletion->note); }))
        return;
    // Removes the newest deletion of this student, which is the same one
    // lastDeletionOfShownStudent returned.
    for (qsizetype i = m_deletions.size() - 1; i >= 0; --i) {
        if (NameList::sameName(m_deletions[i].student, m_student)) {
            m_deletions.removeAt(i);
            break;
        }
    }
    if (deletion->index < m_list->count())
        m_list->setCurrentRow(deletion->index);
}

void NotesPanel::moveNote()
{
    const std::optional<int> row = chosenRow();
    if (!row)
        return;
    QStringList others;
    QStringList labels;
    // others and labels are built in step, skipping empty entries and the shown student, so the
    // chosen label's index selects the matching entry.
    for (qsizetype i = 0; i < m_roster.size(); ++i) {
        if (!m_roster[i].isEmpty() && !NameList::sameName(m_roster[i], m_student)) {
            others.append(m_roster[i]);
            labels.append(m_rosterLabels[i]);
        }
    }
    if (others.isEmpty())
        return;
    const Note note = m_shown[*row];
    const std::optional<int> chosen =
        Dialogs::chooseItem(this, QStringLiteral("移到其他学生"),
                            QStringLiteral("把“%1”移到哪位学生的成长记录中？").arg(note.text), labels);
    if (!chosen)
        return;
    const QString to = others[*chosen];
    // Both students are named in notesChanged, since each one's notes changed.
    change({m_student, to}, [&] { m_class.moveNote(m_student, *row, to); });
}
