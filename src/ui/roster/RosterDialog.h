#pragma once

#include "store/record/RosterDraft.h"
#include "store/record/Student.h"

#include <QDialog>

class ClassFolder;
class QLabel;
class QLineEdit;
class QTableWidget;
class RecordFile;

// The roster dialog: the teacher types, pastes, imports, orders, edits, deletes and clears students
// on a copy of the student list. Only the confirm button stores the copy and hands it to the main
// window; closing the dialog any other way drops it, after asking when something was changed. At
// shut-down nothing is asked: the changes are kept as a draft, which the next start offers back.
class RosterDialog : public QDialog
{
    Q_OBJECT
public:
    RosterDialog(ClassFolder& classFolder, QWidget* parent);

    static inline const QString kRepeatedQuestion = QStringLiteral("该名单重复，还添加吗？");
    static inline const QString kClearQuestion = QStringLiteral("将全部清空名单列表，确认吗？");
    static inline const QString kDiscardQuestion = QStringLiteral("名单已修改但尚未确认，放弃修改吗？");
    static inline const QString kSampleQuestion =
        QStringLiteral("现在的名单是 Velmora 自带的示例名单（林晓雨、陈思远等 6 人）。\n"
                       "导入的学生要替换示例名单，还是加在名单后面？");
    static inline const QStringList kSampleActions = {
        QStringLiteral("替换示例名单"), QStringLiteral("加在名单后面"), QStringLiteral("取消导入")};
    static QString innerBlanksQuestion(const QStringList& namesWithBlanks);

    // Shut-down: unconfirmed changes go into `draft`, and closing then drops nothing, so the dialog
    // closes without a question. Throws when the draft cannot be written.
    void keepUnconfirmedChanges(const RosterDraft& draft);
    // Opens the dialog holding the rows of a draft as unconfirmed changes.
    void showDraft(const RosterDraft::Rows& rows);

    // The roster list's columns.
    enum Column
    {
        NumberColumn,
        NameColumn,
        GenderColumn,
    };

public slots:
    // Esc and the close box: unconfirmed changes are dropped only when the teacher says so.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Origin
    {
        Typed,
        Pasted,
        Imported,
    };
    // A row of the roster list: the student, and the entry it had when the dialog was shown (empty
    // for a student added since), so a rename can take the comment along.
    using Row = RosterDraft::Row;

    void addNameBoxNames(bool atSelection);
    void importFile();
    // Adds students at `position` (the end when -1); returns whether any was added. Typed and pasted
    // ones are selected, imported ones are not.
    bool addStudents(Students students, Origin origin, int position);
    Students resolveRepeats(const Students& incoming);
    Students resolveNumberClashes(Students incoming);
    void reportUnreadRows(const QList<int>& rows);
    void onCellEdited(int row, int column);
    void moveSelected(int step);
    void sortByNumber();
    void deleteSelected();
    void clearAll();
    void confirm();

    bool hasUnconfirmedChanges() const;
    QStringList listedEntries() const;
    QList<int> selectedRows() const;
    void showRows(const QList<int>& selected = {});

    ClassFolder& m_class;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_fileBox = nullptr;
    QTableWidget* m_rosterList = nullptr;
    QLabel* m_count = nullptr;
    QList<Row> m_rows;
    Students m_shown; // the roster as the dialog was shown: what "changed" is measured against
};
