#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class RecordFile;

// The work-document generator window. Its eight fields exist from the start: filled from the record
// file when the window is created and saved by the main window at shut-down.
class DocumentWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFieldCount = 8;

    // `dateText` gives the output dialog's date text at the moment of a generation.
    DocumentWindow(const RecordFile& recordFile, std::function<QString()> dateText,
                   QWidget* parent = nullptr);

    // edt1 … edt8, in key order.
    QStringList fieldTexts() const;

private:
    std::array<QLineEdit*, kFieldCount> m_fields{};
    std::function<QString()> m_dateText;
};
