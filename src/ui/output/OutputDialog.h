#pragma once

#include "store/record/RecordFile.h"
#include "store/record/Student.h"
#include "ui/main/OutputWindow.h"

#include <functional>
#include <optional>

class PrintLayoutDialog;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct CommentSheet;
struct StripPrint;

// The output dialog: the teacher picks students from the roster and sends their comments, with the
// signature, the date and the 学号 if wanted, to a file (text, Excel workbook, OpenDocument, PDF) or to
// paper. Paper and the PDF hold the handbook strips in the print layout the teacher set here.
class OutputDialog : public OutputWindow
{
    Q_OBJECT
public:
    // `roster` gives the main window's student list each time the dialog is shown.
    OutputDialog(const RecordFile& recordFile, std::function<QStringList()> roster,
                 QWidget* parent = nullptr);
    // The dialog on an archived term's record copy: that term's class with the signature and the print
    // layout it was archived with, dated the day it was archived. The layout cannot be changed here, and
    // a signature typed here is used for this output only: nothing is written into the archive.
    static OutputDialog* forArchivedTerm(const QString& termPath, QWidget* parent = nullptr);

    QString signatureText() const override;
    QString dateText() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void toggleSelection();
    void outputToFile();
    void outputToPrinter();
    // The chosen students' comments as stored now, with signature and date as checked; nothing,
    // after telling the teacher, when no student is chosen.
    std::optional<CommentSheet> chosenComments();
    // The strips in the stored print layout. A comment too long for its box is named first, and the
    // teacher shrinks the font for those strips or goes back (nothing).
    std::optional<StripPrint> fittedStrips(const CommentSheet& sheet);
    void editLayout();
    void showLayoutSummary();

    RecordFile m_recordFile;
    std::function<QStringList()> m_roster;
    QListWidget* m_list = nullptr;
    QPushButton* m_toggle = nullptr;
    QCheckBox* m_withSignature = nullptr;
    QLineEdit* m_signature = nullptr;
    QCheckBox* m_withDate = nullptr;
    QLineEdit* m_date = nullptr;
    QCheckBox* m_withNumbers = nullptr;
    // The 学号 choice is stored for the class, never into an archived term.
    bool m_storesChoices = true;
    Students m_students; // of the list, one per row
    QLabel* m_layoutSummary = nullptr;
    QString m_layoutHeading;
    QPushButton* m_layoutButton = nullptr;
    PrintLayoutDialog* m_layoutDialog = nullptr; // made when first opened
    // The save dialog offers again the folder and format of the last output.
    QString m_folder;
    QString m_filter;
};
