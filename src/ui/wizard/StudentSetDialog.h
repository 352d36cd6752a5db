#pragma once

#include <QDialog>

class GenerationWizard;
class QListWidget;
class RecordFile;

// Picks the members of one student set from the roster. Confirming makes the selection the set's
// member label (an empty one after asking); every confirmation writes all member labels to the
// record file.
class QLabel;
class QPushButton;

class StudentSetDialog : public QDialog
{
    Q_OBJECT
public:
    StudentSetDialog(const RecordFile& recordFile, GenerationWizard* wizard, QWidget* parent = nullptr);

    // Shows the dialog modal for set 1 to 10 with the stored members selected, or, for a set not yet
    // chosen, the `suggestion` (which a button also selects); returns when it closes.
    void openForSet(int set, const QStringList& roster, const QStringList& suggestion = {});
    void confirm();

    QListWidget* selectionList() const { return m_selectionList; }

private:
    void prepare(int set, const QStringList& roster, const QStringList& suggestion);
    void selectNames(const QStringList& names);

    const RecordFile& m_recordFile;
    GenerationWizard* m_wizard;
    QListWidget* m_selectionList = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_suggestButton = nullptr;
    QStringList m_suggestion;
    QStringList m_roster; // the entries, one per row of the list
    int m_set = 1;
};
