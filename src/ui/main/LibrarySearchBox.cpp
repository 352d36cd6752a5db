/*
 * Line edit that filters the library lists. applyTo hides every row that SentenceSearch::matches
 * rejects for the trimmed text and puts the count of shown rows in each tab caption. keyPressEvent
 * turns Esc into clear, and Down, Return or Enter into intoListRequested.
 */
#include "ui/main/LibrarySearchBox.h"

#include "store/library/SentenceSearch.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QTabWidget>

LibrarySearchBox::LibrarySearchBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("edtSearch"));
    setPlaceholderText(QStringLiteral("查找评语：输入文字或拼音首字母（如 rz 找“认真”），Esc 清除"));
    setClearButtonEnabled(true);
}

void LibrarySearchBox::applyTo(QTabWidget* tabs, const QList<QListWidget*>& lists,
                               const QStringList& captions) const
{
    // Trimmed, so a box holding only spaces counts as no search and leaves the plain captions.
    const QString query = text().trimmed();
    for (qsizetype index = 0; index < lists.size(); ++index) {
        QListWidget* list = lists[index];
        int shown = 0;
        for (int row = 0; row < list->count(); ++row) {
            const bool match = SentenceSearch::matches(list->item(row)->text(), query);
            list->setRowHidden(row, !match);
            shown += match ? 1 : 0;
        }
        const QString caption = captions.value(index);
        // List index and tab index agree; with 5 matches a tab reads as its caption followed by
        // (5).
        tabs->setTabText(static_cast<int>(index),
                         query.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption).arg(shown));
    }
}

void LibrarySearchBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        clear();
        return;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit intoListRequested();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
