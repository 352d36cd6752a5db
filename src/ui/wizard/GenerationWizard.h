#pragma once

#include <QTabWidget>

#include <array>

class QLabel;
class QProgressBar;
class RecordFile;

// The seven-step wizard of automatic mode. It holds the nine member labels, the working copy of
// the student sets, and the progress bar of a composition run; the work itself is the main
// window's, asked for through the signals.
class GenerationWizard : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr int kSetCount = 9;
    static constexpr int kStepCount = 7;

    explicit GenerationWizard(QWidget* parent = nullptr);

    // Step 1 to 7.
    void goToStep(int step);
    int step() const { return currentIndex() + 1; }

    // Set 1 to 9.
    QString memberText(int set) const;
    void setMemberText(int set, const QString& text);
    // Fills each member label with its stored set, unchanged; a missing key leaves it empty.
    void loadMemberLabels(const RecordFile& recordFile);

    // Shows the progress bar and paints the new value at once, even while the run keeps the
    // event loop busy.
    void setProgress(int percent);
    QProgressBar* progressBar() const { return m_progressBar; }

signals:
    void chooseStudentsRequested(int set);
    void compositionRequested();

private:
    QWidget* newStepPage(int step, const QString& title);
    void addSetRow(QWidget* page, int set, const QString& caption, int top);

    std::array<QLabel*, kSetCount> m_memberLabels{};
    QProgressBar* m_progressBar = nullptr;
};
