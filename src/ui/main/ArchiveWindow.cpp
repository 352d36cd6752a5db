/*
 * A read-only dialog for browsing the term archives that TermArchive lists for the record path. It
 * shows the terms in a combo box, the chosen term's students in a list, and the selected student's
 * comment and notes. reload() fills the combo box and shows the first term. A change of term then
 * runs through showTerm into showStudent, with signals blocked while a list is refilled so each
 * view is rebuilt once. outputTerm builds an output window with the maker it was given and reuses
 * it for as long as the same term is chosen.
 */
#include "ui/main/ArchiveWindow.h"

#include "store/record/Roster.h"
#include "ui/common/UiGuard.h"
#include "ui/main/OutputWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// "2026年10月20日 ★ 运动会800米第二名", as the notes file writes it but with a date a teacher reads.
QString noteLine(const Note& note)
{
    // An invalid date is left out, so an undated note begins with its star or its text.
    QString line;
    if (note.date.isValid())
        line = note.date.toString(QStringLiteral("yyyy年M月d日 "));
    if (note.highlight)
        line += QStringLiteral("★ ");
    return line + note.text;
}

} // namespace

ArchiveWindow::ArchiveWindow(QString recordPath, OutputWindowMaker makeOutputWindow, QWidget* parent)
    : QDialog(parent), m_recordPath(std::move(recordPath)), m_makeOutputWindow(std::move(makeOutputWindow))
{
    setObjectName(QStringLiteral("ArchiveWindow"));
    setWindowTitle(QStringLiteral("往届评语存档（只读）"));
    resize(720, 480);
    m_terms = new QComboBox(this);
    m_terms->setObjectName(QStringLiteral("cmbArchive"));
    m_output = new QPushButton(QStringLiteral("输出这学期的评语(&O)…"), this);
    m_output->setObjectName(QStringLiteral("btnArchiveOutput"));
    // Not auto-default, so Enter in the dialog does not press the output button.
    m_output->setAutoDefault(false);
    m_studentList = new QListWidget(this);
    m_studentList->setObjectName(QStringLiteral("lstArchiveStudents"));
    m_student = new QLabel(this);
    m_student->setObjectName(QStringLiteral("lblArchiveStudent"));
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("edtArchiveComment"));
    m_comment->setReadOnly(true);
    m_notes = new QListWidget(this);
    m_notes->setObjectName(QStringLiteral("lstArchiveNotes"));
    m_notes->setWordWrap(true);
    // Notes are only read, never selected.
    m_notes->setSelectionMode(QAbstractItemView::NoSelection);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("存档(&A)："), this);
    label->setBuddy(m_terms);
    top->addWidget(label);
    top->addWidget(m_terms, 1);
    top->addWidget(m_output);
    auto* student = new QVBoxLayout;
    student->addWidget(m_student);
    student->addWidget(m_comment, 3);
    student->addWidget(new QLabel(QStringLiteral("这学期的成长记录（★ 是亮点）："), this));
    student->addWidget(m_notes, 2);
    auto* body = new QHBoxLayout;
    body->addWidget(m_studentList, 1);
    body->addLayout(student, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    connect(m_terms, &QComboBox::currentIndexChanged, this, &ArchiveWindow::showTerm);
    connect(m_studentList, &QListWidget::currentRowChanged, this, &ArchiveWindow::showStudent);
    connect(m_output, &QPushButton::clicked, this, &ArchiveWindow::outputTerm);
}

void ArchiveWindow::reload()
{
    m_archives = TermArchive::archives(m_recordPath);
    // Adding the first item would set index 0 and emit currentIndexChanged; blocked, showTerm runs
    // once, below.
    const QSignalBlocker blocker(m_terms);
    m_terms->clear();
    for (const QString& path : m_archives) {
        m_terms->addItem(QStringLiteral("%1 存档").arg(
            TermArchive::archivedAt(path).toString(QStringLiteral("yyyy年M月d日 HH:mm"))));
    }
    // With no archives, -1 empties the student list and disables output.
    showTerm(m_archives.isEmpty() ? -1 : 0);
}

void ArchiveWindow::showTerm(int index)
{
    const bool shown = index >= 0 && index < m_archives.size();
    // An index out of range reads no term and leaves the list empty.
    m_students = shown ? TermArchive::readTerm(m_archives[index]) : QList<TermArchive::TermStudent>();
    m_output->setEnabled(shown);
    // setCurrentRow() would emit currentRowChanged; showStudent is called explicitly after the
    // list is complete.
    const QSignalBlocker blocker(m_studentList);
    m_studentList->clear();
    Students students;
    for (const TermArchive::TermStudent& student : m_students)
        students.append(student.student);
    // The labels come in the order of m_students, so a row number indexes m_students directly.
    m_studentList->addItems(Roster::listLabels(students));
    m_studentList->setCurrentRow(m_students.isEmpty() ? -1 : 0);
    showStudent(m_studentList->currentRow());
}

void ArchiveWindow::showStudent(int row)
{
    m_comment->clear();
    m_notes->clear();
    // No row selected, or the list is empty: the heading and both panes stay empty.
    if (row < 0 || row >= m_students.size()) {
        m_student->clear();
        return;
    }
    const TermArchive::TermStudent& shown = m_students[row];
    QStringList heading{shown.student.shownName()};
    if (!shown.student.number.isEmpty())
        heading.append(QStringLiteral("学号 %1").arg(shown.student.number));
    if (!shown.student.gender.isEmpty())
        heading.append(shown.student.gender);
    // The parts are joined by a full-width space.
    m_student->setText(heading.join(QStringLiteral("　")));
    m_comment->setPlainText(shown.comment);
    for (const Note& note : shown.notes)
        m_notes->addItem(noteLine(note));
    // A placeholder, so an empty pane does not look like a failed read.
    if (shown.notes.isEmpty())
        m_notes->addItem(QStringLiteral("（没有记录）"));
}

void ArchiveWindow::outputTerm()
{
    const int index = m_terms->currentIndex();
    // Nothing is chosen when no archive exists.
    if (index < 0 || index >= m_archives.size())
        return;
    const QString& term = m_archives[index];
    // The module may fail to load (a broken installation): the teacher is told so.
    UiGuard::run(this, [&] {
        // The same term reuses the open window; another term deletes it and builds a new one for
        // that term.
        if (!m_outputWindow || m_outputTerm != term) {
            delete m_outputWindow;
            m_outputWindow = m_makeOutputWindow(term, this);
            m_outputTerm = term;
        }
        m_outputWindow->show();
        m_outputWindow->raise();
        m_outputWindow->activateWindow();
    });
}
