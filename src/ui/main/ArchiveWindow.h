#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QPlainTextEdit;

// An archived term's comments, shown read-only: the terms beside the record file, the class of the
// chosen term and each student's comment. Nothing here writes.
class ArchiveWindow : public QDialog
{
    Q_OBJECT
public:
    ArchiveWindow(QString recordPath, QWidget* parent = nullptr);

    // Lists the archived terms afresh, newest first, and shows the newest.
    void reload();

private:
    void showTerm(int index);
    void showComment();

    QString m_recordPath;
    QStringList m_archives;
    QComboBox* m_terms = nullptr;
    QListWidget* m_students = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};
