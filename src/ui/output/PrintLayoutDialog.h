#pragma once

#include "store/record/PrintLayout.h"
#include "store/record/RecordFile.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// Where the teacher sets the handbook strips' print layout once; "保存版式" stores it in the record file.
// The boxes' limits follow the paper, and the strips per page what the paper holds.
class PrintLayoutDialog : public QDialog
{
    Q_OBJECT
public:
    PrintLayoutDialog(const RecordFile& recordFile, QWidget* parent = nullptr);

    // Fills the controls from the record file.
    void load();

signals:
    void layoutSaved();

private:
    PrintLayout shownLayout() const;
    void display(const PrintLayout& layout);
    void followPaperAndBox();
    void save();

    RecordFile m_recordFile;
    QComboBox* m_paper = nullptr;
    QSpinBox* m_boxWidth = nullptr;
    QSpinBox* m_boxHeight = nullptr;
    QComboBox* m_fontFace = nullptr;
    QDoubleSpinBox* m_pointSize = nullptr;
    QSpinBox* m_stripsPerPage = nullptr;
    QLabel* m_capacity = nullptr;
    QRadioButton* m_closingOnEveryStrip = nullptr;
    QRadioButton* m_closingAtEnd = nullptr;
};
