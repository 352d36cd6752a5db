/*
 * Turns the library menu's add, delete, move, reword and undo commands into dialogs and
 * LibraryEditor calls. The category and row are read through the callbacks each time a command
 * runs or the menu is about to show, so they follow the list as it is then. Cancelling any dialog
 * drops the command with nothing changed. Every change runs inside UiGuard and then emits
 * libraryChanged for the category it touched.
 */
#include "ui/main/LibraryEditing.h"

#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"
#include "ui/common/Dialogs.h"
#include "ui/common/UiGuard.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// A sentence of nothing but blanks and control characters is no sentence.
bool isBlank(const QString& text)
{
    // Every code unit at or below the space counts as blank, so an empty string, "  " or a tab is
    // rejected, while a full-width space is not.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= u' '; });
}

} // namespace

LibraryEditing::LibraryEditing(CommentLibraries& libraries, QWidget* window,
                               std::function<Category()> category, std::function<int()> row)
    : QObject(window), m_libraries(libraries), m_editor(libraries), m_window(window),
      m_category(std::move(category)), m_row(std::move(row))
{
}

void LibraryEditing::addCommandsTo(QMenu* menu)
{
    QMenu* addMenu = menu->addMenu(QStringLiteral("添加评语到"));
    addMenu->setObjectName(QStringLiteral("menuAddSentence"));
    QAction* remove = menu->addAction(QStringLiteral("删除该评语"));
    remove->setObjectName(QStringLiteral("actDeleteSentence"));
    QMenu* moveMenu = menu->addMenu(QStringLiteral("移动该评语到"));
    moveMenu->setObjectName(QStringLiteral("menuMoveSentence"));
    QAction* undo = menu->addAction(QStringLiteral("撤销评语库修改"));
    undo->setObjectName(QStringLiteral("actUndoLibraryChange"));
    undo->setShortcut(QKeySequence::Undo);
    // The shortcut only labels the menu item; the widget-level context keeps it from taking the
    // window's Ctrl+Z.
    undo->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the window's Ctrl+Z is elsewhere
    undo->setShortcutVisibleInContextMenu(true);

    connect(remove, &QAction::triggered, this, [this] { this->remove(); });
    connect(undo, &QAction::triggered, this, [this] { this->undo(); });
    // The band submenus and the enabled states are rebuilt on each opening, because the category,
    // row and library size can change between openings.
    connect(menu, &QMenu::aboutToShow, this, [this, addMenu, moveMenu, remove, undo] {
        fillBandMenu(addMenu, false);
        fillBandMenu(moveMenu, true);
        remove->setEnabled(m_row() >= 0);
        undo->setEnabled(m_editor.canUndo());
    });
}

void LibraryEditing::fillBandMenu(QMenu* menu, bool forMove)
{
    // clear() removes the last opening's actions and their connections before the bands are listed
    // again.
    menu->clear();
    const Category category = m_category();
    const int row = m_row();
    // The move menu needs a selected row; the add menu is always enabled.
    menu->setEnabled(!forMove || row >= 0);
    const QList<SentenceBand> bands = SentenceBands::of(category, m_libraries.count(category));
    for (const SentenceBand& band : bands) {
        QAction* action = menu->addAction(band.caption());
        action->setObjectName(QStringLiteral("band%1").arg(band.first));
        if (forMove) {
            // The band that already holds the row cannot be a move target.
            action->setEnabled(!band.contains(row));
            connect(action, &QAction::triggered, this, [this, first = band.first] { move(first); });
        } else {
            connect(action, &QAction::triggered, this, [this, first = band.first] { add(first); });
        }
    }
}

// Lists the band's lines numbered from 1 and returns the chosen line's absolute position. With
// first 20, picking the third item returns 22, shown as "第 23 句".
std::optional<int> LibraryEditing::chooseLine(const QString& prompt, int first, int size)
{
    const QStringList& sentences = m_libraries.sentences(m_category());
    QStringList items;
    for (int position = first; position < first + size; ++position)
        items.append(QStringLiteral("第 %1 句：%2").arg(position + 1).arg(sentences.value(position)));
    const std::optional<int> chosen = Dialogs::chooseItem(m_window, QStringLiteral("评语库"), prompt, items);
    if (!chosen)
        return std::nullopt;
    return first + *chosen;
}

void LibraryEditing::run(const std::function<void()>& operation)
{
    // The operation is captured by reference; UiGuard::run calls the lambda here, so the
    // references stay valid.
    UiGuard::run(m_window, [&] {
        operation();
        emit libraryChanged(m_category());
    });
}

void LibraryEditing::add(int bandFirst)
{
    const Category category = m_category();
    // The band is looked up at count+1, the size the library will have once the sentence is added.
    const SentenceBand band = SentenceBands::at(category, m_libraries.count(category) + 1, bandFirst);
    const std::optional<QString> text =
        Dialogs::getText(m_window, QStringLiteral("添加评语"),
                         QStringLiteral("请输入要添加到“%1”的评语").arg(band.kindLabel()), QString());
    if (!text || isBlank(*text))
        return;
    int givingWay = -1;
    // A hand-pick band grows without asking; any other band names the line that makes room for the
    // new one.
    if (!band.isHandPick()) {
        const std::optional<int> chosen = chooseLine(
            QStringLiteral("自动生成从“%1”抽取的句数不变：新评语替换哪一句？被替换的句子移到“手选”部分。")
                .arg(band.caption()),
            band.first, band.size);
        if (!chosen)
            return;
        givingWay = *chosen;
    }
    run([&] { m_editor.add(category, bandFirst, *text, givingWay); });
}

void LibraryEditing::remove()
{
    const Category category = m_category();
    const int row = m_row();
    if (row < 0)
        return;
    const int count = m_libraries.count(category);
    const SentenceBand band = SentenceBands::at(category, count, row);
    // The hand-pick band is the last band of the list.
    const SentenceBand handPick = SentenceBands::of(category, count).back();
    int replacement = -1;
    if (band.isHandPick()) {
        if (!Dialogs::question(
                m_window, QStringLiteral("评语库"),
                QStringLiteral("删除这一句吗？\n%1").arg(m_libraries.sentences(category)[row])))
            return;
    } else if (handPick.size > 0) {
        // A counted band is refilled from hand-pick. When hand-pick is empty nothing is asked and
        // the replacement stays -1.
        const std::optional<int> chosen = chooseLine(
            QStringLiteral("“%1”的句数不能减少：删除后由“手选”中的哪一句补上这个位置？").arg(band.caption()),
            handPick.first, handPick.size);
        if (!chosen)
            return;
        replacement = *chosen;
    }
    run([&] { m_editor.remove(category, row, replacement); });
}

void LibraryEditing::move(int bandFirst)
{
    const Category category = m_category();
    const int row = m_row();
    if (row < 0)
        return;
    const int count = m_libraries.count(category);
    const SentenceBand from = SentenceBands::at(category, count, row);
    // Like add, the target band is located at count+1, while the source band uses the present
    // count.
    const SentenceBand to = SentenceBands::at(category, count + 1, bandFirst);
    const SentenceBand handPick = SentenceBands::of(category, count).back();
    int givingWay = -1;
    int replacement = -1;
    if (!to.isHandPick()) {
        const std::optional<int> chosen =
            chooseLine(QStringLiteral("“%1”的句数不变：这一句替换其中的哪一句？被替换的句子移到%2。")
                           .arg(to.caption(), from.isHandPick() ? QStringLiteral("它原来的位置")
                                                                : QStringLiteral("“手选”部分")),
                       to.first, to.size);
        if (!chosen)
            return;
        givingWay = *chosen;
    }
    // Both questions can be asked for one move, and cancelling either one drops the whole move.
    if (!from.isHandPick() && handPick.size > 0) {
        const std::optional<int> chosen = chooseLine(
            QStringLiteral("“%1”的句数不能减少：由“手选”中的哪一句补上这一句的位置？").arg(from.caption()),
            handPick.first, handPick.size);
        if (!chosen)
            return;
        replacement = *chosen;
    }
    run([&] { m_editor.move(category, row, bandFirst, givingWay, replacement); });
}

void LibraryEditing::reword()
{
    const Category category = m_category();
    const int row = m_row();
    if (row < 0)
        return;
    const std::optional<QString> answer =
        Dialogs::getText(m_window, QStringLiteral("设置评语 "), QStringLiteral("请设置评语内容    "),
                         m_libraries.sentences(category).value(row));
    if (!answer || isBlank(*answer))
        return;
    run([&] { m_editor.reword(category, row, *answer); });
}

void LibraryEditing::undo()
{
    // Undo emits the category that LibraryEditor::undo reports, which can differ from the library
    // shown.
    UiGuard::run(m_window, [this] { emit libraryChanged(m_editor.undo()); });
}
