#pragma once

#include "store/folder/TermArchive.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class OutputWindow;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// An archived term, shown read-only: the terms beside the record file, the class of the chosen term,
// each student's comment and the notes of that term. The term goes to the output dialog again, to be
// printed or exported as it was. Nothing here writes.
class ArchiveWindow : public QDialog
{
    Q_OBJECT
public:
    // Makes the output window on an archived term's record copy, `parent` holding it.
    using OutputWindowMaker = std::function<OutputWindow*(const QString& termPath, QWidget* parent)>;

    ArchiveWindow(QString recordPath, OutputWindowMaker makeOutputWindow, QWidget* parent = nullptr);

    // Lists the archived terms afresh, newest first, and shows the newest.
    void reload();

private:
    void showTerm(int index);
    void showStudent(int row);
    void outputTerm();

    QString m_recordPath;
    OutputWindowMaker m_makeOutputWindow;
    QStringList m_archives;
    QList<TermArchive::TermStudent> m_students; // of the term shown
    QComboBox* m_terms = nullptr;
    QPushButton* m_output = nullptr;
    QListWidget* m_studentList = nullptr;
    QLabel* m_student = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QListWidget* m_notes = nullptr;
    // One term's output window at a time; another term gets a window of its own.
    QPointer<OutputWindow> m_outputWindow;
    QString m_outputTerm;
};
