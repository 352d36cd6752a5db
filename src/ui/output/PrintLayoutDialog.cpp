/*
 * Edits the handbook strips' print layout in controls that mirror one PrintLayout: display()
 * writes a layout into them, and shownLayout() reads one back. followPaperAndBox() keeps the box
 * limits and the strips-per-page limit in step with the paper and box sizes whenever these change.
 * The controls hold defaults until load() reads the stored layout from the record file. Saving
 * writes the shown layout through UiGuard and closes the dialog only when that succeeds, then
 * sends layoutSaved.
 */
#include "ui/output/PrintLayoutDialog.h"

#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Combo box order: item i stands for kPapers[i], in both display() and shownLayout().
constexpr PaperSize kPapers[] = {PaperSize::A4, PaperSize::A5, PaperSize::B5};

// The maximum is left to followPaperAndBox(), which takes it from the paper.
QSpinBox* millimetreBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setMinimum(int(PrintLayout::kMinimumBox));
    return box;
}

} // namespace

PrintLayoutDialog::PrintLayoutDialog(const RecordFile& recordFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_recordFile(recordFile)
{
    setObjectName(QStringLiteral("PrintLayoutDialog"));
    setWindowTitle(QStringLiteral("打印版式"));
    setWindowModality(Qt::WindowModal);
    setFont(Fonts::font(Fonts::kSong, 14));

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    for (const PaperSize paper : kPapers)
        m_paper->addItem(PrintLayout::paperName(paper));
    m_boxWidth = millimetreBox(this, "boxWidth");
    m_boxHeight = millimetreBox(this, "boxHeight");
    m_fontFace = new QComboBox(this);
    m_fontFace->setObjectName(QStringLiteral("fontFace"));
    m_fontFace->addItems(PrintLayout::fontFaces());
    m_pointSize = new QDoubleSpinBox(this);
    m_pointSize->setObjectName(QStringLiteral("pointSize"));
    m_pointSize->setRange(PrintLayout::kSmallestPointSize, PrintLayout::kLargestPointSize);
    m_pointSize->setSingleStep(PrintLayout::kPointSizeStep);
    m_pointSize->setDecimals(1);
    m_pointSize->setSuffix(QStringLiteral(" 磅"));
    m_stripsPerPage = new QSpinBox(this);
    m_stripsPerPage->setObjectName(QStringLiteral("stripsPerPage"));
    m_stripsPerPage->setMinimum(1);
    m_capacity = new QLabel(this);
    m_capacity->setObjectName(QStringLiteral("capacity"));
    m_closingOnEveryStrip = new QRadioButton(QStringLiteral("每条都印"), this);
    m_closingOnEveryStrip->setObjectName(QStringLiteral("closingOnEveryStrip"));
    m_closingAtEnd = new QRadioButton(QStringLiteral("只在最后印一次"), this);
    m_closingAtEnd->setObjectName(QStringLiteral("closingAtEnd"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("纸张："), m_paper);
    form->addRow(QStringLiteral("方框宽："), m_boxWidth);
    form->addRow(QStringLiteral("方框高："), m_boxHeight);
    form->addRow(QStringLiteral("字体："), m_fontFace);
    form->addRow(QStringLiteral("字号："), m_pointSize);
    // Chinese sizes are named (五号, 小四); the teacher knows them by those names.
    auto* sizeNames = new QLabel(QStringLiteral("五号 = 10.5 磅，小四 = 12 磅，四号 = 14 磅"), this);
    sizeNames->setFont(Fonts::font(Fonts::kSong, 12));
    sizeNames->setPalette(Palettes::textPalette(sizeNames->palette(), Qt::gray));
    form->addRow(QString(), sizeNames);
    auto* strips = new QHBoxLayout;
    strips->addWidget(m_stripsPerPage);
    strips->addWidget(m_capacity);
    form->addRow(QStringLiteral("每页条数："), strips);
    auto* closing = new QHBoxLayout;
    closing->addWidget(m_closingOnEveryStrip);
    closing->addWidget(m_closingAtEnd);
    form->addRow(QStringLiteral("签名和日期："), closing);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton =
        buttons->addButton(QStringLiteral("保存版式(&S)"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("saveLayout"));
    saveButton->setDefault(true);
    QPushButton* cancelButton = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelLayout"));
    connect(saveButton, &QPushButton::clicked, this, &PrintLayoutDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected last: adding the first paper item already changes the current index, and
    // followPaperAndBox() reads spin boxes that are made after it.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PrintLayoutDialog::followPaperAndBox);
    connect(m_boxWidth, &QSpinBox::valueChanged, this, &PrintLayoutDialog::followPaperAndBox);
    connect(m_boxHeight, &QSpinBox::valueChanged, this, &PrintLayoutDialog::followPaperAndBox);
}

void PrintLayoutDialog::load()
{
    display(PrintLayout::read(m_recordFile));
}

void PrintLayoutDialog::display(const PrintLayout& layout)
{
    {
        const QSignalBlocker blockPaper(m_paper);
        m_paper->setCurrentIndex(
            int(std::find(std::begin(kPapers), std::end(kPapers), layout.paper) - std::begin(kPapers)));
    }
    // Limits come first: the new paper's maxima are set before the box values, so a box the old
    // paper could not hold is not clamped to the old maximum. Setting each box value then runs
    // followPaperAndBox() again through valueChanged, which updates the capacity.
    followPaperAndBox();
    m_boxWidth->setValue(int(std::lround(layout.boxWidth)));
    m_boxHeight->setValue(int(std::lround(layout.boxHeight)));
    m_fontFace->setCurrentText(layout.fontFace);
    m_pointSize->setValue(layout.pointSize);
    // Set after both boxes, so the count is held to the capacity of the final paper and box sizes.
    m_stripsPerPage->setValue(layout.stripsOnAPage());
    (layout.closing == ClosingPlacement::OnEveryStrip ? m_closingOnEveryStrip : m_closingAtEnd)
        ->setChecked(true);
}

PrintLayout PrintLayoutDialog::shownLayout() const
{
    PrintLayout layout;
    // An index of -1, as after display() was given a paper not in kPapers, reads as the first
    // paper.
    layout.paper = kPapers[std::max(0, m_paper->currentIndex())];
    layout.boxWidth = m_boxWidth->value();
    layout.boxHeight = m_boxHeight->value();
    layout.fontFace = m_fontFace->currentText();
    layout.pointSize = m_pointSize->value();
    layout.stripsPerPage = m_stripsPerPage->value();
    // With neither radio button checked, the layout reads as printed once at the end.
    layout.closing =
        m_closingOnEveryStrip->isChecked() ? ClosingPlacement::OnEveryStrip : ClosingPlacement::OnceAtEnd;
    return layout;
}

void PrintLayoutDialog::followPaperAndBox()
{
    // Truncated to whole millimetres, so the maximum never exceeds the largest box: 190.6 gives
    // 190.
    const QSizeF largest = shownLayout().largestBox();
    m_boxWidth->setMaximum(int(largest.width()));
    m_boxHeight->setMaximum(int(largest.height()));
    // A page that was full stays full when bigger or smaller boxes change what it holds.
    const int capacity = std::max(1, shownLayout().capacity());
    // Taken before the maximum moves. With 4 of 4 chosen and room for 6 after a smaller box, the
    // count rises to 6. With 2 of 4 chosen it stays at 2, and a drop in capacity to 1 clamps
    // either count to 1.
    const bool full = m_stripsPerPage->value() == m_stripsPerPage->maximum();
    m_stripsPerPage->setMaximum(capacity);
    if (full)
        m_stripsPerPage->setValue(capacity);
    m_capacity->setText(QStringLiteral("最多 %1 条").arg(capacity));
}

void PrintLayoutDialog::save()
{
    // When the write fails, the dialog stays open with its settings and layoutSaved is not sent.
    if (UiGuard::run(this, [this] { shownLayout().write(m_recordFile); })) {
        accept();
        emit layoutSaved();
    }
}
