/*
 * Builds a seven-step tab widget that guides the teacher through sorting students into ten sets
 * before asking for comments to be composed. Step one explains the smart mode. Steps two to six
 * each carry two set rows: a caption, a choose button, a flowing member list and a count. Step
 * seven shows a summary, a contradiction note, the compose button and a hidden progress bar. The
 * roster and each set's member text live in the widget, and setRoster, setMemberText and
 * loadMemberLabels each end by running refresh, which rebuilds a SetOverview and redraws every
 * list, count and the summary, while the buttons only emit signals for the owner to act on.
 */
#include "ui/wizard/GenerationWizard.h"

#include "engine/SetOverview.h"
#include "store/record/RecordFile.h"
#include "ui/common/Dialogs.h"
#include "ui/common/DrawnIcon.h"
#include "ui/common/Fonts.h"
#include "ui/common/GradientLabel.h"
#include "ui/common/Palettes.h"
#include "ui/common/VelmoraStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>

namespace {

// kRed and kBlue are the two ends of the gradients in step titles, rules, the promise line and the
// progress bar; kNavy colours the explanation text and the step tab captions.
const QColor kRed(0xE0, 0x10, 0x10);
const QColor kBlue(0x10, 0x30, 0xD0);
const QColor kNavy(0x00, 0x00, 0x80);

// A member label holds two rows of names between its caption line and the next one.
constexpr int kMemberRowHeight = 18;
// Added to each name's measured width in refresh, so neighbouring names in a member list do not
// touch.
constexpr int kMemberGap = 10;
// A member list sits 24 px below its caption and is 36 px tall, so the upper list spans 112 to 148
// and the lower caption at 150 starts just below it; the lower list then ends at 210, inside the
// 222 px page.
constexpr int kUpperRowTop = 88;
constexpr int kLowerRowTop = 150;

// What a step shows, the progress bar below the seventh step's button included.
constexpr QSize kPageSize(564, 222);

// Indexed by step minus one; used for the tab captions and for the titles of steps two to six.
const std::array<QString, GenerationWizard::kStepCount> kStepNumerals = {
    QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
    QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"),
};

// Where a set appears: the step page that holds it and which of that page's two rows it takes.
struct SetRow
{
    // The set id keys the member texts, the widget arrays and the record file; step is 1-based;
    // upper picks kUpperRowTop over kLowerRowTop.
    int set;
    int step;
    bool upper;
    QString caption;
};

// Set numbers are fixed identifiers shared with the record file; they do not follow the steps.
const std::array<SetRow, GenerationWizard::kSetCount> kSetRows = {{
    {1, 2, true, QStringLiteral("■ 请选择给你留下较为不错印象的学生。")},
    {2, 2, false, QStringLiteral("■ 请选择给你留下较为不好印象的学生。")},
    {3, 3, true, QStringLiteral("■ 请选择还不甚遵守校纪校规、学校纪律的学生。")},
    {6, 3, false, QStringLiteral("■ 请选择课堂上还不能遵守课堂纪律的学生。")},
    {4, 4, true, QStringLiteral("■ 请选择课堂表现积极、活跃的学生。")},
    {5, 4, false, QStringLiteral("■ 请选择作业不够认真、按时的学生。")},
    {7, 5, true, QStringLiteral("■ 请选择工作不错的班干部或学生干部。")},
    {10, 5, false, QStringLiteral("■ 请选择这学期进步明显的学生。")},
    {8, 6, true, QStringLiteral("■ 请选择学习成绩较为优秀的优等生。")},
    {9, 6, false, QStringLiteral("■ 请选择学习成绩暂时落后、需要鼓励的学生。")},
}};

// The composition's progress: a bar filling from blue to red, the percentage in white on it.
class GradientProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

protected:
    // Paints the whole bar itself without calling the base class, so the application style's bar
    // is never drawn.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect inside = rect().adjusted(1, 1, -1, -1);
        painter.fillRect(inside, QColor(0xE8, 0xE8, 0xF0));
        // For the 560 px inside of the 562 px bar at value 40 of 0–100, filled is 560 * 40 / 100 =
        // 224 px; an empty range draws nothing instead of dividing by zero.
        const int span = maximum() - minimum();
        const int filled = span > 0 ? inside.width() * (value() - minimum()) / span : 0;
        // The gradient runs across the filled part only, so the full blue-to-red sweep shows at
        // any value; the end is kept at least 1 px right of the start so the gradient is never
        // zero-length.
        QLinearGradient gradient(inside.topLeft(), QPoint(inside.left() + std::max(filled, 1), inside.top()));
        gradient.setColorAt(0, kBlue);
        gradient.setColorAt(1, kRed);
        painter.fillRect(QRect(inside.topLeft(), QSize(filled, inside.height())), gradient);
        // Sunken: dark above and left, light below and right.
        const QColor edge(0xA0, 0xA0, 0xA0);
        painter.setPen(edge.darker(150));
        painter.drawLine(rect().topLeft(), rect().topRight());
        painter.drawLine(rect().topLeft(), rect().bottomLeft());
        painter.setPen(edge.lighter(150));
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
        painter.drawLine(rect().topRight(), rect().bottomRight());
        painter.setPen(Qt::white);
        QFont percentFont = font();
        percentFont.setPixelSize(13);
        painter.setFont(percentFont);
        // text() is the bar's formatted value, such as "40%", centred over both the filled and the
        // empty part.
        painter.drawText(inside, Qt::AlignCenter, text());
    }
};

// Seven steps and the stage box share the width of the library tabs, so a step's tab leaves less room
// beside its caption than the application's style does.
class StepTabStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Only the horizontal tab padding is changed; every other metric comes from the base style.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Both sides of the caption together.
        return metric == PM_TabBarTabHSpace ? 14 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A wrapped explanation at (left, top), as tall as its lines need in the CJK face; returns the
// bottom, so that what follows is placed below it.
int wrappedText(const QString& text, QWidget* page, int left, int top, int width)
{
    // The label is a child of the page, which owns it; its height comes from heightForWidth, so it
    // grows with the number of wrapped lines.
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    label->setFont(Fonts::font(Fonts::kSong, 15));
    label->setPalette(Palettes::textPalette(label->palette(), kNavy));
    label->setGeometry(left, top, width, label->heightForWidth(width));
    // QRect::bottom() is the last pixel row, so a caller adds its own gap to place the next item.
    return label->geometry().bottom();
}

} // namespace

GenerationWizard::GenerationWizard(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl2"));
    // Tabs keep their natural width instead of stretching across the bar, leaving room for the
    // stage box in the corner.
    tabBar()->setExpanding(false);
    // The proxy wraps a fresh instance of the application's own style and is parented to the tab
    // bar, so it is deleted with it and affects only the tab bar.
    auto* stepTabs = new StepTabStyle(QApplication::style()->name());
    stepTabs->setParent(tabBar());
    tabBar()->setStyle(stepTabs);
    tabBar()->setFont(Fonts::font(Fonts::kHei, 15));
    tabBar()->setPalette(Palettes::textPalette(tabBar()->palette(), kNavy));

    QWidget* step1 = newStepPage(1, QStringLiteral("第一步，请仔细阅读说明书"));
    // Each explanation is placed below the previous one's returned bottom, so the promise line
    // follows however many lines the text wraps to.
    int bottom =
        wrappedText(QStringLiteral("■  "
                                   "当你设置“下列学生不够遵守纪律”时，软件即约定班中的其它学生“遵守纪律”"
                                   "。当你选择了“成绩优秀”和“成绩暂时落后”，那么其余学生就默认“成绩中等”了"
                                   "。这是本软件智能模式的设计思路。"),
                    step1, 32, 64, 490);
    bottom = wrappedText(
        QStringLiteral("■  "
                       "当你选择本智能模式时，生成的每一句评语都是按你的设置要求进行〖随机〗生成，"
                       "由于本软件评语库庞大，因此评语一般不会重复。"),
        step1, 32, bottom + 6, 490);
    // Composition deals a band's sentences out before it repeats one, so classmates share a
    // sentence only when a band holds fewer sentences than students drawing from it.
    auto* promise = new GradientLabel(
        QStringLiteral("三分钟生成全班评语，保证准确无误，同一班级内尽量不重复！"), kBlue, kRed, step1);
    promise->setFont(Fonts::font(Fonts::kHei, 19));
    promise->setGeometry(32, bottom + 8, 524, 26);

    // Only indices 1 to 5 (steps two to six) are filled; kSetRows names only those steps, so no
    // set row is added to a null page.
    std::array<QWidget*, kStepCount> pages{};
    for (int step = 2; step <= 6; ++step)
        pages[step - 1] =
            newStepPage(step, QStringLiteral("第%1步，请选择相应的学生").arg(kStepNumerals[step - 1]));
    for (const SetRow& row : kSetRows)
        addSetRow(pages[row.step - 1], row.set, row.caption, row.upper ? kUpperRowTop : kLowerRowTop);

    // The grades step can take the term's score sheets, from which the pickers suggest members.
    auto* importScores = new QPushButton(QStringLiteral("导入成绩表(&I)…"), pages[5]);
    importScores->setObjectName(QStringLiteral("btnImportScores"));
    importScores->move(44, 62);
    importScores->setFlat(true);
    importScores->setFont(Fonts::font(Fonts::kHei, 13));
    importScores->setCursor(Qt::PointingHandCursor);
    importScores->setPalette(Palettes::textPalette(importScores->palette(), Qt::blue));
    importScores->resize(importScores->sizeHint().width(), 19);
    connect(importScores, &QPushButton::clicked, this, &GenerationWizard::importScoresRequested);
    m_examLine = new QLabel(pages[5]);
    m_examLine->setObjectName(QStringLiteral("lblExams"));
    m_examLine->setFont(Fonts::font(Fonts::kSong, 12));
    m_examLine->setPalette(Palettes::textPalette(m_examLine->palette(), QColor(0x60, 0x60, 0x60)));
    // The label starts 8 px right of the button and is sized to end at x 548, inside the 564 px
    // page.
    m_examLine->setGeometry(importScores->geometry().right() + 8, 63, 540 - importScores->geometry().right(),
                            17);
    // With no exam names yet, the line shows the invitation to import scores.
    showExams({});

    QWidget* step7 = newStepPage(7, QStringLiteral("第七步，马上生成学生评语"));
    // The text is kept 316 px wide so it stays left of the compose button at x 360.
    const int textBottom = wrappedText(
        QStringLiteral("■  "
                       "点击下面的按钮即可马上生成学生评语。生成的评语将会改写原先的评语。但会允许你"
                       "在常规模式下再进行手工修改。"),
        step7, 32, 58, 316);
    // Its size is set in refresh, after each text change, because its height depends on the
    // wrapped summary.
    m_summary = new QLabel(step7);
    m_summary->setObjectName(QStringLiteral("lblSetSummary"));
    m_summary->setWordWrap(true);
    m_summary->setFont(Fonts::font(Fonts::kSong, 12));
    m_summary->setPalette(Palettes::textPalette(m_summary->palette(), QColor(0x40, 0x40, 0x40)));
    m_summary->move(32, textBottom + 3);
    // Placed in refresh, just below the summary, once the summary's height is known.
    m_contradictionNote = new QLabel(step7);
    m_contradictionNote->setObjectName(QStringLiteral("lblContradictions"));
    m_contradictionNote->setFont(Fonts::font(Fonts::kSong, 12));
    m_contradictionNote->setPalette(Palettes::textPalette(m_contradictionNote->palette(), kRed));
    auto* compose = new QToolButton(step7);
    compose->setObjectName(QStringLiteral("btnCompose"));
    compose->setText(QStringLiteral("&OK 请点这里"));
    compose->setIcon(DrawnIcon::icon(DrawnIcon::Picture::Play));
    compose->setToolButtonStyle(Qt::ToolButtonTextUnderIcon); // the large picture above the caption
    compose->setGeometry(360, 72, 113, 121);
    compose->setAutoRaise(true);
    compose->setIconSize(QSize(32, 32));
    compose->setFont(Fonts::font(Fonts::kHei, 16));
    compose->setPalette(Palettes::textPalette(compose->palette(), kRed));
    VelmoraStyle::setOutlined(compose);
    // Goes through requestComposition, not straight to the signal, so the contradiction check runs
    // first.
    connect(compose, &QToolButton::clicked, this, &GenerationWizard::requestComposition);

    // Sits along the page's bottom edge below the compose button and stays hidden until
    // setProgress is first called.
    m_progressBar = new GradientProgressBar(step7);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setGeometry(1, 200, 562, 20);
    m_progressBar->setRange(0, 100);
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_progressBar->hide();

    // Every step shows the stage the comments are composed for; choosing another changes the class's.
    m_stageChoice = new QComboBox(this);
    m_stageChoice->setObjectName(QStringLiteral("cmbWizardStage"));
    // As narrow as its longest stage, so that the seven steps keep their tabs whole beside it.
    m_stageChoice->setFont(Fonts::font(Fonts::kSong, 12));
    // Items are added in kAllSchoolStages order, and both the lambda below and showStage cast
    // between combo index and SchoolStage, so that order and the enum's values must agree.
    for (const SchoolStage stage : kAllSchoolStages)
        m_stageChoice->addItem(schoolStageInfo(stage).caption);
    // activated fires only on the teacher's choice, not on setCurrentIndex, so showStage does not
    // echo back as stageChosen.
    connect(m_stageChoice, &QComboBox::activated, this,
            [this](int index) { emit stageChosen(static_cast<SchoolStage>(index)); });
    setCornerWidget(m_stageChoice, Qt::TopRightCorner);
    // Draws the empty state: every count reads zero and the summary reflects an empty roster.
    refresh();
}

void GenerationWizard::showStage(SchoolStage stage, LengthRange target)
{
    // The range in the tooltip is for display only; it is not checked here.
    m_stageChoice->setCurrentIndex(static_cast<int>(stage));
    m_stageChoice->setToolTip(
        QStringLiteral("学段：自动生成用这个学段的评语库，每条评语 %1–%2 字（可在“设置”中修改）")
            .arg(target.min)
            .arg(target.max));
}

void GenerationWizard::showExams(const QStringList& examNames)
{
    m_examLine->setText(examNames.isEmpty()
                            ? QStringLiteral("导入本学期的考试成绩后，选择学生时会按成绩勾选建议名单")
                            : QStringLiteral("已导入%1；选择学生时会按成绩勾选建议名单")
                                  .arg(examNames.join(QStringLiteral("、"))));
    m_examLine->setToolTip(QStringLiteral("成绩只用来建议分组和写进步的话，不会出现在任何输出里"));
}

// Returns the inner fixed-size page for callers to place widgets on; the tab itself holds a scroll
// area around a white ground.
QWidget* GenerationWizard::newStepPage(int step, const QString& title)
{
    // The step keeps the size it is drawn for, in the middle of its white tab: in a smaller main
    // window it scrolls rather than being cut, in a larger one the room is shared around it.
    auto* ground = new QWidget;
    ground->setAutoFillBackground(true);
    ground->setPalette(Palettes::textPalette(ground->palette(), Qt::black, Qt::white));
    auto* page = new QWidget(ground);
    page->setObjectName(QStringLiteral("wizardStep%1").arg(step));
    // The fixed size makes the centring layout give the ground a minimum size, which the scroll
    // area turns into scroll bars when the window is smaller.
    page->setFixedSize(kPageSize);
    auto* centred = new QGridLayout(ground);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(page, 0, 0, Qt::AlignCenter);

    auto* heading = new GradientLabel(title, kRed, kBlue, page);
    heading->setObjectName(QStringLiteral("stepTitle%1").arg(step));
    heading->setFont(Fonts::font(Fonts::kHei, 15));
    heading->setGeometry(32, 26, 340, 20);

    auto* rule = new GradientLabel(QString(82, u'-'), kBlue, kRed, page);
    rule->setFont(Fonts::font(Fonts::kKai, 11));
    rule->setGeometry(32, 48, 492, 11);

    // Step seven has no next button; its only action is the compose button.
    if (step < kStepCount) {
        auto* next = new QPushButton(QStringLiteral("下一步(&N)"), page);
        next->setObjectName(QStringLiteral("btnNext%1").arg(step));
        next->move(384, 28);
        next->setFlat(true);
        next->setIcon(DrawnIcon::icon(DrawnIcon::Picture::Next));
        next->setLayoutDirection(Qt::RightToLeft); // the picture stands right of the caption
        next->setFont(step == 2 ? Fonts::font(Fonts::kSong, 15, true) : Fonts::font(Fonts::kHei, 15));
        next->setPalette(Palettes::textPalette(next->palette(), kRed));
        // As wide as the caption with its mnemonic needs.
        next->resize(next->sizeHint().width(), 18);
        // Step numbers are 1-based and tab indexes 0-based, so goToStep(step + 1) shows the tab at
        // index step.
        connect(next, &QPushButton::clicked, this, [this, step] { goToStep(step + 1); });
    }
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    // The ground is stretched to the viewport when it is larger, so the centred page sits in the
    // middle of the spare room.
    scroller->setWidgetResizable(true);
    scroller->setWidget(ground);
    addTab(scroller, QStringLiteral("第%1步").arg(kStepNumerals[step - 1]));
    return page;
}

void GenerationWizard::addSetRow(QWidget* page, int set, const QString& caption, int top)
{
    auto* captionLine = new QLabel(caption, page);
    captionLine->setGeometry(48, top, 370, 20);
    captionLine->setFont(Fonts::font(Fonts::kHei, 15));

    // The two rows of a step answer to Alt+A and Alt+B.
    auto* choose = new QPushButton(
        top == kUpperRowTop ? QStringLiteral("选择学生(&A)") : QStringLiteral("选择学生(&B)"), page);
    choose->setObjectName(QStringLiteral("btnChoose%1").arg(set));
    choose->move(424, top);
    choose->setFlat(true);
    choose->setFont(Fonts::font(Fonts::kHei, 15));
    choose->setCursor(Qt::PointingHandCursor);
    choose->setPalette(Palettes::textPalette(choose->palette(), Qt::blue));
    choose->resize(choose->sizeHint().width(), 19);
    // The set id, not the step, is sent, so the owner can find that set's member text.
    connect(choose, &QPushButton::clicked, this, [this, set] { emit chooseStudentsRequested(set); });

    // The names flow from line to line, each name whole; a long set scrolls.
    auto* members = new QListWidget(page);
    members->setObjectName(QStringLiteral("memberLabel%1").arg(set));
    // Exactly two rows of kMemberRowHeight high; more names than fit scroll vertically, as the
    // horizontal bar is turned off.
    members->setGeometry(52, top + 24, 420, 2 * kMemberRowHeight);
    members->setFlow(QListView::LeftToRight);
    members->setWrapping(true);
    members->setResizeMode(QListView::Adjust);
    members->setFrameShape(QFrame::NoFrame);
    members->setSelectionMode(QAbstractItemView::NoSelection);
    members->setFocusPolicy(Qt::NoFocus);
    members->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    members->setFont(Fonts::font(Fonts::kSong, 13));
    members->setPalette(Palettes::textPalette(members->palette(), QColor(0xA0, 0xA0, 0xA0), Qt::white));
    // The arrays are indexed by set id minus one; the ten rows of kSetRows use ids 1 to 10 once
    // each, so each of those slots is filled.
    m_memberLabels[static_cast<std::size_t>(set - 1)] = members;

    auto* count = new QLabel(page);
    count->setObjectName(QStringLiteral("memberCount%1").arg(set));
    count->setGeometry(478, top + 24, 70, 17);
    count->setFont(Fonts::font(Fonts::kSong, 13));
    count->setPalette(Palettes::textPalette(count->palette(), QColor(0x80, 0x80, 0x80)));
    m_memberCounts[static_cast<std::size_t>(set - 1)] = count;
}

// Takes a 1-based step number and shows the tab at index step minus one.
void GenerationWizard::goToStep(int step)
{
    setCurrentIndex(step - 1);
}

void GenerationWizard::setRoster(const QStringList& roster)
{
    m_roster = roster;
    refresh();
}

QString GenerationWizard::memberText(int set) const
{
    return m_memberTexts[static_cast<std::size_t>(set - 1)];
}

void GenerationWizard::setMemberText(int set, const QString& text)
{
    m_memberTexts[static_cast<std::size_t>(set - 1)] = text;
    refresh();
}

// Reads each set's member text from the record file's set section, keyed by the set number as
// text, then redraws once after all ten are loaded.
void GenerationWizard::loadMemberLabels(const RecordFile& recordFile)
{
    const IniDocument document = recordFile.load();
    for (int set = 1; set <= kSetCount; ++set)
        m_memberTexts[static_cast<std::size_t>(set - 1)] =
            document.value(RecordFile::kSetSection, QString::number(set));
    refresh();
}

// The text as of the last refresh, not recomputed here.
QString GenerationWizard::summaryText() const
{
    return m_summary->text();
}

void GenerationWizard::refresh()
{
    // The overview is rebuilt from the current roster and member texts on every call, so it is
    // never out of step with them.
    const SetOverview overview(m_roster, m_memberTexts);
    for (int set = 1; set <= kSetCount; ++set) {
        const auto index = static_cast<std::size_t>(set - 1);
        const QStringList& members = overview.members(static_cast<SetOverview::Set>(set));
        // Clearing deletes the list's old items before the current members are added.
        m_memberLabels[index]->clear();
        QListWidget* label = m_memberLabels[index];
        for (const QString& name : members) {
            auto* item = new QListWidgetItem(name, label);
            // Two rows fill the label exactly, so the second is never cut in half.
            item->setSizeHint(
                QSize(label->fontMetrics().horizontalAdvance(name) + kMemberGap, kMemberRowHeight));
        }
        m_memberCounts[index]->setText(QStringLiteral("共 %1 人").arg(members.size()));
    }
    m_summary->setText(overview.summary());
    // Kept at the 316 px text column, its height taken from the wrapped summary so the note can
    // follow directly below it.
    m_summary->resize(316, m_summary->heightForWidth(316));
    const qsizetype contradictions = overview.contradictedStudentCount();
    m_contradictionNote->setText(
        contradictions == 0
            ? QString()
            : QStringLiteral("有 %1 人同时在相反的两组中，生成前会列出。").arg(contradictions));
    m_contradictionNote->setGeometry(32, m_summary->geometry().bottom() + 2, 316, 16);
}

void GenerationWizard::requestComposition()
{
    const SetOverview overview(m_roster, m_memberTexts);
    // A fresh overview is built so the check uses the member texts as they are now.
    if (!overview.contradictions().isEmpty()) {
        const QString question =
            QStringLiteral("%1\n\n下列学生同时在相反的两组中，生成时只按前一组写评语：\n%2\n\n"
                           "是否仍然现在生成？选“否”回到分组的步骤修改。")
                .arg(overview.summary(), overview.contradictionLines());
        // Answering no cancels composition and moves to the step that holds the set of the first
        // listed contradiction; for example, set 6 takes the teacher to step three.
        if (!Dialogs::question(this, QCoreApplication::applicationName(), question)) {
            const int set = overview.contradictions().first().first;
            for (const SetRow& row : kSetRows) {
                if (row.set == set)
                    goToStep(row.step);
            }
            return;
        }
    }
    // Reached when there is no contradiction or the teacher chose to compose anyway.
    emit compositionRequested();
}

void GenerationWizard::setProgress(int percent)
{
    m_progressBar->show();
    m_progressBar->setValue(percent);
    // Unlike update, repaint paints at once, so the bar advances even when the caller does not
    // return to the event loop between steps.
    m_progressBar->repaint();
}
