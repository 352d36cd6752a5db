/*
 * Shows the roster as a multi-column list so the teacher can pick the members of one student set,
 * and hands the result to the wizard and to the record file. openForSet calls prepare, which fills
 * the list from the roster and selects either the stored members or, for a set without any
 * non-empty stored name, the score-based suggestion; exec then blocks until the dialog closes. The
 * list rows and m_roster must stay aligned one to one, because selectNames and confirm both turn
 * row numbers into roster entries. Confirm gives the chosen names to the wizard first and then
 * saves the wizard's texts for every set from 1 to kSetCount.
 */
#include "ui/wizard/StudentSetDialog.h"

#include "engine/SetOverview.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"
#include "store/record/Roster.h"
#include "ui/common/DialogPanels.h"
#include "ui/common/Dialogs.h"
#include "ui/common/DrawnIcon.h"
#include "ui/common/Fonts.h"
#include "ui/common/GradientLabel.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"
#include "ui/common/VelmoraStyle.h"
#include "ui/wizard/GenerationWizard.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shown in the hint label whenever the selection comes from the suggestion, both when prepare
// picks it and when the button is pressed.
const QString kSuggestedHint = QStringLiteral("※ 已按成绩勾选，请核对。");
} // namespace

StudentSetDialog::StudentSetDialog(const RecordFile& recordFile, GenerationWizard* wizard, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_recordFile(recordFile), m_wizard(wizard)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("请选择适合学生名单"));
    setModal(true);
    resize(491, 368);

    QFrame* upper = DialogPanels::panel(this, QRect(16, 16, 457, 81));
    auto* heading = new GradientLabel(QStringLiteral("请您选择适合学生名单"), QColor(0xE0, 0x10, 0x10),
                                      QColor(0x10, 0x30, 0xD0), upper);
    heading->setFont(Fonts::font(Fonts::kSong, 19, true));
    heading->setGeometry(32, 16, 260, 26);
    m_hint = new QLabel(upper);
    m_hint->setObjectName(QStringLiteral("lblSetHint"));
    m_hint->setGeometry(40, 50, 180, 18);
    m_hint->setFont(Fonts::font(Fonts::kSong, 13));

    m_suggestButton = new QPushButton(QStringLiteral("按成绩勾选(&G)"), upper);
    m_suggestButton->setObjectName(QStringLiteral("btnSuggest"));
    m_suggestButton->setFlat(true);
    m_suggestButton->setFont(Fonts::font(Fonts::kSong, 13));
    m_suggestButton->setCursor(Qt::PointingHandCursor);
    m_suggestButton->setPalette(Palettes::textPalette(m_suggestButton->palette(), Qt::blue));
    m_suggestButton->setToolTip(QStringLiteral("按导入的考试成绩勾选建议的学生，确认前可以再改"));
    m_suggestButton->setGeometry(206, 48, 96, 22);
    // Replaces the whole current selection with the suggestion but saves nothing; the stored set
    // changes only in confirm.
    connect(m_suggestButton, &QPushButton::clicked, this, [this] {
        selectNames(m_suggestion);
        m_hint->setText(kSuggestedHint);
    });

    auto* confirmButton = new QPushButton(DrawnIcon::icon(DrawnIcon::Picture::Check),
                                          QStringLiteral("名单选择确认(&O)"), upper);
    confirmButton->setObjectName(QStringLiteral("btnConfirm"));
    confirmButton->move(304, 6);
    confirmButton->setFlat(true);
    confirmButton->setFont(Fonts::font(Fonts::kSong, 16));
    confirmButton->setPalette(Palettes::textPalette(confirmButton->palette(), QColor(0xE0, 0x10, 0x10)));
    VelmoraStyle::setOutlined(confirmButton);
    // Keeps at least the designed width of 121 pixels, and grows when the icon and caption need
    // more.
    confirmButton->resize(std::max(121, confirmButton->sizeHint().width()),
                          69); // the caption and its mnemonic
    connect(confirmButton, &QPushButton::clicked, this, &StudentSetDialog::confirm);

    QFrame* lower = DialogPanels::panel(this, QRect(16, 112, 457, 241));
    m_selectionList = DialogPanels::nameColumns(lower, QRect(12, 12, 436, 220), 5, 20);
    m_selectionList->setObjectName(QStringLiteral("suiListBox1"));

    // At the designed size everything sits where it always has; the names take what the window grows.
    auto* layout = new QVBoxLayout(this);
    // The margins and spacing reproduce the fixed panel rectangles: the upper panel starts at 16
    // and is 81 high, and 16 + 81 + 15 puts the lower one at 112; 112 + 241 + 15 gives the height
    // of 368, and 16 + 457 + 18 gives the width of 491.
    layout->setContentsMargins(16, 16, 18, 15);
    layout->setSpacing(15);
    layout->addWidget(upper);
    layout->addWidget(lower, 1);
}

void StudentSetDialog::prepare(int set, const QStringList& roster, const QStringList& suggestion)
{
    m_set = set;
    m_suggestion = suggestion;
    m_roster = roster;
    // Rows follow the order of the roster passed in; m_roster is assigned just before this, so
    // selectNames and confirm can index it by row.
    DialogPanels::showNames(m_selectionList,
                            Roster::listLabels(Roster::details(m_recordFile.load(), roster)));
    m_selectionList->setFocus();

    // Reads this set's stored text, keyed by the set's number, fresh from the record file on each
    // opening rather than taking it from the wizard.
    const QStringList members =
        NameList::split(m_recordFile.read(RecordFile::kSetSection, QString::number(set)));
    // The button appears only when there is something to suggest.
    m_suggestButton->setVisible(!suggestion.isEmpty());
    // A set the teacher has not chosen yet starts from what the scores suggest; nothing is kept
    // before the confirmation.
    const bool chosen =
        std::any_of(members.cbegin(), members.cend(), [](const QString& name) { return !name.isEmpty(); });
    // Example: a stored text that splits into only empty names counts as not chosen, so with
    // suggestion {A, B} the list opens with A and B selected and the suggested hint; with an empty
    // suggestion it opens with nothing selected and the multi-select hint.
    const bool suggested = !chosen && !suggestion.isEmpty();
    selectNames(suggested ? suggestion : members);
    m_hint->setText(suggested ? kSuggestedHint : QStringLiteral("※ 按下Ctrl或者Shift键多选。"));
}

void StudentSetDialog::selectNames(const QStringList& names)
{
    m_selectionList->clearSelection();
    // The first entry of each name is selected; names no longer on the roster are passed over.
    QHash<QString, int> firstRow;
    // Walking from the last row to the first lets each insert overwrite the later ones, so a
    // folded name found at rows 3 and 7 ends up mapped to row 3.
    for (int row = static_cast<int>(m_roster.size()) - 1; row >= 0; --row)
        firstRow.insert(NameList::foldName(m_roster[row]), row);
    for (const QString& name : names) {
        // Both sides go through foldName before they are compared; an empty name is never
        // selected, even when it folds to the same key as an empty roster entry.
        if (const auto it = firstRow.constFind(NameList::foldName(name));
            it != firstRow.cend() && !name.isEmpty())
            m_selectionList->item(*it)->setSelected(true);
    }
}

void StudentSetDialog::openForSet(int set, const QStringList& roster, const QStringList& suggestion)
{
    prepare(set, roster, suggestion);
    // prepare resets the set, roster, suggestion and selection before each exec, so one dialog can
    // be opened for several sets in turn.
    exec();
}

void StudentSetDialog::confirm()
{
    QStringList chosen;
    // Rows are read in list order, so chosen keeps the roster's order, not the order in which
    // names were clicked.
    for (int row = 0; row < m_selectionList->count(); ++row) {
        // The one empty entry of an empty roster is nobody.
        if (m_selectionList->item(row)->isSelected() && !m_roster[row].isEmpty())
            chosen.append(m_roster[row]);
    }
    // Nobody chosen empties the set, after asking, so that a slip of the mouse costs no set.
    if (chosen.isEmpty() && !m_wizard->memberText(m_set).isEmpty()) {
        const QString question =
            QStringLiteral("没有选择任何学生。\n是否清空“%1”这一组？选“否”则保留原来的名单。")
                .arg(SetOverview::shortName(static_cast<SetOverview::Set>(m_set)));
        // Answering No returns with the dialog still open and leaves the wizard and the file
        // untouched; confirming an empty selection for a set that was already empty asks nothing.
        if (!Dialogs::question(this, QCoreApplication::applicationName(), question))
            return;
    }
    // The wizard must take the new text first, because the entries below are built from the
    // wizard's texts for every set.
    m_wizard->setMemberText(m_set, NameList::joinSet(chosen));

    QList<IniDocument::Entry> entries;
    // Keys are the set numbers from 1 to kSetCount, each paired with the wizard's current text,
    // stale names included.
    for (int set = 1; set <= GenerationWizard::kSetCount; ++set)
        entries.append({QString::number(set), m_wizard->memberText(set)});
    // The dialog closes only when UiGuard::run returns true; otherwise it stays open with the
    // selection as it was.
    if (UiGuard::run(this, [&] { m_recordFile.write(RecordFile::kSetSection, entries); }))
        accept();
}
