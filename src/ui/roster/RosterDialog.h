#pragma once

#include <QDialog>

class MainWindow;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class RecordFile;

// The roster dialog: the teacher types, pastes, imports, deletes and clears names on a copy of the
// student list. Only the confirm button stores the copy and hands it to the main window; closing the
// dialog any other way drops it.
class RosterDialog : public QDialog
{
    Q_OBJECT
public:
    RosterDialog(const RecordFile& recordFile, MainWindow* mainWindow);

    static inline const QString kRepeatedQuestion = QStringLiteral("该名单重复，还添加吗？");
    static inline const QString kClearQuestion = QStringLiteral("将全部清空名单列表，确认吗？");
    static QString innerBlanksQuestion(const QStringList& namesWithBlanks);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Origin
    {
        Typed,
        Pasted,
        Imported,
    };

    void addNameBoxNames();
    void importFile();
    // Appends names: typed and pasted ones ask about repeats and are selected, imported ones are not.
    void addNames(QStringList names, Origin origin);
    QListWidgetItem* appendRow(const QString& name);
    bool isListed(const QString& name) const;
    void deleteSelected();
    void clearAll();
    void confirm();

    const RecordFile& m_recordFile;
    MainWindow* m_mainWindow;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_fileBox = nullptr;
    QListWidget* m_rosterList = nullptr;
};
