#include "ui/main/ArchiveWindow.h"

#include "store/folder/TermArchive.h"
#include "store/record/NameList.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

ArchiveWindow::ArchiveWindow(QString recordPath, QWidget* parent)
    : QDialog(parent), m_recordPath(std::move(recordPath))
{
    setObjectName(QStringLiteral("ArchiveWindow"));
    setWindowTitle(QStringLiteral("往届评语存档（只读）"));
    resize(640, 420);
    m_terms = new QComboBox(this);
    m_terms->setObjectName(QStringLiteral("cmbArchive"));
    m_students = new QListWidget(this);
    m_students->setObjectName(QStringLiteral("lstArchiveStudents"));
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("edtArchiveComment"));
    m_comment->setReadOnly(true);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("存档(&A)："), this);
    label->setBuddy(m_terms);
    top->addWidget(label);
    top->addWidget(m_terms, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_students, 1);
    body->addWidget(m_comment, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    connect(m_terms, &QComboBox::currentIndexChanged, this, [this](int index) { showTerm(index); });
    connect(m_students, &QListWidget::currentRowChanged, this, [this] { showComment(); });
}

void ArchiveWindow::reload()
{
    m_archives = TermArchive::archives(m_recordPath);
    const QSignalBlocker blocker(m_terms);
    m_terms->clear();
    for (const QString& path : m_archives) {
        const QString stamp = QFileInfo(path).completeBaseName().mid(6); // after "dezod-"
        const QDateTime when = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd-HHmmss"));
        m_terms->addItem(QStringLiteral("%1 存档").arg(when.toString(QStringLiteral("yyyy年M月d日 HH:mm"))));
    }
    showTerm(m_archives.isEmpty() ? -1 : 0);
}

void ArchiveWindow::showTerm(int index)
{
    m_students->clear();
    m_comment->clear();
    if (index < 0 || index >= m_archives.size())
        return;
    const RecordFile term(m_archives[index]);
    m_students->addItems(NameList::split(term.read(RecordFile::kRosterSection, RecordFile::kRosterKey)));
    if (m_students->count() > 0)
        m_students->setCurrentRow(0);
}

void ArchiveWindow::showComment()
{
    const int term = m_terms->currentIndex();
    const QListWidgetItem* student = m_students->currentItem();
    if (term < 0 || !student) {
        m_comment->clear();
        return;
    }
    m_comment->setPlainText(RecordFile(m_archives[term]).read(RecordFile::kCommentSection, student->text()));
}
