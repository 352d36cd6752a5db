/*
 * Builds and runs the manual-mode library pane. It holds one SelectionKeepingList per category in
 * a tab widget, with the stage box in the tab corner, a search row above, and one context menu
 * shared by all the lists. Sentences come from the class folder's libraries. refreshLibraryList
 * refills a list, marks its bands and hands the same sentences to m_usage, whose counts are drawn
 * on the shown tab only. A double-click, Enter or Space on a selected, unhidden sentence emits
 * sentenceChosen. Menu edits go through LibraryEditing, whose libraryChanged refreshes that list
 * and reapplies the search.
 */
#include "ui/main/LibraryPane.h"

#include "engine/ClassFolder.h"
#include "engine/LibraryCheck.h"
#include "platform/TextEditorLauncher.h"
#include "store/record/RecordFile.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/common/SelectionKeepingList.h"
#include "ui/common/UiGuard.h"
#include "ui/main/LibraryEditing.h"
#include "ui/main/LibraryListDelegate.h"
#include "ui/main/LibrarySearchBox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text colour of the tab captions, given through the tab bar's palette.
const QColor kNavy(0x00, 0x00, 0x80);

using Palettes::textPalette;

} // namespace

LibraryPane::LibraryPane(ClassFolder& folder, QWidget* parent) : QWidget(parent), m_class(folder)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The tabs are built before the search row, although the row is laid out above them. So
    // m_libraryTabs and every list exist by the time the search box can call applySearch or
    // enterLibraryList, which both read them.
    QWidget* tabs = buildLibraryTabs();
    layout->addWidget(buildSearchRow());
    layout->addWidget(tabs, 1);
    // activated fires only on the user's choice, not on setCurrentIndex, so showStage never loops
    // back into stageChosen. The cast relies on combo row i holding the stage whose value is i, as
    // buildLibraryTabs fills it from kAllSchoolStages; showStage uses the same mapping the other
    // way.
    connect(m_stageChoice, &QComboBox::activated, this,
            [this](int index) { emit stageChosen(static_cast<SchoolStage>(index)); });
    // Usage marks are worked out for the shown tab only, so each switch of tab must mark the list
    // that comes into view.
    connect(m_libraryTabs, &QTabWidget::currentChanged, this, &LibraryPane::updateUsageMarks);
}

QWidget* LibraryPane::buildLibraryTabs()
{
    m_libraryTabs = new QTabWidget(this);
    m_libraryTabs->setObjectName(QStringLiteral("PageControl1"));
    m_libraryTabs->tabBar()->setFont(Fonts::font(Fonts::kHei, 15));
    m_libraryTabs->tabBar()->setExpanding(false);
    m_libraryTabs->tabBar()->setPalette(textPalette(m_libraryTabs->tabBar()->palette(), kNavy));

    m_stageChoice = new QComboBox(m_libraryTabs);
    m_stageChoice->setObjectName(QStringLiteral("cmbStage"));
    for (const SchoolStage stage : kAllSchoolStages)
        m_stageChoice->addItem(schoolStageInfo(stage).caption);
    m_stageChoice->setToolTip(QStringLiteral("学段：评语库和评语字数随学段而定"));
    m_libraryTabs->setCornerWidget(m_stageChoice, Qt::TopRightCorner);

    m_libraryMenu = new QMenu(this);
    m_libraryMenu->setObjectName(QStringLiteral("pm2"));
    // Each menu action gets an object name besides its caption, so it can be found by name.
    auto addAction = [this](const char* name, const QString& caption) {
        QAction* action = m_libraryMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction* insert = addAction("N1", QStringLiteral("选定该评语"));
    insert->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Space)});
    insert->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the lists take the keys themselves
    insert->setShortcutVisibleInContextMenu(true);
    // m_menuCategory is the category of the list whose menu was last opened, so the action works
    // on that list.
    connect(insert, &QAction::triggered, this, [this] { insertSentence(m_menuCategory); });
    // The editor asks for the category and the row only when it acts. The row is -1 unless the
    // menu list's current item is also selected, the same test insertSentence makes; a current
    // item left unselected counts as no sentence.
    m_libraryEditing = new LibraryEditing(
        m_class.libraries(), this, [this] { return m_menuCategory; },
        [this] {
            const QListWidgetItem* item = libraryList(m_menuCategory)->currentItem();
            return item && item->isSelected() ? libraryList(m_menuCategory)->row(item) : -1;
        });
    connect(addAction("N2", QStringLiteral("修改该评语")), &QAction::triggered, m_libraryEditing,
            &LibraryEditing::reword);
    // The editing commands follow the select and reword entries. The open-in-editor and help
    // entries come after the separator, and the window's own commands are appended later by
    // addMenuCommands.
    m_libraryEditing->addCommandsTo(m_libraryMenu);
    connect(m_libraryEditing, &LibraryEditing::libraryChanged, this, [this](Category category) {
        // The refill clears and re-adds every row, which shows them all again. The search must be
        // reapplied after it to rehide non-matching rows and recount the tab captions.
        refreshLibraryList(category);
        applySearch();
    });
    m_libraryMenu->addSeparator()->setObjectName(QStringLiteral("N3"));
#ifdef Q_OS_WIN
    const QString openInEditor = QStringLiteral("记事本打开该项评语");
#else
    const QString openInEditor = QStringLiteral("用文本编辑器打开该项评语");
#endif
    connect(addAction("N4", openInEditor), &QAction::triggered, this, [this] { openLibraryFile(); });
    // With the widget-only context the key is only listed in the menu; the window installs its own
    // HelpContents shortcut that shows the same help.
    QAction* keys = addAction("actKeyboardHelp", QStringLiteral("键盘操作"));
    keys->setShortcut(QKeySequence::HelpContents);
    keys->setShortcutContext(Qt::WidgetShortcut);
    keys->setShortcutVisibleInContextMenu(true);
    connect(keys, &QAction::triggered, this, &LibraryPane::keyboardHelpRequested);

    // Tabs are added in kAllCategories order, and each list is stored at indexOf(category).
    // updateUsageMarks, enterLibraryList and openLibraryFile turn the tab index straight back into
    // a category or array slot, so tab i, m_libraryLists[i] and category value i must name the
    // same library.
    for (const Category category : kAllCategories) {
        auto* list = new SelectionKeepingList;
        list->setObjectName(QStringLiteral("libraryList%1").arg(indexOf(category)));
        list->setPalette(textPalette(list->palette(), QColor(0x72, 0x00, 0xE3)));
        list->setCursor(Qt::PointingHandCursor);
        // One-line rows: the list need not lay out every sentence to know its height.
        list->setUniformItemSizes(true);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // Tips stay up five seconds; the duration is in milliseconds.
        list->setToolTipDuration(5000);
        // A new current row rewrites the tip that all the lists share.
        connect(list, &QListWidget::currentRowChanged, this,
                [this, category](int row) { onLibrarySentenceSelected(category, row); });
        // Clicking the selected sentence again brings its tip back after another list replaced it.
        connect(list, &QListWidget::itemClicked, this, [this, category, list](QListWidgetItem* item) {
            onLibrarySentenceSelected(category, list->row(item));
        });
        // A double-click anywhere in the list, its empty area included, inserts the selected sentence.
        list->viewport()->installEventFilter(this);
        // Enter or Space inserts the selected sentence; Ctrl+Z undoes the last library change.
        list->installEventFilter(this);
        // The delegate is parented to its list, so it is deleted with it.
        list->setItemDelegate(new LibraryListDelegate(list));
        connect(list, &QListWidget::customContextMenuRequested, this,
                [this, category, list](const QPoint& pos) {
                    // Recorded before the menu opens, so its actions and the LibraryEditing
                    // callbacks work on this list.
                    m_menuCategory = category;
                    m_libraryMenu->popup(list->viewport()->mapToGlobal(pos));
                });
        m_libraryLists[static_cast<std::size_t>(indexOf(category))] = list;
        m_libraryTabs->addTab(list, categoryInfo(category).tabCaption);
    }
    return m_libraryTabs;
}

QWidget* LibraryPane::buildSearchRow()
{
    // Made without a parent; the constructor's layout takes it and reparents it to the pane.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_searchBox = new LibrarySearchBox(row);
    m_searchBox->setFont(Fonts::font(Fonts::kSong, 12));
    // textChanged fires on typing and on clear(), so Esc in the box or in a list also refilters
    // every list.
    connect(m_searchBox, &QLineEdit::textChanged, this, [this] { applySearch(); });
    connect(m_searchBox, &LibrarySearchBox::intoListRequested, this, [this] { enterLibraryList(); });
    // The legend is rich text from the delegate, so it shows the same tints as the rows.
    auto* legend = new QLabel(LibraryListDelegate::legend(), row);
    legend->setObjectName(QStringLiteral("lblBandLegend"));
    legend->setFont(Fonts::font(Fonts::kSong, 11));
    legend->setToolTip(QStringLiteral("自动生成按句子所在的段落抽取：表扬、一般、提醒各段的句数保持不变；"
                                      "“手选”部分只供双击选用"));
    auto* settings = new QToolButton(row);
    settings->setObjectName(QStringLiteral("btnSettings"));
    // The ampersand makes Alt+E press the button.
    settings->setText(QStringLiteral("设置(&E)"));
    settings->setFont(Fonts::font(Fonts::kSong, 12));
    settings->setToolTip(QStringLiteral("学段和各学段的评语字数范围"));
    connect(settings, &QToolButton::clicked, this, &LibraryPane::settingsRequested);
    // Only the search box stretches; the legend and the button keep their size.
    layout->addWidget(m_searchBox, 1);
    layout->addWidget(legend);
    layout->addWidget(settings);
    return row;
}

// One filter serves every list and its viewport; the loop finds the list that owns the watched
// object.
bool LibraryPane::eventFilter(QObject* watched, QEvent* event)
{
    for (const Category category : kAllCategories) {
        QListWidget* list = libraryList(category);
        // Lists are stored in kAllCategories order, so once a slot is still null, the later ones
        // are too and nothing further can match.
        if (!list) // the lists are still being made
            break;
        // Handled on the viewport, so a double-click on the empty area below the rows counts too.
        // The event is not consumed and still reaches the list.
        if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            insertSentence(category);
        } else if (watched == list && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Consumed so the list never sees Ctrl+Z; it undoes the last library edit instead.
            if (key->matches(QKeySequence::Undo)) {
                m_libraryEditing->undo();
                return true;
            }
            // Esc in a narrowed list clears the search, as in the search box.
            if (key->key() == Qt::Key_Escape && !m_searchBox->text().isEmpty()) {
                m_searchBox->clear();
                return true;
            }
            // Only unmodified keys insert; Key_Enter is the keypad key. Shift+Space or Ctrl+Enter
            // pass on to the list.
            if (key->modifiers() == Qt::NoModifier &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                 key->key() == Qt::Key_Space)) {
                insertSentence(category);
                return true;
            }
        }
    }
    // Anything not handled above goes on to its target.
    return QWidget::eventFilter(watched, event);
}

void LibraryPane::showStage(SchoolStage stage)
{
    // setCurrentIndex does not emit activated, so showing the stored stage does not ask to change
    // it.
    m_stageChoice->setCurrentIndex(static_cast<int>(stage));
}

void LibraryPane::showLibraryTab(int index)
{
    // A change of index also emits currentChanged, which redraws the usage marks for the new tab.
    m_libraryTabs->setCurrentIndex(index);
    enterLibraryList();
}

void LibraryPane::startSearch()
{
    m_searchBox->setFocus(Qt::ShortcutFocusReason);
    m_searchBox->selectAll();
}

void LibraryPane::setListFont(const QFont& font)
{
    for (QListWidget* list : m_libraryLists)
        list->setFont(font);
}

void LibraryPane::addMenuCommands(const QList<QAction*>& commands)
{
    // The window's commands come after a separator, below the pane's own entries.
    m_libraryMenu->addSeparator();
    m_libraryMenu->addActions(commands);
}

QList<QWidget*> LibraryPane::focusChain() const
{
    // The settings button is found by the object name buildSearchRow gave it, since the pane keeps
    // no member for it.
    return {m_searchBox, findChild<QToolButton*>(QStringLiteral("btnSettings")), m_libraryTabs};
}

void LibraryPane::enterLibraryList()
{
    // The current tab index doubles as the index into m_libraryLists.
    QListWidget* list = m_libraryLists[static_cast<std::size_t>(m_libraryTabs->currentIndex())];
    list->setFocus(Qt::OtherFocusReason);
    // Enter must insert at once: a sentence is selected where the list has a shown one.
    const QListWidgetItem* current = list->currentItem();
    // A current sentence that is selected and not hidden is kept. Otherwise the first row the
    // search leaves shown becomes current. When the search hides every row, the list only takes
    // the focus, and Enter then inserts nothing.
    if (current && current->isSelected() && !current->isHidden())
        return;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->isRowHidden(row)) {
            list->setCurrentRow(row);
            return;
        }
    }
}

void LibraryPane::applySearch()
{
    QStringList captions;
    for (const Category category : kAllCategories)
        captions.append(categoryInfo(category).tabCaption);
    // The captions are rebuilt from categoryInfo each time, so with the box empty the tabs get
    // their plain captions back.
    m_searchBox->applyTo(m_libraryTabs, {m_libraryLists.begin(), m_libraryLists.end()}, captions);
}

void LibraryPane::setComments(const QStringList& students, const QStringList& comments)
{
    // Counts come from these comments and from the sentences that refreshLibraryList gave m_usage;
    // the shown tab is redrawn at once.
    m_usage.setComments(students, comments);
    updateUsageMarks();
}

void LibraryPane::setComment(const QString& student, const QString& comment)
{
    m_usage.setComment(student, comment);
}

void LibraryPane::updateUsageMarks()
{
    // Only the shown library is marked, and so counted over the class; another is when its tab is
    // shown.
    const auto shown = static_cast<Category>(m_libraryTabs->currentIndex());
    LibraryListDelegate::markUsage(libraryList(shown), m_usage.counts(shown));
}

void LibraryPane::loadLibraries()
{
    // loadAll hands back its errors instead of stopping at the first. So every list is refilled
    // first, and the errors are shown after, one box each.
    const QStringList errors = m_class.libraries().loadAll();
    for (const Category category : kAllCategories)
        refreshLibraryList(category);
    for (const QString& error : errors)
        UiGuard::showError(this, error);
    // A library can load yet be unwritable; each such library gets its own notice.
    for (const Category category : kAllCategories)
        reportUnwritableLibrary(category);
    // An empty shortfall means no library is too short; any text is shown as an error.
    if (const QString shortfall = LibraryCheck::shortfall(m_class.libraries()); !shortfall.isEmpty())
        UiGuard::showError(this, shortfall);
    // movedSinceLastCheck compares against the note file in the data directory. A sentence's band
    // follows its position, so a line inserted or deleted higher up shifts every later line by one
    // and can carry it into another band. The message lists each library this happened to.
    if (const QStringList moved = LibraryCheck::movedSinceLastCheck(
            m_class.libraries(), RecordFile(QDir(m_class.dataDir()).filePath(LibraryCheck::kNoteFileName)));
        !moved.isEmpty()) {
        Dialogs::message(
            this, QCoreApplication::applicationName(),
            QStringLiteral("评语库“%1”自上次启动以来有句子被删去或插入，其后的句子都移进了另一类学生的"
                           "评语（例如表扬的话会给了需要鼓励的学生）。\n\n要换掉不喜欢的句子，请在 Velmora "
                           "里右键点它，选“修改该评语”改写；新的句子请加在文件末尾。")
                .arg(moved.join(QStringLiteral("”、“"))),
            Dialogs::Icon::Information);
    }
}

void LibraryPane::reportUnwritableLibrary(Category category)
{
    const QString& reason = m_class.libraries().unwritableReason(category);
    // An empty reason means the file can be written back.
    if (reason.isEmpty())
        return;
    Dialogs::message(
        this, QCoreApplication::applicationName(),
        QStringLiteral("评语库文件“%1”%2。\n\nVelmora 尽量显示其中的评语，但不会写回这个文件，"
                       "以免损坏其中的内容；在这里改写的评语也不会保存。请用文本编辑器把它另存为 "
                       "UTF-8 或 GBK（ANSI）编码的文本。")
            .arg(QDir::toNativeSeparators(m_class.libraries().filePath(category)), reason),
        Dialogs::Icon::Information);
}

void LibraryPane::refreshLibraryList(Category category)
{
    QListWidget* list = libraryList(category);
    // The current row is remembered by position, since every item is replaced.
    const int row = list->currentRow();
    // Blocks currentRowChanged while the list is cleared and refilled, so the shared tip is
    // rewritten neither for row -1 nor for the restored row.
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(m_class.libraries().sentences(category));
    LibraryListDelegate::markBands(list, category);
    // Restored only while in range: row 12 in a library cut to 10 sentences leaves no current row.
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
    // m_usage gets the same sentences, so its counts line up with the rows.
    m_usage.setSentences(category, m_class.libraries().sentences(category));
    // A hidden tab is marked when it is next shown.
    if (list == m_libraryTabs->currentWidget())
        updateUsageMarks();
}

void LibraryPane::onLibrarySentenceSelected(Category category, int row)
{
    // -1 comes when a list loses its current row; the tip is left as it was.
    if (row < 0)
        return;
    // The number shown is 1-based, so row 0 reads as [1]. value(row) gives an empty string for a
    // row past the library's end. The stored tip keeps carriage returns as its separator, and
    // libraryTip returns it that way.
    m_libraryTip = QStringLiteral("鼠标双击选择这条评语[%1]。\r\r%2")
                       .arg(row + 1)
                       .arg(m_class.libraries().sentences(category).value(row));
    // The tip is one text for the whole window, shown over any of the eight lists.
    const QString shown = QString(m_libraryTip).replace(u'\r', u'\n');
    for (QListWidget* list : m_libraryLists)
        list->setToolTip(shown);
}

void LibraryPane::insertSentence(Category category)
{
    QListWidget* list = libraryList(category);
    const QListWidgetItem* item = list->currentItem();
    // A sentence the search hides is not what the teacher sees selected.
    if (!item || !item->isSelected() || item->isHidden())
        return;
    // List rows and the library's sentences share positions, as the list was filled from
    // sentences(category). The emitted text is read from the library, not from the item.
    emit sentenceChosen(m_class.libraries().sentences(category).value(list->row(item)));
    // The comment that took it counts it at once.
    updateUsageMarks();
}

void LibraryPane::openLibraryFile()
{
    // Uses the shown tab's library file.
    TextEditorLauncher::open(QDir::toNativeSeparators(
        m_class.libraries().filePath(static_cast<Category>(m_libraryTabs->currentIndex()))));
}

void LibraryPane::reconcileLibrariesWithDisk()
{
    // A question box below takes the focus away and back again; one pass at a time.
    if (m_reconciling)
        return;
    m_reconciling = true;
    UiGuard::run(this, [this] {
        for (const Category category : kAllCategories) {
            // Each library is checked on its own; Unchanged skips both the refresh and the notice.
            switch (m_class.libraries().reconcileWithDisk(category)) {
            case CommentLibraries::DiskState::Unchanged:
                continue;
            case CommentLibraries::DiskState::Reloaded:
                break;
            case CommentLibraries::DiskState::Conflict: {
                const QString question =
                    QStringLiteral("评语库文件“%1”已在其他程序中修改，而你在本程序中也改写过其中的评语。\n\n"
                                   "是否载入文件中的新内容？\n选“是”：载入文件，放弃本程序中的改写；\n"
                                   "选“否”：保留本程序中的改写，写回该文件。")
                        .arg(QDir::toNativeSeparators(m_class.libraries().filePath(category)));
                // Yes takes the file's text and drops this program's edits; No keeps the edits,
                // which are written back.
                if (Dialogs::question(this, QCoreApplication::applicationName(), question))
                    m_class.libraries().takeDiskVersion(category);
                else
                    m_class.libraries().keepOurVersion(category);
                break;
            }
            }
            // After a reload, or after either answer, the list is refilled. The notice is checked
            // again, since the file now in use may be one that cannot be written back.
            refreshLibraryList(category);
            reportUnwritableLibrary(category);
        }
    });
    m_reconciling = false;
}
