/*
 * Builds a dialog from a CompositionSettings: a combo box for the class's stage, a grid with a
 * minimum and a maximum spin box for every stage, and three percentage boxes for the group shares,
 * each starting from the settings' current values. OK runs confirm, which writes the shares and
 * any changed length targets back through the held settings reference inside UiGuard::run, and
 * accepts only when that run reports success. The chosen stage is never written here; the caller
 * reads it through stage() after the dialog closes.
 */
#include "ui/main/SettingsDialog.h"

#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

SettingsDialog::SettingsDialog(const CompositionSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("dlgSettings"));
    setWindowTitle(QStringLiteral("评语设置"));
    setFont(Fonts::font(Fonts::kSong, 14));
    auto* layout = new QVBoxLayout(this);

    auto* stageRow = new QHBoxLayout;
    stageRow->addWidget(new QLabel(QStringLiteral("本班学段："), this));
    m_stageChoice = new QComboBox(this);
    m_stageChoice->setObjectName(QStringLiteral("cmbSettingsStage"));
    for (const SchoolStage stage : kAllSchoolStages)
        m_stageChoice->addItem(schoolStageInfo(stage).caption);
    // The combo index is the stage's integer value; this holds only because the items were added
    // in kAllSchoolStages order, and stage() casts back through the same mapping.
    m_stageChoice->setCurrentIndex(static_cast<int>(settings.stage()));
    stageRow->addWidget(m_stageChoice);
    stageRow->addStretch(1);
    layout->addLayout(stageRow);
    auto* stageNote =
        new QLabel(QStringLiteral("学段决定自动生成用哪一套评语库，以及评语的字数范围。"), this);
    stageNote->setPalette(Palettes::textPalette(stageNote->palette(), QColor(0x60, 0x60, 0x60)));
    layout->addWidget(stageNote);

    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("评语字数范围（姓名后的字数）："), this));
    auto* grid = new QGridLayout;
    for (const SchoolStage stage : kAllSchoolStages) {
        // The stage's integer value is the index into both spin box arrays and the grid row, so
        // stage 2 fills m_minima[2], m_maxima[2] and grid row 2.
        const int row = static_cast<int>(stage);
        const SchoolStageInfo& info = schoolStageInfo(stage);
        const LengthRange range = settings.lengthTarget(stage);
        const auto spinBox = [this](const QString& name, int value) {
            auto* box = new QSpinBox(this);
            box->setObjectName(name);
            // Each box takes 1 to 9999 on its own; whether a minimum and maximum form a range is
            // left to confirm.
            box->setRange(1, 9999);
            box->setValue(value);
            return box;
        };
        m_minima[static_cast<std::size_t>(row)] =
            spinBox(QStringLiteral("spnLengthMin%1").arg(row), range.min);
        m_maxima[static_cast<std::size_t>(row)] =
            spinBox(QStringLiteral("spnLengthMax%1").arg(row), range.max);
        grid->addWidget(new QLabel(info.caption, this), row, 0);
        grid->addWidget(m_minima[static_cast<std::size_t>(row)], row, 1);
        grid->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
        grid->addWidget(m_maxima[static_cast<std::size_t>(row)], row, 3);
        auto* byDefault = new QLabel(
            QStringLiteral("（默认 %1–%2）").arg(info.defaultLength.min).arg(info.defaultLength.max), this);
        byDefault->setPalette(Palettes::textPalette(byDefault->palette(), QColor(0x60, 0x60, 0x60)));
        grid->addWidget(byDefault, row, 4);
    }
    layout->addLayout(grid);

    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("导入成绩后，按成绩建议的分组人数（占全班的比例）："), this));
    const GroupShares shares = settings.groupShares();
    auto* shareRow = new QHBoxLayout;
    // Captures by reference so each call appends to shareRow in order: caption, box, then 10 px of
    // space.
    const auto shareBox = [&](const char* name, const QString& caption, int value) {
        shareRow->addWidget(new QLabel(caption, this));
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // Each share is 0 to 100 on its own; nothing here makes the three add up to any total.
        box->setRange(0, 100);
        box->setSuffix(QStringLiteral(" %"));
        box->setValue(value);
        shareRow->addWidget(box);
        shareRow->addSpacing(10);
        return box;
    };
    m_topShare = shareBox("spnTopShare", QStringLiteral("成绩优秀"), shares.topPercent);
    m_bottomShare = shareBox("spnBottomShare", QStringLiteral("成绩暂时落后"), shares.bottomPercent);
    m_progressShare = shareBox("spnProgressShare", QStringLiteral("进步明显"), shares.progressPercent);
    shareRow->addStretch(1);
    layout->addLayout(shareRow);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnSettingsOk"));
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnSettingsCancel"));
    // OK goes through confirm rather than straight to accept, so the dialog can stay open when
    // storing fails.
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

SchoolStage SettingsDialog::stage() const
{
    return static_cast<SchoolStage>(m_stageChoice->currentIndex());
}

void SettingsDialog::confirm()
{
    // Builds a stage's range from the spin boxes' current values, read fresh on every call.
    const auto rangeOf = [this](SchoolStage stage) {
        const auto index = static_cast<std::size_t>(stage);
        return LengthRange{m_minima[index]->value(), m_maxima[index]->value()};
    };
    const bool stored = UiGuard::run(this, [&] {
        // A range that is none is refused with its message before any target is stored.
        for (const SchoolStage stage : kAllSchoolStages) {
            if (!rangeOf(stage).isValid())
                m_settings.setLengthTarget(stage, rangeOf(stage));
        }
        // The shares are stored as entered, in the order top, bottom, progress.
        const GroupShares shares{m_topShare->value(), m_bottomShare->value(), m_progressShare->value()};
        m_settings.setGroupShares(shares);
        // A target is stored only once the teacher changed it.
        for (const SchoolStage stage : kAllSchoolStages) {
            // Comparing with the stored target means a stage whose boxes still hold their starting
            // values is not written again.
            if (rangeOf(stage) != m_settings.lengthTarget(stage))
                m_settings.setLengthTarget(stage, rangeOf(stage));
        }
    });
    // Only a run that UiGuard reports as successful closes the dialog; otherwise it stays open
    // with the teacher's values in place.
    if (stored)
        accept();
}
