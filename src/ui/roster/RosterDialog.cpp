#include "ui/roster/RosterDialog.h"

#include "store/NameList.h"
#include "store/RecordFile.h"
#include "store/Roster.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/UiGuard.h"
#include "ui/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kColumns = 6;
constexpr int kVisibleRows = 9;
constexpr QSize kCell(96, 24);

QLabel* label(const char* objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

QPushButton* button(const char* objectName, const QString& caption, QStyle::StandardPixmap icon,
                    QWidget* parent)
{
    auto* button = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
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

QString quotedNames(const QStringList& names, int shown)
{
    QStringList quoted;
    for (const QString& name : names.first(std::min<qsizetype>(shown, names.size())))
        quoted.append(QStringLiteral("“%1”").arg(name));
    return quoted.join(u'、') + (names.size() > shown ? QStringLiteral("等") : QString());
}

} // namespace

RosterDialog::RosterDialog(const RecordFile& recordFile, MainWindow* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_recordFile(recordFile), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("学生名单操作"));
    setModal(false);
    setFont(Fonts::font(Fonts::kSong, 14));

    auto* hint = label(
        "Label1", QStringLiteral("姓名中间只须用空格隔开即可，人数无限制。比如张三 李四 王五 刘六"), this);
    hint->setStyleSheet(QStringLiteral("color: navy;"));
    m_nameBox = lineEdit("suiEdit1", this);
    auto* addButton = button("Button2", QStringLiteral("确认添加"), QStyle::SP_DialogApplyButton, this);
    auto* importHint = label(
        "Label5", QStringLiteral("选择文件导入，文本文件格式，后缀为txt，一行一个人名，人数无限制"), this);
    importHint->setStyleSheet(QStringLiteral("color: navy;"));
    auto* importButton = button("Button1", QStringLiteral("选择文件"), QStyle::SP_DialogOpenButton, this);
    m_fileBox = lineEdit("Edit2", this);
    m_fileBox->setReadOnly(true);

    m_rosterList = new QListWidget(this);
    m_rosterList->setObjectName(QStringLiteral("suiListBox1"));
    m_rosterList->setFont(Fonts::font(Fonts::kSong, 16));
    m_rosterList->setStyleSheet(QStringLiteral("QListWidget { background: #FBFDFF; color: black; }"));
    m_rosterList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Six names to a row, in roster order, scrolling down for a long class.
    m_rosterList->setFlow(QListView::LeftToRight);
    m_rosterList->setWrapping(true);
    m_rosterList->setResizeMode(QListView::Adjust);
    m_rosterList->setUniformItemSizes(true);
    m_rosterList->setGridSize(kCell);
    m_rosterList->setTextElideMode(Qt::ElideRight);
    m_rosterList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_rosterList->setFixedSize(kColumns * kCell.width() +
                                   m_rosterList->verticalScrollBar()->sizeHint().width() +
                                   2 * m_rosterList->frameWidth() + 2,
                               kVisibleRows * kCell.height() + 2 * m_rosterList->frameWidth() + 2);

    auto* clearButton = button("BitBtn1", QStringLiteral("清空全部名单"), QStyle::SP_DialogResetButton, this);
    auto* deleteButton = button("btn2", QStringLiteral("删除选择名单"), QStyle::SP_TrashIcon, this);
    auto* deleteHint =
        label("label2", QStringLiteral("※允许批量删除：鼠标左键选择同时按下Ctrl键或者Shift键。"), this);
    auto* encodingHint =
        label("Label3", QStringLiteral("※如果出现乱码，请尝试先将该TXT另存为ANSI格式。"), this);
    for (QLabel* small : {deleteHint, encodingHint})
        small->setFont(Fonts::font(Fonts::kSong, 13));
    auto* confirmButton =
        button("btnConfirm", QStringLiteral("输入或修改完毕，请点击这里，名单确认，否则输入无效！"),
               QStyle::SP_DialogSaveButton, this);
    confirmButton->setFont(Fonts::font(Fonts::kHei, 16));
    confirmButton->setStyleSheet(QStringLiteral("QPushButton { color: #E01010; padding: 8px; }"));

    auto* entry = new QGridLayout;
    entry->addWidget(hint, 0, 0, 1, 3);
    entry->addWidget(label("label4", QStringLiteral("直接输入："), this), 1, 0);
    entry->addWidget(m_nameBox, 1, 1);
    entry->addWidget(addButton, 1, 2);
    entry->addWidget(importHint, 2, 0, 1, 3);
    entry->addWidget(m_fileBox, 3, 0, 1, 2);
    entry->addWidget(importButton, 3, 2);
    entry->setColumnStretch(1, 1);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(clearButton);
    listButtons->addWidget(deleteButton);
    listButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->addLayout(entry);
    layout->addSpacing(6);
    layout->addWidget(m_rosterList);
    layout->addLayout(listButtons);
    layout->addWidget(deleteHint);
    layout->addWidget(encodingHint);
    layout->addSpacing(6);
    layout->addWidget(confirmButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_nameBox->installEventFilter(this);
    m_fileBox->installEventFilter(this);
    connect(m_nameBox, &QLineEdit::returnPressed, this, &RosterDialog::addNameBoxNames);
    connect(m_fileBox, &QLineEdit::returnPressed, this, &RosterDialog::addNameBoxNames);
    connect(addButton, &QPushButton::clicked, this, &RosterDialog::addNameBoxNames);
    connect(importButton, &QPushButton::clicked, this, &RosterDialog::importFile);
    connect(deleteButton, &QPushButton::clicked, this, &RosterDialog::deleteSelected);
    connect(clearButton, &QPushButton::clicked, this, &RosterDialog::clearAll);
    connect(confirmButton, &QPushButton::clicked, this, &RosterDialog::confirm);
}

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
    if (event->spontaneous())
        return;
    // Every showing starts from the student list; the empty entry of an empty roster is nobody.
    m_rosterList->clear();
    for (const QString& name : m_mainWindow->roster()) {
        if (!name.isEmpty())
            appendRow(name);
    }
}

bool RosterDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_nameBox || watched == m_fileBox))
        m_nameBox->clear();
    return QDialog::eventFilter(watched, event);
}

void RosterDialog::addNameBoxNames()
{
    const Roster::NameBoxNames input = Roster::fromNameBox(m_nameBox->text());
    addNames(input.names, input.pasted ? Origin::Pasted : Origin::Typed);
    m_nameBox->setFocus();
}

void RosterDialog::importFile()
{
    const auto path = Dialogs::getOpenFileName(this, QStringLiteral("选择名单文件"),
                                               QStringLiteral("列表文件(*.txt *.csv)"));
    if (!path)
        return;
    m_fileBox->setText(QDir::toNativeSeparators(*path));
    QStringList names;
    if (UiGuard::run(this, [&] { names = Roster::fromFile(*path); }))
        addNames(names, Origin::Imported);
}

void RosterDialog::addNames(QStringList names, Origin origin)
{
    if (origin != Origin::Typed) {
        QStringList withBlanks;
        std::copy_if(names.cbegin(), names.cend(), std::back_inserter(withBlanks), Roster::hasInnerBlanks);
        if (!withBlanks.isEmpty() &&
            Dialogs::question(this, QCoreApplication::applicationName(), innerBlanksQuestion(withBlanks)))
            names = Roster::withoutInnerBlanks(names);
    }
    const Roster::KeyCheck check = Roster::checkKeys(names);
    if (!check.refused.isEmpty()) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("%1 不能作为记录文件中的姓名，没有添加：姓名不能含有“=”或换行，"
                                        "也不能以“[”开头。其余的姓名照常添加。")
                             .arg(quotedNames(check.refused, 10)),
                         Dialogs::Icon::Information);
    }
    for (const QString& name : check.usable) {
        if (origin == Origin::Imported) {
            appendRow(name);
            continue;
        }
        if (isListed(name) &&
            !Dialogs::question(this, QCoreApplication::applicationName(), kRepeatedQuestion))
            continue;
        appendRow(name)->setSelected(true);
    }
    if (m_rosterList->count() > 0)
        m_rosterList->scrollToItem(m_rosterList->item(m_rosterList->count() - 1));
}

QListWidgetItem* RosterDialog::appendRow(const QString& name)
{
    auto* item = new QListWidgetItem(name, m_rosterList);
    // A long name is cut short to its column; the tip shows it whole.
    item->setSizeHint(kCell);
    item->setToolTip(name);
    return item;
}

bool RosterDialog::isListed(const QString& name) const
{
    for (int row = 0; row < m_rosterList->count(); ++row) {
        if (NameList::sameName(m_rosterList->item(row)->text(), name))
            return true;
    }
    return false;
}

void RosterDialog::deleteSelected()
{
    qDeleteAll(m_rosterList->selectedItems());
}

void RosterDialog::clearAll()
{
    if (Dialogs::question(this, QCoreApplication::applicationName(), kClearQuestion))
        m_rosterList->clear();
}

void RosterDialog::confirm()
{
    QStringList names;
    for (int row = 0; row < m_rosterList->count(); ++row)
        names.append(m_rosterList->item(row)->text());
    // Stored first: a roster the record file refused never reaches the student list.
    if (!UiGuard::run(this, [&] { Roster::store(m_recordFile, names); }))
        return;
    m_mainWindow->replaceRoster(names);
    accept();
}
