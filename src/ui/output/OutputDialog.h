#pragma once

#include <QDialog>

class QLineEdit;
class RecordFile;

// The output dialog. Its signature box exists from the start: filled from the record file when the
// dialog is created and saved by the main window at shut-down.
class OutputDialog : public QDialog
{
    Q_OBJECT
public:
    OutputDialog(const RecordFile& recordFile, QWidget* parent = nullptr);

    QString signatureText() const;
    // The date that closes the output and every generated work document, "2021年3月5日" at first.
    QString dateText() const;

private:
    QLineEdit* m_signature = nullptr;
    QLineEdit* m_date = nullptr;
};
