#pragma once

#include "store/folder/ViewSettings.h"
#include "store/library/CommentLibraries.h"
#include "store/record/RecordFile.h"
#include "store/record/SchoolStage.h"
#include "store/record/Student.h"
#include "store/record/StudentNotes.h"

#include <QWidget>

#include <functional>

class ArchiveWindow;
class ClassFolder;
class CommentPane;
class Composer;
class DocumentFieldsWindow;
class GenerationWizard;
class LibraryPane;
class ModeColumn;
class OutputWindow;
class PromoWindow;
class QAction;
class QVBoxLayout;
class RosterDialog;
class StudentPane;
class StudentSetDialog;
class StudentSets;
class WindowPlacement;

// The main window owns the running state: the student list, the comment editor (in the comment pane), the
// nine member labels (in the generation wizard) and the eight library lists (in the library pane). Its
// construction is the start-up, its close is the shut-down.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    // `dataDir` holds the record file, the library files, backup/ and the generated page; `shippedDir`
    // the pages and the template database shipped with the program (DataLocation decides both).
    MainWindow(const QString& dataDir, const QString& shippedDir, QWidget* parent = nullptr);
    static inline const QString kOnlyMissingAction = QStringLiteral("只为还没有评语的学生生成");
    ~MainWindow() override;

    CommentLibraries& libraries();
    // The wizard and the other windows are built the first time they are needed: most sessions open
    // few of them, and start-up should not pay for the rest.
    GenerationWizard* wizard();

    // The roster as the student list holds it, one entry per row.
    QStringList roster() const;
    // The name in the selected row, or the empty text when no row (or the empty entry) is selected.
    QString currentStudent() const;
    // The roster with each student's 学号 and 性别, in student-list order.
    const Students& students() const { return m_students; }
    // The stored roster replaces the student list; no row is left selected, so nobody is current.
    void replaceRoster(const Students& students);
    // Selects the row and shows that student's comment.
    void selectStudent(int row);
    // Puts the current student's stored comment into the editor, with the name prefix when the
    // stored text does not begin with the name.
    void displayComment();

    bool isManualMode() const;
    void setManualMode(bool manual);

    // The tip of the library sentence last selected.
    QString libraryTip() const;

    // Brings the window forward when a second copy of Velmora asks for it.
    void bringToFront();

signals:
    // The shut-down wrote everything; the process may end.
    void shutDownCompleted();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // The mode buttons' requests: the mode, or one of the windows or operations.
    void connectModeColumn();
    void installShortcuts();
    // The text size of the editor and the lists: menu entries with Ctrl+= / Ctrl+- / Ctrl+0.
    void installTextSizeCommands();
    void changeTextSize(int percent);
    void applyTextSize(int percent);
    void updateTextSizeCommands();
    void loadRoster();
    StudentSetDialog* studentSetDialog();
    RosterDialog* rosterDialog();
    // Made by the output module, loaded with the first of them.
    OutputWindow* outputDialog();
    PromoWindow* promoWindow();
    DocumentFieldsWindow* documentWindow();
    // Throws the first write that failed, after trying every other.
    void shutDown();
    // Roster changes a shut-down kept as a draft: offered back at the start.
    void offerRosterDraft();
    // The signature and the document fields into the record file's setup section.
    void storeSetup();
    void storeSetupNow();
    void runComposition();
    // Asks for a score sheet and the exam's name, and keeps the scores with the term.
    void importScores();
    void undoLastGeneration();
    // Saves the libraries in use, stores the stage and shows its libraries.
    void changeStage(SchoolStage stage);
    // Every control that shows the stage or its length target shows the stored ones.
    void showStage();
    void openSettings();
    // "换一条" from the editor's menu: the sentence at `position`, or the whole comment.
    void redrawSentence(int position);
    void recomposeComment();
    // A composer for a redraw of the current student's comment, avoiding the classmates' sentences
    // (and with `avoidOwnComment` the comment's own), given the stored sets.
    void redraw(bool avoidOwnComment, const std::function<void(Composer&, const StudentSets&)>& change);
    // Every comment of the class but the current student's, whose sentences a redraw avoids.
    QStringList classmatesComments(const IniDocument& record) const;

    // Each row's 字数, from one reading of the record file, and the line of how many are written.
    void showCharacterCounts(const IniDocument& record);
    // Each row's mark of how many notes the student has, from one reading of the notes file.
    void showNoteMarks();
    // An edit of the comment pane into the record file, the student's row and the library marks.
    void storeEditedComment(const QString& name, const QString& text);
    void showKeyboardHelp();
    // "新学期": the term's comments into the archive, whose terms "上学期" below the editor opens.
    void startNewTerm();
    void showArchive();

    QString m_dataDir;
    QString m_shippedDir;
    ClassFolder* m_class = nullptr;
    Students m_students;
    ViewSettings m_viewSettings;
    WindowPlacement* m_placement = nullptr;
    int m_textPercent = ViewSettings::kDefaultTextPercent;
    QList<QAction*> m_textSizeCommands;

    StudentPane* m_studentPane = nullptr;
    CommentPane* m_commentPane = nullptr;
    ModeColumn* m_modeColumn = nullptr;
    LibraryPane* m_libraryPane = nullptr; // shown in manual mode
    QWidget* m_workArea = nullptr;
    QVBoxLayout* m_workLayout = nullptr; // the library tabs or the wizard above, students and editor below
    GenerationWizard* m_wizard = nullptr;

    StudentSetDialog* m_studentSetDialog = nullptr;
    RosterDialog* m_rosterDialog = nullptr;
    OutputWindow* m_outputDialog = nullptr;
    PromoWindow* m_promoWindow = nullptr;
    DocumentFieldsWindow* m_documentWindow = nullptr;
    ArchiveWindow* m_archiveWindow = nullptr; // made when first opened
};
