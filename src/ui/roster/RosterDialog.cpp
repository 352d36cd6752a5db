/*
 * Edits the class roster as a working list of rows before handing it to the class folder. Each row
 * pairs a student with the name it was loaded under; that name is empty for rows added here.
 * m_shown holds the students the rows stood for at the last load, and any difference from it
 * counts as unconfirmed. Every edit changes m_rows first, then rebuilds the table from them with
 * showRows(). Only confirm() stores the roster, with renames taken from the loaded names. Closing
 * with unconfirmed changes asks first, and a draft can carry those changes across a shut-down.
 */
#include "ui/roster/RosterDialog.h"

#include "engine/ClassFolder.h"

#include "store/format/RosterImport.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"
#include "store/record/Roster.h"
#include "ui/common/Dialogs.h"
#include "ui/common/DrawnIcon.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"
#include "ui/common/WindowPlacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kVisibleRows = 12; // at the size the dialog opens with
// The fewest rows the list keeps when the window is made smaller.
constexpr int kLeastRows = 4;
constexpr int kListWidth = 600;
// Every row is this tall (the section size is fixed), so list heights are counted in rows.
constexpr int kRowHeight = 24;
const QColor kNavy(0x00, 0x00, 0x80);

QLabel* label(const char* objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

QPushButton* button(const char* objectName, const QString& caption, DrawnIcon::Picture picture,
                    QWidget* parent)
{
    auto* button = new QPushButton(DrawnIcon::icon(picture), caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Enter in the name box adds names; it must never press a button of the dialog as well.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* lineEdit(const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

// Names in quotes; past `shown` of them the rest are counted: "“王浩”、“李娜”等 12 个".
QString quotedNames(const QStringList& names, int shown)
{
    QStringList quoted;
    // first() is given at most the list's size, so a `shown` larger than the list shows every
    // name.
    for (const QString& name : names.first(std::min<qsizetype>(shown, names.size())))
        quoted.append(QStringLiteral("“%1”").arg(name));
    // The count after 等 is the size of the whole list, not the number of names left unshown.
    return quoted.join(u'、') +
           (names.size() > shown ? QStringLiteral("等 %1 个").arg(names.size()) : QString());
}

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // A long name is shown whole in its widened column, and in the tip as well.
    item->setToolTip(text);
    return item;
}

} // namespace

RosterDialog::RosterDialog(ClassFolder& classFolder, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_class(classFolder)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("学生名单操作"));
    setModal(false);
    setFont(Fonts::font(Fonts::kSong, 14));

    auto* hint = label(
        "Label1", QStringLiteral("姓名中间只须用空格隔开即可，人数无限制。比如张三 李四 王五 刘六"), this);
    hint->setPalette(Palettes::textPalette(hint->palette(), kNavy));
    m_nameBox = lineEdit("suiEdit1", this);
    auto* addButton = button("Button2", QStringLiteral("确认添加(&A)"), DrawnIcon::Picture::Check, this);
    auto* insertButton =
        button("btnInsert", QStringLiteral("插入到选中行前(&I)"), DrawnIcon::Picture::Next, this);
    auto* importHint = label("Label5",
                             QStringLiteral("选择文件导入：文本文件（一行一个人名）、CSV 文件或 Excel 工作簿"
                                            "（.xlsx、.xls），可带学号、性别列"),
                             this);
    importHint->setPalette(Palettes::textPalette(importHint->palette(), kNavy));
    auto* importButton = button("Button1", QStringLiteral("选择文件(&F)"), DrawnIcon::Picture::Folder, this);
    m_fileBox = lineEdit("Edit2", this);
    m_fileBox->setReadOnly(true);

    m_rosterList = new QTableWidget(0, 3, this);
    m_rosterList->setObjectName(QStringLiteral("suiListBox1"));
    m_rosterList->setHorizontalHeaderLabels(
        {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("性别")});
    m_rosterList->setFont(Fonts::font(Fonts::kSong, 16));
    m_rosterList->setPalette(
        Palettes::textPalette(m_rosterList->palette(), Qt::black, QColor(0xFB, 0xFD, 0xFF)));
    m_rosterList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_rosterList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rosterList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_rosterList->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_rosterList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The name column takes the spare width, the 学号 column can be dragged wider, and the gender
    // column stays at 56 px.
    m_rosterList->horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::Interactive);
    m_rosterList->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_rosterList->horizontalHeader()->setSectionResizeMode(GenderColumn, QHeaderView::Fixed);
    m_rosterList->setColumnWidth(NumberColumn, 150);
    m_rosterList->setColumnWidth(GenderColumn, 56);
    m_rosterList->setTextElideMode(Qt::ElideNone);
    // Opens showing 12 rows: (12 + 1) × 24 = 312 px, plus both frames and 4 px.
    m_rosterList->setFixedSize(kListWidth,
                               (kVisibleRows + 1) * kRowHeight + 2 * m_rosterList->frameWidth() + 4);

    m_count = label("lblCount", QString(), this);
    auto* upButton = button("btnUp", QStringLiteral("上移(&U)"), DrawnIcon::Picture::Up, this);
    auto* downButton = button("btnDown", QStringLiteral("下移(&D)"), DrawnIcon::Picture::Down, this);
    auto* sortButton =
        button("btnSortByNumber", QStringLiteral("按学号排序(&N)"), DrawnIcon::Picture::Down, this);
    auto* clearButton =
        button("BitBtn1", QStringLiteral("清空全部名单(&C)"), DrawnIcon::Picture::Clear, this);
    auto* deleteButton = button("btn2", QStringLiteral("删除选择名单(&R)"), DrawnIcon::Picture::Delete, this);
    auto* deleteHint =
        label("label2",
              QStringLiteral(
                  "※允许批量删除：鼠标左键选择同时按下Ctrl键或者Shift键。双击学号、姓名或性别可以修改。"),
              this);
    auto* encodingHint =
        label("Label3", QStringLiteral("※如果出现乱码，请尝试先将该TXT另存为ANSI格式。"), this);
    for (QLabel* small : {deleteHint, encodingHint})
        small->setFont(Fonts::font(Fonts::kSong, 13));
    auto* confirmButton =
        button("btnConfirm", QStringLiteral("输入或修改完毕，请点击这里，名单确认，否则输入无效！(&O)"),
               DrawnIcon::Picture::Save, this);
    confirmButton->setFont(Fonts::font(Fonts::kHei, 16));
    // The big last step stands out by its height as well: 8 px around the caption, not the style's 3.
    confirmButton->setMinimumHeight(confirmButton->sizeHint().height() + 2 * (8 - 3));
    confirmButton->setPalette(Palettes::textPalette(confirmButton->palette(), QColor(0xE0, 0x10, 0x10)));

    auto* entry = new QGridLayout;
    entry->addWidget(hint, 0, 0, 1, 4);
    entry->addWidget(label("label4", QStringLiteral("直接输入："), this), 1, 0);
    entry->addWidget(m_nameBox, 1, 1);
    entry->addWidget(addButton, 1, 2);
    entry->addWidget(insertButton, 1, 3);
    entry->addWidget(importHint, 2, 0, 1, 4);
    entry->addWidget(m_fileBox, 3, 0, 1, 3);
    entry->addWidget(importButton, 3, 3);
    entry->setColumnStretch(1, 1);

    auto* orderButtons = new QHBoxLayout;
    orderButtons->addWidget(m_count);
    orderButtons->addStretch();
    orderButtons->addWidget(upButton);
    orderButtons->addWidget(downButton);
    orderButtons->addWidget(sortButton);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(clearButton);
    listButtons->addWidget(deleteButton);
    listButtons->addStretch();

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->addLayout(entry);
    layout->addSpacing(6);
    layout->addLayout(orderButtons);
    layout->addWidget(m_rosterList, 1);
    layout->addLayout(listButtons);
    layout->addWidget(deleteHint);
    layout->addWidget(encodingHint);
    layout->addSpacing(6);
    layout->addWidget(confirmButton);
    // Opens at the size it was built for; then the list grows with the window, and on a short screen
    // the dialog scrolls rather than cutting anything off.
    WindowPlacement::scrollWhenShort(this, content);
    // Loosened only after the content was wrapped at its fixed size. From here the list may shrink
    // to (4 + 1) × 24 = 120 px plus frames, and grow without bound.
    m_rosterList->setMinimumSize(kListWidth,
                                 (kLeastRows + 1) * kRowHeight + 2 * m_rosterList->frameWidth() + 4);
    m_rosterList->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // Tab follows the screen: each row from left to right, the order buttons before the list.
    const QList<QWidget*> chain{m_nameBox,    addButton,   insertButton, m_fileBox,
                                importButton, upButton,    downButton,   sortButton,
                                m_rosterList, clearButton, deleteButton, confirmButton};
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);

    connect(m_nameBox, &QLineEdit::returnPressed, this, [this] { addNameBoxNames(false); });
    connect(m_fileBox, &QLineEdit::returnPressed, this, [this] { addNameBoxNames(false); });
    connect(addButton, &QPushButton::clicked, this, [this] { addNameBoxNames(false); });
    connect(insertButton, &QPushButton::clicked, this, [this] { addNameBoxNames(true); });
    connect(importButton, &QPushButton::clicked, this, &RosterDialog::importFile);
    connect(upButton, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(sortButton, &QPushButton::clicked, this, &RosterDialog::sortByNumber);
    connect(deleteButton, &QPushButton::clicked, this, &RosterDialog::deleteSelected);
    connect(clearButton, &QPushButton::clicked, this, &RosterDialog::clearAll);
    connect(confirmButton, &QPushButton::clicked, this, &RosterDialog::confirm);
    // showRows() and onCellEdited() block this signal while they write cells, so only the
    // teacher's own edits arrive here.
    connect(m_rosterList, &QTableWidget::cellChanged, this, &RosterDialog::onCellEdited);
    showRows();
}

// The count covers all names with inner blanks; at most three of them are quoted.
QString RosterDialog::innerBlanksQuestion(const QStringList& namesWithBlanks)
{
    return QStringLiteral("%1 个姓名中间含有空格，如%2。\n"
                          "保留下来的半角空格会在下次启动时把一个姓名分成两个。\n"
                          "是否去掉这些空格？")
        .arg(namesWithBlanks.size())
        .arg(quotedNames(namesWithBlanks, 3));
}

void RosterDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows from the window system, such as restoring from minimised, keep the edits in progress;
    // only a show() from the program reloads.
    if (event->spontaneous())
        return;
    // Every showing starts from the student list; the empty entry of an empty roster is nobody.
    m_rows.clear();
    m_shown.clear();
    for (const Student& student : m_class.students()) {
        if (student.name.isEmpty())
            continue;
        // Loaded rows keep their name as shownAs, which later marks a name edit as a rename of an
        // existing student.
        m_rows.append({student, student.name});
        m_shown.append(student);
    }
    showRows();
}

void RosterDialog::reject()
{
    // Esc and the close button also end here: declining the question keeps the dialog open with
    // its rows.
    if (hasUnconfirmedChanges() &&
        !Dialogs::question(this, QCoreApplication::applicationName(), kDiscardQuestion))
        return;
    QDialog::reject();
}

void RosterDialog::keepUnconfirmedChanges(const RosterDraft& draft)
{
    if (!isVisible() || !hasUnconfirmedChanges())
        return;
    // From here closing drops nothing the draft does not hold; should the draft fail, the shut-down
    // reports it and ends all the same, so the dialog must not hold the program up either.
    m_shown = RosterDraft::students(m_rows);
    draft.save(m_rows);
}

void RosterDialog::showDraft(const RosterDraft::Rows& rows)
{
    // When the dialog was hidden, show() first reloads the class's list through showEvent(). The
    // draft then replaces the rows but not m_shown, so its rows count as unconfirmed against the
    // class's list.
    show();
    m_rows = rows;
    showRows();
}

bool RosterDialog::hasUnconfirmedChanges() const
{
    // Compares the students the rows make with m_shown; shownAs takes no part in this.
    return RosterDraft::students(m_rows) != m_shown;
}

QStringList RosterDialog::listedEntries() const
{
    QStringList entries;
    for (const Row& row : m_rows)
        entries.append(row.student.name);
    return entries;
}

QList<int> RosterDialog::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_rosterList->selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorted because the selection model lists rows in the order they were selected, while moving,
    // inserting and deleting all need ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RosterDialog::showRows(const QList<int>& selected)
{
    {
        // Blocked so that filling the cells is not taken as edits by onCellEdited().
        const QSignalBlocker blocker(m_rosterList);
        m_rosterList->clearContents();
        m_rosterList->setRowCount(static_cast<int>(m_rows.size()));
        for (int row = 0; row < m_rows.size(); ++row) {
            const Student& student = m_rows[row].student;
            m_rosterList->setItem(row, NumberColumn, cell(student.number));
            m_rosterList->setItem(row, NameColumn, cell(student.name));
            m_rosterList->setItem(row, GenderColumn, cell(student.gender));
        }
    }
    m_rosterList->clearSelection();
    // Rows are selected anew from the indices given, so callers pass the rows as they stand after
    // their change.
    for (const int row : selected) {
        m_rosterList->selectionModel()->select(m_rosterList->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (!selected.isEmpty())
        m_rosterList->scrollTo(m_rosterList->model()->index(selected.back(), NameColumn));
    m_count->setText(QStringLiteral("共 %1 人").arg(m_rows.size()));
}

void RosterDialog::addNameBoxNames(bool atSelection)
{
    Roster::NameBoxNames input;
    // If reading the name box fails, nothing is added and its text stays.
    if (!UiGuard::run(this, [&] { input = Roster::fromNameBox(m_nameBox->text()); }))
        return;
    const QList<int> selected = selectedRows();
    // Inserts before the first selected row: with rows 2 and 5 selected, the new names go in at 2.
    // Without a selection, or for the add button, they go at the end (-1).
    const int position = atSelection && !selected.isEmpty() ? selected.front() : -1;
    reportUnreadRows(input.unreadRows);
    // The box empties once its names are in; what could not be added stays to be corrected.
    if (addStudents(input.students, input.pasted ? Origin::Pasted : Origin::Typed, position))
        m_nameBox->clear();
    m_nameBox->setFocus();
}

void RosterDialog::importFile()
{
    const auto path = Dialogs::getOpenFileName(
        this, QStringLiteral("选择名单文件"),
        QStringLiteral("名单文件(*.txt *.csv *.xlsx *.xls);;文本文件(*.txt);;CSV 文件(*.csv);;"
                       "Excel 工作簿(*.xlsx *.xls)"));
    // A cancelled file dialog gives no path and changes nothing.
    if (!path)
        return;
    // Shown before reading, so the path stays visible when the file cannot be read.
    m_fileBox->setText(QDir::toNativeSeparators(*path));
    RosterImport::Result imported;
    if (!UiGuard::run(this, [&] { imported = RosterImport::fromFile(*path); }))
        return;
    // A teacher's first list most likely replaces the sample students; asked, as it drops names.
    if (!hasUnconfirmedChanges() && m_class.holdsUntouchedSample()) {
        const int choice =
            Dialogs::choose(this, QCoreApplication::applicationName(), kSampleQuestion, kSampleActions);
        // The last action backs out before anything is added. The first clears the sample rows and
        // then adds the file's students, and any action between them keeps the samples and adds
        // after them.
        if (choice == kSampleActions.size() - 1)
            return;
        if (choice == 0) {
            m_rows.clear();
            showRows();
        }
    }
    reportUnreadRows(imported.unreadRows);
    // Imported rows are appended and not selected; addStudents() scrolls to them instead.
    addStudents(imported.students, Origin::Imported, -1);
}

void RosterDialog::reportUnreadRows(const QList<int>& rows)
{
    if (rows.isEmpty())
        return;
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(row));
    Dialogs::message(this, QCoreApplication::applicationName(),
                     QStringLiteral("第 %1 行没有姓名，没有导入；其余的学生照常导入。")
                         .arg(quotedNames(numbers, 10).remove(u'“').remove(u'”')),
                     Dialogs::Icon::Information);
}

bool RosterDialog::addStudents(Students students, Origin origin, int position)
{
    // Typed names are not checked for inner blanks. Pasted and imported names that have them keep
    // them unless the teacher agrees to drop the blanks.
    if (origin != Origin::Typed) {
        QStringList withBlanks;
        for (const Student& student : students) {
            if (Roster::hasInnerBlanks(student.name))
                withBlanks.append(student.name);
        }
        if (!withBlanks.isEmpty() &&
            Dialogs::question(this, QCoreApplication::applicationName(), innerBlanksQuestion(withBlanks)))
            students = Roster::withoutInnerBlanks(students);
    }
    // Refused names are reported and removed before the clash and repeat checks, which then see
    // only names that can be stored.
    const Roster::KeyCheck check = Roster::checkKeys(Roster::entries(students));
    if (!check.refused.isEmpty()) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("%1 不能作为记录文件中的姓名，没有添加：姓名不能含有“=”或换行，"
                                        "也不能以“[”开头。其余的姓名照常添加。")
                             .arg(quotedNames(check.refused, 10)),
                         Dialogs::Icon::Information);
        students.removeIf([&](const Student& s) { return check.refused.contains(s.name); });
    }
    // Number clashes are settled first, so a student dropped there is never asked about as a
    // repeat. An empty result returns false, which leaves the name box's text for correction.
    const Students ready = resolveRepeats(resolveNumberClashes(students));
    if (ready.isEmpty())
        return false;
    const int at = position < 0 ? static_cast<int>(m_rows.size()) : position;
    QList<int> selected;
    for (int i = 0; i < ready.size(); ++i) {
        // New rows have no shownAs: they are not renames, and editing their name asks nothing.
        m_rows.insert(at + i, Row{ready[i], QString()});
        if (origin != Origin::Imported)
            selected.append(at + i);
    }
    // Rows selected before stay selected, moved along with the rows inserted above them.
    for (const int row : selectedRows())
        selected.append(row < at ? row : row + static_cast<int>(ready.size()));
    showRows(selected);
    if (origin == Origin::Imported)
        m_rosterList->scrollTo(m_rosterList->model()->index(at + static_cast<int>(ready.size()) - 1, 0));
    return true;
}

Students RosterDialog::resolveRepeats(const Students& incoming)
{
    const QStringList listed = listedEntries();
    const QStringList repeated = Roster::repeatedNames(listed, incoming);
    if (repeated.isEmpty())
        return incoming;
    QList<qsizetype> repeats;
    QStringList seen = listed;
    // Each incoming name is checked against the list and the names before it, so equal names
    // within the input count too. With 王浩 listed, incoming 王浩, 李娜, 李娜 give repeats at 0 and 2.
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        if (Roster::repeatedNames(seen, {incoming[i]}).isEmpty())
            seen.append(incoming[i].name);
        else
            repeats.append(i);
    }
    if (repeats.size() == 1) {
        // One student of a name already listed: the offered entry can be edited before it is added.
        Students ready = incoming;
        Student& student = ready[repeats.front()];
        const std::optional<QString> entry =
            Dialogs::getText(this, QCoreApplication::applicationName(),
                             QStringLiteral("名单中已有“%1”。%2\n同名的学生需要不同的名称，可以修改后添加：")
                                 .arg(student.name, kRepeatedQuestion),
                             Roster::distinctEntry(student.name, student.number, seen));
        const QString name = entry ? RosterImport::trimmed(*entry).toString() : QString();
        const QString problem = entry ? Roster::entryProblem(name, seen) : QString();
        if (!problem.isEmpty())
            UiGuard::showError(this, problem + QStringLiteral("，没有添加"));
        // Cancelling, or an entry that still clashes or cannot be stored, drops only this student;
        // the others are still added.
        if (!entry || !problem.isEmpty()) {
            ready.removeAt(repeats.front());
            return ready;
        }
        // Assigned through the reference, so the renamed student keeps its place in `ready`.
        student = Roster::withEntry(student, name);
        return ready;
    }
    // Several repeats get one yes/no for all of them. The example name is worked out against the
    // list and every repeated name.
    const bool keep = Dialogs::question(
        this, QCoreApplication::applicationName(),
        QStringLiteral("%1已在名单中。%2\n\n选“是”：以不同的名称添加，如“%3”，之后可以双击改名；\n"
                       "选“否”：跳过这些姓名。")
            .arg(quotedNames(repeated, 10), kRepeatedQuestion,
                 Roster::distinctEntry(repeated.front(), QString(), listed + repeated)));
    return Roster::withDistinctEntries(listed, incoming, keep);
}

Students RosterDialog::resolveNumberClashes(Students incoming)
{
    // Compared with the rows as they stand, unconfirmed edits included.
    const QList<Roster::NumberClash> clashes = Roster::numberClashes(RosterDraft::students(m_rows), incoming);
    if (clashes.isEmpty())
        return incoming;
    QStringList pairs;
    // At most three clashes are spelled out. More than three adds 等 N 处, and more than one fills
    // the count into 这 N 个.
    for (const Roster::NumberClash& clash : clashes.first(std::min<qsizetype>(clashes.size(), 3))) {
        pairs.append(QStringLiteral("“%1”的学号 %2 已是“%3”的学号")
                         .arg(clash.incoming.name, clash.incoming.number, clash.holder));
    }
    const QString text =
        QStringLiteral(
            "%1%2。\n一个学号只属于一个学生。仍然添加吗？\n\n选“是”：照样添加，之后可以双击改正学号；\n"
            "选“否”：不添加这%3个学生。")
            .arg(pairs.join(u'；'),
                 clashes.size() > 3 ? QStringLiteral("等 %1 处").arg(clashes.size()) : QString(),
                 clashes.size() > 1 ? QStringLiteral(" %1 ").arg(clashes.size()) : QString());
    if (Dialogs::question(this, QCoreApplication::applicationName(), text))
        return incoming;
    // Only the clashing students are left out; the rest of the input is still added.
    for (const Roster::NumberClash& clash : clashes)
        incoming.removeOne(clash.incoming);
    return incoming;
}

void RosterDialog::onCellEdited(int row, int column)
{
    // Names, numbers and genders are all stored trimmed.
    const QString text = RosterImport::trimmed(m_rosterList->item(row, column)->text()).toString();
    Row& edited = m_rows[row];
    if (column == NumberColumn) {
        // 学号 and gender are taken without any check; clashes in 学号 are looked for only when
        // students are added.
        edited.student.number = text;
    } else if (column == GenderColumn) {
        edited.student.gender = text;
    } else if (text != edited.student.name) {
        QStringList others = listedEntries();
        others.removeAt(row);
        // The edited row's own name is left out of the check, since it is the name being replaced.
        if (const QString problem = Roster::entryProblem(text, others); !problem.isEmpty())
            UiGuard::showError(this, problem);
        else if (edited.shownAs.isEmpty() ||
                 Dialogs::question(this, QCoreApplication::applicationName(),
                                   QStringLiteral("把“%1”改名为“%2”吗？\n评语、学号和性别会随之移到新名字下"
                                                  "（名单确认时保存）。")
                                       .arg(edited.student.name, text)))
            edited.student = Roster::withEntry(edited.student, text);
    }
    // The cell shows what is kept: trimmed, or the old name after a refusal.
    const QSignalBlocker blocker(m_rosterList);
    const Student& kept = edited.student;
    m_rosterList->item(row, column)
        ->setText(column == NumberColumn ? kept.number
                  : column == NameColumn ? kept.name
                                         : kept.gender);
}

void RosterDialog::moveSelected(int step)
{
    QList<int> selected = selectedRows();
    // At the top or bottom edge the whole selection stays put, so selected rows never get split
    // up.
    if (selected.isEmpty() || (step < 0 && selected.front() == 0) ||
        (step > 0 && selected.back() == m_rows.size() - 1))
        return;
    if (step > 0)
        std::reverse(selected.begin(), selected.end());
    for (int& row : selected) {
        m_rows.swapItemsAt(row, row + step);
        row += step;
    }
    showRows(selected);
}

void RosterDialog::sortByNumber()
{
    // Entries are distinct, so each sorted student finds its own row.
    const Students sorted = Roster::sortedByNumber(RosterDraft::students(m_rows));
    QList<Row> rows;
    for (const Student& student : sorted) {
        // Matched by name, which brings each row's shownAs along so that renames survive the sort.
        const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                     [&](const Row& row) { return row.student.name == student.name; });
        rows.append(*it);
    }
    m_rows = rows;
    showRows();
}

void RosterDialog::deleteSelected()
{
    const QList<int> selected = selectedRows();
    // Removed from the highest index down, so each removal leaves the lower indices still to be
    // removed unchanged.
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        m_rows.removeAt(*it);
    showRows();
}

void RosterDialog::clearAll()
{
    if (!Dialogs::question(this, QCoreApplication::applicationName(), kClearQuestion))
        return;
    m_rows.clear();
    showRows();
}

void RosterDialog::confirm()
{
    Students students;
    QList<Roster::Rename> renames;
    for (const Row& row : m_rows) {
        students.append(row.student);
        // Only loaded rows whose name changed become renames, paired as old name to new; new rows
        // carry no old name.
        if (!row.shownAs.isEmpty() && row.shownAs != row.student.name)
            renames.append({row.shownAs, row.student.name});
    }
    // The main window follows the class; a roster the class refused changes nothing.
    if (!UiGuard::run(this, [&] { m_class.storeRoster(students, renames); }))
        return;
    // Reached only after the class has stored the roster; on failure the dialog stays open with
    // its rows.
    accept();
}
