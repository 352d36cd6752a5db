/*
 * Runs a non-modal window that lists a record file's students, lets the teacher choose some, and
 * outputs their comments to a file through OutputFormats or to a printer through HandbookStrips.
 * Each non-spontaneous show reloads the students from the record file and the roster callback;
 * chosenComments gathers the selection into a CommentSheet, and fittedStrips fits it to the stored
 * print layout, asking before it shrinks any overflowing comment. Printing always goes through
 * that fitting, file output only for PDF. forArchivedTerm builds the same window over an archived
 * term, with layout editing hidden and the 学号 choice kept out of the archive.
 */
#include "ui/output/OutputDialog.h"

#include "output/CommentSheet.h"
#include "output/CommentWorkbook.h"
#include "output/HandbookStrips.h"
#include "output/OutputFormat.h"
#include "store/folder/TermArchive.h"
#include "store/record/NameList.h"
#include "store/record/Roster.h"
#include "ui/common/DialogPanels.h"
#include "ui/common/Dialogs.h"
#include "ui/common/DrawnIcon.h"
#include "ui/common/Fonts.h"
#include "ui/common/GradientLabel.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"
#include "ui/output/PrintLayoutDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSelectAll = QStringLiteral("全部选择(&A)");
const QString kSelectNone = QStringLiteral("全部不选(&A)");
const QString kDefaultFileName = QStringLiteral("学生评语");

const QString kShrinkAction = QStringLiteral("缩小字号");
const QString kGoBackAction = QStringLiteral("返回修改");

// strips holds indexes into sheet.students; the names are joined with "、".
QString namesOf(const CommentSheet& sheet, const QList<qsizetype>& strips)
{
    QStringList names;
    for (const qsizetype strip : strips)
        names.append(sheet.students[strip].name);
    return names.join(u'、');
}

// "2021年3月5日", as the date closes an output.
QString chineseDate(QDate date)
{
    // Month and day carry no leading zero: 5 March 2021 gives "2021年3月5日".
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString startFolder()
{
    // Falls back to the home folder when the Documents location does not exist.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

// The folder and filter start from the Documents folder and the first format, and each file output
// replaces them, so the save dialog reopens where the teacher last saved.
OutputDialog::OutputDialog(const RecordFile& recordFile, std::function<QStringList()> roster, QWidget* parent)
    : OutputWindow(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_recordFile(recordFile), m_roster(std::move(roster)), m_folder(startFolder()),
      m_filter(OutputFormats::filters().constFirst())
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("输出评语"));
    setModal(false);
    resize(560, 494);
    setFont(Fonts::font(Fonts::kSong, 14));

    // Widgets inside each panel are placed at fixed positions; only the panels and the two rows
    // below them go through the layout.
    QFrame* upper = DialogPanels::panel(this, QRect(16, 16, 528, 68));
    auto* heading = new GradientLabel(QStringLiteral("请选择需要输出的学生名单"), QColor(0xE0, 0x10, 0x10),
                                      QColor(0x10, 0x30, 0xD0), upper);
    heading->setObjectName(QStringLiteral("MLabel1"));
    heading->setFont(Fonts::font(Fonts::kSong, 19, true));
    heading->setGeometry(24, 10, 300, 26);
    auto* hint = new QLabel(QStringLiteral("■ 按下鼠标键同时按下Ctrl或者Shift键允许多选。"), upper);
    hint->setObjectName(QStringLiteral("label3"));
    hint->setGeometry(32, 42, 480, 18);
    hint->setFont(Fonts::font(Fonts::kSong, 13));

    QFrame* middle = DialogPanels::panel(this, QRect(16, 96, 528, 208));
    m_list = DialogPanels::nameColumns(middle, QRect(8, 8, 512, 192), 6, 22);
    m_list->setObjectName(QStringLiteral("suiListBox1"));

    QFrame* lower = DialogPanels::panel(this, QRect(16, 316, 528, 76));
    auto addOption = [lower](const char* checkName, const QString& caption, const char* editName,
                             const QString& text, int top) {
        auto* check = new QCheckBox(caption, lower);
        check->setObjectName(QString::fromLatin1(checkName));
        check->setChecked(true);
        check->setGeometry(16, top, 230, 26);
        auto* edit = new QLineEdit(text, lower);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setGeometry(252, top, 260, 26);
        return std::pair{check, edit};
    };
    // Both options start checked; the signature starts from the "teacher" value in the record
    // file's setup section.
    std::tie(m_withSignature, m_signature) =
        addOption("suiCheckBox1", QStringLiteral("输出学生评语附带签名(&Q)"), "suiEdit1",
                  recordFile.read(RecordFile::kSetupSection, QStringLiteral("teacher")), 8);
    connect(m_signature, &QLineEdit::editingFinished, this, &OutputDialog::signatureEdited);
    // The date starts as today's date, which forArchivedTerm replaces with the archive's.
    std::tie(m_withDate, m_date) = addOption("suiCheckBox2", QStringLiteral("输出学生评语附带日期(&D)"),
                                             "suiEdit2", chineseDate(QDate::currentDate()), 42);
    // 学号 go before each name when the class has them; the choice is kept for the next output. It
    // stands beside the heading, so the window needs no more height on a small screen.
    m_withNumbers = new QCheckBox(QStringLiteral("输出学生评语附带学号(&N)"), upper);
    m_withNumbers->setObjectName(QStringLiteral("suiCheckBox3"));
    m_withNumbers->setChecked(CommentSheet::numbersWanted(recordFile));
    m_withNumbers->setGeometry(320, 10, 200, 26);
    // A toggle is stored only while m_storesChoices is set, so in an archived term's window it
    // affects this output alone.
    connect(m_withNumbers, &QCheckBox::toggled, this, [this](bool wanted) {
        if (m_storesChoices)
            UiGuard::run(this, [&] { CommentSheet::storeNumbersWanted(m_recordFile, wanted); });
    });

    m_layoutSummary = new QLabel(this);
    m_layoutSummary->setObjectName(QStringLiteral("label4"));
    m_layoutSummary->setWordWrap(true);
    m_layoutSummary->setFont(Fonts::font(Fonts::kSong, 12));
    // forArchivedTerm replaces this heading, which is why it is a member and not a fixed text.
    m_layoutHeading = QStringLiteral("打印版式：");
    m_layoutButton = new QPushButton(QStringLiteral("打印版式(&L)…"), this);
    m_layoutButton->setObjectName(QStringLiteral("btn5"));
    m_layoutButton->setFixedSize(120, 30);
    auto* layoutRow = new QHBoxLayout;
    layoutRow->setContentsMargins(8, 0, 0, 0);
    layoutRow->setSpacing(20);
    layoutRow->addWidget(m_layoutSummary, 1);
    layoutRow->addWidget(m_layoutButton);
    m_layoutButton->setAutoDefault(false);
    m_layoutButton->setFont(Fonts::font(Fonts::kHei, 14));
    m_layoutButton->setPalette(Palettes::textPalette(m_layoutButton->palette(), QColor(0x00, 0x00, 0x80)));
    connect(m_layoutButton, &QPushButton::clicked, this, &OutputDialog::editLayout);
    // The summary is shown again on every non-spontaneous show and after each layout save.
    showLayoutSummary();

    struct Button
    {
        const char* name;
        QString caption;
        DrawnIcon::Picture picture;
        void (OutputDialog::*handler)();
    };
    // The first button's caption starts as kSelectAll, which toggleSelection compares against; the
    // last button hides the window rather than closing it, so the window and its settings stay for
    // the next output.
    const Button buttons[] = {
        {"btn1", kSelectAll, DrawnIcon::Picture::Check, &OutputDialog::toggleSelection},
        {"btn2", QStringLiteral("输出文件(&F)"), DrawnIcon::Picture::Save, &OutputDialog::outputToFile},
        {"btn3", QStringLiteral("输出打印(&P)"), DrawnIcon::Picture::Page, &OutputDialog::outputToPrinter},
        {"btn4", QStringLiteral("返回软件(&B)"), DrawnIcon::Picture::Back, &QDialog::hide},
    };
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(16);
    for (const Button& b : buttons) {
        auto* button = new QPushButton(DrawnIcon::icon(b.picture), b.caption, this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedSize(120, 32);
        buttonRow->addWidget(button);
        button->setFont(Fonts::font(Fonts::kHei, 15));
        button->setPalette(Palettes::textPalette(button->palette(), QColor(0x00, 0x00, 0x80)));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    buttonRow->addStretch(1);
    // The toggle is found again by its object name, since the loop keeps no pointer to its
    // buttons.
    m_toggle = findChild<QPushButton*>(QStringLiteral("btn1"));

    // At the designed size everything sits where it always has; the list takes what the window grows.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(upper);
    // Stretch 1 on the middle panel only, so the name list takes all the height the window gains.
    layout->addWidget(middle, 1);
    layout->addWidget(lower);
    layout->addLayout(layoutRow);
    layout->addLayout(buttonRow);
}

OutputDialog* OutputDialog::forArchivedTerm(const QString& termPath, QWidget* parent)
{
    // The lambda holds its own copy of the term's record file, so the roster is read from the
    // archive afresh each time the window is shown.
    const RecordFile term(termPath);
    auto* dialog = new OutputDialog(
        term,
        [term] { return NameList::split(term.read(RecordFile::kRosterSection, RecordFile::kRosterKey)); },
        parent);
    // The archive's date becomes both the title's date and the date text that goes into the
    // output.
    const QString archived = chineseDate(TermArchive::archivedAt(termPath).date());
    dialog->setObjectName(QStringLiteral("TermOutputWindow"));
    dialog->setWindowTitle(QStringLiteral("输出评语 — %1存档的学期").arg(archived));
    dialog->m_date->setText(archived);
    // The layout dialog stores into the record file it is given, here the archive.
    dialog->m_layoutButton->hide();
    // With this off, toggling the 学号 option writes nothing into the archive.
    dialog->m_storesChoices = false;
    dialog->m_layoutHeading = QStringLiteral("打印版式（存档时的）：");
    dialog->showLayoutSummary();
    return dialog;
}

QString OutputDialog::signatureText() const
{
    return m_signature->text();
}

QString OutputDialog::dateText() const
{
    return m_date->text();
}

void OutputDialog::showEvent(QShowEvent* event)
{
    // Every showing starts from the student list as it is now, with nobody chosen; the toggle keeps
    // its caption.
    if (!event->spontaneous()) {
        // Students are rebuilt from the loaded record and the current roster, so changes made
        // since the last showing appear; showing the names again clears the selection.
        m_students = Roster::details(m_recordFile.load(), m_roster());
        DialogPanels::showNames(m_list, Roster::listLabels(m_students));
        showLayoutSummary();
    }
    QDialog::showEvent(event);
}

void OutputDialog::toggleSelection()
{
    // The caption decides, not what is selected: a list cleared by showing again says "全部不选"
    // until pressed.
    if (m_toggle->text() == kSelectAll) {
        m_list->selectAll();
        m_toggle->setText(kSelectNone);
    } else {
        m_list->clearSelection();
        m_toggle->setText(kSelectAll);
    }
}

std::optional<CommentSheet> OutputDialog::chosenComments()
{
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row) {
        // m_students[row] matches the list row because the list was filled from m_students' labels
        // in the same order.
        if (m_list->item(row)->isSelected())
            names.append(m_students[row].name);
    }
    // An unchecked option passes nullopt, which leaves the signature or the date out of the sheet.
    CommentSheet sheet = CommentSheet::gather(
        m_recordFile, names, m_withSignature->isChecked() ? std::optional(m_signature->text()) : std::nullopt,
        m_withDate->isChecked() ? std::optional(m_date->text()) : std::nullopt);
    // 学号 are dropped from the gathered sheet when the option is unchecked.
    if (!m_withNumbers->isChecked())
        sheet.leaveOutNumbers();
    // An empty sheet stops both outputs here with a message, before any file or printer dialog
    // opens.
    if (sheet.students.isEmpty()) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("请先选择需要输出的学生。"), Dialogs::Icon::Information);
        return std::nullopt;
    }
    return sheet;
}

void OutputDialog::outputToFile()
{
    const std::optional<CommentSheet> sheet = chosenComments();
    if (!sheet)
        return;
    // The filter is chosen on a copy, so cancelling the save dialog keeps the previous one.
    QString filter = m_filter;
    const std::optional<QString> chosen =
        Dialogs::getSaveFileName(this, QStringLiteral("输出评语"), QDir(m_folder).filePath(kDefaultFileName),
                                 OutputFormats::filters(), &filter);
    if (!chosen)
        return;
    m_filter = filter;
    // The path and format are resolved from the chosen name together with the chosen filter.
    const OutputFormats::Target target = OutputFormats::resolve(*chosen, OutputFormats::ofFilter(filter));
    // The folder is remembered as soon as a name is chosen, even if the output is stopped below.
    m_folder = QFileInfo(target.path).absolutePath();
    // Non-PDF formats get an empty StripPrint, so *strips below is valid on both paths; for PDF a
    // refused fitting ends the output.
    std::optional<StripPrint> strips = StripPrint{};
    if (target.format == OutputFormat::Pdf && !(strips = fittedStrips(*sheet)))
        return;
    const QString shownPath = QDir::toNativeSeparators(target.path);
    if (QFileInfo::exists(target.path) &&
        !Dialogs::question(this, QCoreApplication::applicationName(),
                           QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(shownPath)))
        return;
    QStringList cut;
    // cut receives the names whose comments were cut at the workbook's cell limit; any cut turns
    // the final message into a stop message that lists them.
    const bool written =
        UiGuard::run(this, [&] { cut = OutputFormats::write(target.format, *sheet, target.path, *strips); });
    if (!written)
        return;
    QString done = QStringLiteral("学生评语已输出到文件：\n%1").arg(shownPath);
    if (!cut.isEmpty()) {
        done += QStringLiteral("\n\n以下学生的评语超过一个单元格能容纳的 %1 个字，只输出了前 %1 个字：%2")
                    .arg(CommentWorkbook::kCellCharacterLimit)
                    .arg(cut.join(u'、'));
    }
    Dialogs::message(this, QCoreApplication::applicationName(), done,
                     cut.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Stop);
}

void OutputDialog::outputToPrinter()
{
    const std::optional<CommentSheet> sheet = chosenComments();
    if (!sheet)
        return;
    const std::optional<StripPrint> strips = fittedStrips(*sheet);
    if (!strips)
        return;
    // Full-page printing with the page layout taken from the fitted print layout.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(kDefaultFileName);
    printer.setFullPage(true);
    printer.setPageLayout(HandbookStrips::pageLayout(strips->layout));
    // Each time the preview hands over a printer, the strips are printed onto it inside
    // UiGuard::run.
    Dialogs::printPreview(this, printer, [this, &sheet, &strips](QPrinter* target) {
        UiGuard::run(this, [&] { HandbookStrips::printOn(*target, *sheet, *strips); });
    });
}

std::optional<StripPrint> OutputDialog::fittedStrips(const CommentSheet& sheet)
{
    // The layout is read from the record file on every call, so a layout saved in between is used
    // at once.
    StripPrint strips{PrintLayout::read(m_recordFile), {}, {}};
    strips.families = Fonts::documentFont(strips.layout.fontFace, strips.layout.pointSize).families();
    const PrintLayout::Fitting fitting = HandbookStrips::fit(sheet, strips.layout, strips.families);
    strips.pointSizes = fitting.pointSizes;
    // When nothing overflows, the strips go out at the sizes the fitting chose, without a
    // question.
    if (fitting.overflowing.isEmpty())
        return strips;
    const QString overflowing = QStringLiteral("以下 %1 位学生的评语超出方框：%2。")
                                    .arg(fitting.overflowing.size())
                                    .arg(namesOf(sheet, fitting.overflowing));
    // When any comment cannot fit even at the smallest point size, there is no choice to offer:
    // the message names those students and the output stops.
    if (!fitting.tooLong.isEmpty()) {
        Dialogs::message(
            this, QCoreApplication::applicationName(),
            overflowing +
                QStringLiteral("\n\n%1 的评语缩到 %2 磅也放不下。请删短评语，或在“打印版式”里放大方框。")
                    .arg(namesOf(sheet, fitting.tooLong))
                    .arg(PrintLayout::kSmallestPointSize),
            Dialogs::Icon::Stop);
        return std::nullopt;
    }
    // The smallest size the fitting chose is shown as how far the overflowing comments would
    // shrink.
    const double smallest = *std::min_element(fitting.pointSizes.cbegin(), fitting.pointSizes.cend());
    const QString question =
        overflowing +
        QStringLiteral("\n\n可以只把这 %1 位学生的字号缩小（最小 %2 磅）放进方框，其他学生不变；"
                       "也可以返回修改评语或打印版式。")
            .arg(fitting.overflowing.size())
            .arg(smallest);
    // Only the first choice, shrinking, goes on; going back, or closing the question, stops the
    // output.
    if (Dialogs::choose(this, QCoreApplication::applicationName(), question,
                        {kShrinkAction, kGoBackAction}) != 0)
        return std::nullopt;
    return strips;
}

void OutputDialog::editLayout()
{
    // The layout dialog is made once and reused; load refreshes it from the record file before
    // each opening.
    if (!m_layoutDialog) {
        m_layoutDialog = new PrintLayoutDialog(m_recordFile, this);
        connect(m_layoutDialog, &PrintLayoutDialog::layoutSaved, this, &OutputDialog::showLayoutSummary);
    }
    m_layoutDialog->load();
    // open() shows it window-modal and returns at once; the summary is refreshed through
    // layoutSaved.
    m_layoutDialog->open();
}

void OutputDialog::showLayoutSummary()
{
    // The summary is read from the record file each time, so it shows the stored layout rather
    // than any unsaved edit.
    m_layoutSummary->setText(m_layoutHeading + PrintLayout::read(m_recordFile).summary());
}
