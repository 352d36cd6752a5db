#pragma once

#include "store/record/SchoolStage.h"

#include <QDialog>

#include <array>

class QComboBox;
class QSpinBox;

// "评语设置": the class's school stage, the length target of every stage and the shares of the class
// the wizard suggests from the term's scores. The targets are stored
// when the teacher confirms; the stage is the main window's to change, since its libraries go with it.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(const CompositionSettings& settings, QWidget* parent = nullptr);

    // The stage chosen in the dialog.
    SchoolStage stage() const;

private:
    // Stores the changed targets; a range that is no range keeps the dialog open with a message.
    void confirm();

    const CompositionSettings& m_settings;
    QComboBox* m_stageChoice = nullptr;
    std::array<QSpinBox*, kAllSchoolStages.size()> m_minima{};
    std::array<QSpinBox*, kAllSchoolStages.size()> m_maxima{};
    QSpinBox* m_topShare = nullptr;
    QSpinBox* m_bottomShare = nullptr;
    QSpinBox* m_progressShare = nullptr;
};
