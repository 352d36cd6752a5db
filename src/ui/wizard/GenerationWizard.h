#pragma once

#include "engine/Composer.h"
#include "store/record/SchoolStage.h"

#include <QTabWidget>

#include <array>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class RecordFile;

// The seven-step wizard of automatic mode. It holds the member labels, the working copy of
// the student sets, and the progress bar of a composition run; the work itself is the main
// window's, asked for through the signals. A member label shows only the members still on the
// roster, each name whole, with their count; step 7 sums the sets up before a run.
class GenerationWizard : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int kSetCount = StudentSets::kSetCount;
    static constexpr int kStepCount = 7;

    explicit GenerationWizard(QWidget* parent = nullptr);

    // Step 1 to 7.
    void goToStep(int step);
    int step() const { return currentIndex() + 1; }

    // The roster the member labels and the summary are shown against.
    void setRoster(const QStringList& roster);

    // Set 1 to 10: the stored name list text, stale names included until the set is next confirmed.
    QString memberText(int set) const;
    void setMemberText(int set, const QString& text);
    // Fills each member label with its stored set, unchanged; a missing key leaves it empty.
    void loadMemberLabels(const RecordFile& recordFile);

    // Shows the progress bar and paints the new value at once, even while the run keeps the
    // event loop busy.
    void setProgress(int percent);
    QProgressBar* progressBar() const { return m_progressBar; }

    // What step 7 shows before a run.
    QString summaryText() const;

    // The exams whose scores the term holds, on the grades step.
    void showExams(const QStringList& examNames);

    // The class's stage beside the steps, with its length target as the choice's tip.
    void showStage(SchoolStage stage, LengthRange target);

signals:
    void chooseStudentsRequested(int set);
    void compositionRequested();
    void importScoresRequested();
    void stageChosen(SchoolStage stage);

private:
    QWidget* newStepPage(int step, const QString& title);
    void addSetRow(QWidget* page, int set, const QString& caption, int top);
    void refresh();
    // Asks before a run when opposite sets name the same student; No goes back to that step.
    void requestComposition();

    QStringList m_roster;
    std::array<QString, kSetCount> m_memberTexts;
    std::array<QListWidget*, kSetCount> m_memberLabels{};
    std::array<QLabel*, kSetCount> m_memberCounts{};
    QLabel* m_summary = nullptr;
    QLabel* m_contradictionNote = nullptr;
    QLabel* m_examLine = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QComboBox* m_stageChoice = nullptr;
};
