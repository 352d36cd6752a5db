#pragma once

#include <QDialog>

class GenerationWizard;
class QListWidget;
class RecordFile;

// Picks the members of one student set from the roster. Confirming makes the selection the set's
// member label (an empty one after asking); every confirmation writes all nine member labels to the
// record file.
class StudentSetDialog : public QDialog
{
    Q_OBJECT
public:
    StudentSetDialog(const RecordFile& recordFile, GenerationWizard* wizard, QWidget* parent = nullptr);

    // Shows the dialog modal for set 1 to 9 with the stored members selected; returns when it closes.
    void openForSet(int set, const QStringList& roster);
    void confirm();

    QListWidget* selectionList() const { return m_selectionList; }

private:
    void prepare(int set, const QStringList& roster);

    const RecordFile& m_recordFile;
    GenerationWizard* m_wizard;
    QListWidget* m_selectionList = nullptr;
    QStringList m_roster; // the entries, one per row of the list
    int m_set = 1;
};
