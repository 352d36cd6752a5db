/*
 * Top-level window that wires the class folder to its panes. A mode column sits on the left; a
 * framed work area holds the library pane (or, in automatic mode, the generation wizard in the
 * same slot) above the student list and the comment editor. The constructor builds the layout,
 * opens the class, loads roster and libraries, then listens to ClassFolder signals so the panes
 * follow changes made from any window. Secondary windows and the wizard are made on first use and
 * kept, each with a WindowPlacement. Closing runs shutDown, which reconciles and saves the
 * libraries and stores the setup section, reporting the first failure only.
 */
#include "ui/main/MainWindow.h"

#include "engine/ClassFolder.h"
#include "engine/Composer.h"
#include "engine/WorkDocument.h"
#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/folder/RecordBackup.h"
#include "store/format/ScoreSheetImport.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"
#include "store/record/Roster.h"
#include "store/record/RosterDraft.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/UiGuard.h"
#include "ui/common/WindowPlacement.h"
#include "ui/main/ArchiveWindow.h"
#include "ui/main/CommentPane.h"
#include "ui/main/DocumentFieldsWindow.h"
#include "ui/main/LibraryPane.h"
#include "ui/main/ModeColumn.h"
#include "ui/main/OutputModule.h"
#include "ui/main/OutputWindow.h"
#include "ui/main/PromoWindow.h"
#include "ui/main/SettingsDialog.h"
#include "ui/main/StudentPane.h"
#include "ui/roster/RosterDialog.h"
#include "ui/wizard/GenerationWizard.h"
#include "ui/wizard/StudentSetDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The upper (library) and lower (students and editor) parts of the work area share its height in the
// proportion they had at the designed size.
constexpr int kUpperShare = 262;
// The two shares are layout stretch factors, so only their ratio matters: 262 to 257 splits the
// height nearly in half, with the upper part slightly larger.
constexpr int kLowerShare = 257;

} // namespace

MainWindow::MainWindow(const QString& dataDir, const QString& shippedDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_dataDir(dataDir), m_shippedDir(shippedDir), m_class(new ClassFolder(dataDir, this)),
      m_viewSettings(dataDir)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Velmora V2020 01.01"));
    buildLayout();
    resize(824, 563);
    // Attached after the resize; closeEvent asks it to remember the placement only after a
    // shut-down that succeeded.
    m_placement = new WindowPlacement(this, m_viewSettings);

    // Manual mode on the first tab; the wizard starts on its first step when it is built.
    setManualMode(true);

    // After open, a non-empty problemAtStart marks the record file as unusable; storeSetup and
    // shutDown both check it and never write that file.
    m_class->open();
    if (!m_class->problemAtStart().isEmpty()) {
        UiGuard::showError(
            this, QStringLiteral("记录文件“%1”无法使用：%2。\n在修复或移走这个文件之前，班级显示为空，"
                                 "Velmora 也不会写入这个文件")
                      .arg(QDir::toNativeSeparators(m_class->record().path()), m_class->problemAtStart()));
    }
    // loadRoster hands the class's comments to the library pane before loadLibraries gives it the
    // sentences, so both are in place when the shown list is marked.
    loadRoster();
    m_libraryPane->loadLibraries();
    showStage();
    connect(m_libraryPane, &LibraryPane::stageChosen, this, &MainWindow::changeStage);
    // The class tells what changed, whichever window changed it.
    connect(m_class, &ClassFolder::rosterChanged, this, [this] { replaceRoster(m_class->students()); });
    // The record is loaded once for the character counts; the wizard's member labels are reloaded
    // only if the wizard has been built.
    connect(m_class, &ClassFolder::commentsReplaced, this, [this] {
        showCharacterCounts(m_class->record().load());
        displayComment();
        if (m_wizard)
            m_wizard->loadMemberLabels(m_class->record());
    });
    connect(m_class, &ClassFolder::notesChanged, this, [this] { showNoteMarks(); });
    // The mode column offers the undo only while the class reports that one is available.
    connect(m_class, &ClassFolder::undoAvailabilityChanged, m_modeColumn, &ModeColumn::setUndoOffered);
    installShortcuts();

    // When the application comes back to the front, library files edited meanwhile in another
    // program are taken over, or the conflict is asked about.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_libraryPane->reconcileLibrariesWithDisk();
    });
    // Last, since pending compares the draft with the roster that loadRoster has just read.
    offerRosterDraft();
}

MainWindow::~MainWindow() = default;

CommentLibraries& MainWindow::libraries()
{
    return m_class->libraries();
}

QString MainWindow::libraryTip() const
{
    return m_libraryPane->libraryTip();
}

void MainWindow::buildLayout()
{
    // Laid out so that at 824 × 563 everything sits where it always has; a larger window gives the
    // room to the library lists, the student list and the editor, a smaller one takes it from them
    // and from the picture.
    m_modeColumn = new ModeColumn(this);
    // The mode column's handlers reach the panes only when its signals fire, so it can be wired
    // before the panes exist.
    connectModeColumn();

    auto* workArea = new QFrame(this);
    workArea->setObjectName(QStringLiteral("Panel1"));
    workArea->setFrameShape(QFrame::StyledPanel);
    // Kept so the wizard, built later, can go into the same frame and layout.
    m_workArea = workArea;
    auto* window = new QHBoxLayout(this);
    window->setContentsMargins(16, 8, 14, 10);
    window->setSpacing(0);
    window->addWidget(m_modeColumn);
    window->addWidget(workArea, 1);

    m_libraryPane = new LibraryPane(*m_class, workArea);
    // The editor takes a chosen sentence at its caret, as it takes a note.
    connect(m_libraryPane, &LibraryPane::sentenceChosen, this,
            [this](const QString& text) { m_commentPane->insertLibrarySentence(text); });
    connect(m_libraryPane, &LibraryPane::settingsRequested, this, [this] { openSettings(); });
    connect(m_libraryPane, &LibraryPane::keyboardHelpRequested, this, [this] { showKeyboardHelp(); });

    m_studentPane = new StudentPane(workArea);
    // A failure while showing another student's comment is reported through UiGuard instead of
    // leaving the slot.
    connect(m_studentPane, &StudentPane::studentChosen, this,
            [this] { UiGuard::run(this, [this] { displayComment(); }); });

    // The comment pane works on the same class folder as the library pane.
    m_commentPane = new CommentPane(*m_class, workArea);
    connect(m_commentPane, &CommentPane::commentEdited, this, &MainWindow::storeEditedComment);
    connect(m_commentPane, &CommentPane::sentenceRedrawRequested, this, &MainWindow::redrawSentence);
    connect(m_commentPane, &CommentPane::commentRedrawRequested, this, &MainWindow::recomposeComment);
    connect(m_commentPane, &CommentPane::archiveRequested, this, &MainWindow::showArchive);
    // A student's mark in the list follows what is done to the notes in the panel.
    connect(m_commentPane, &CommentPane::notesChanged, this, [this] { showNoteMarks(); });

    auto* lowerRow = new QHBoxLayout;
    lowerRow->setContentsMargins(4, 0, 3, 0);
    lowerRow->setSpacing(7);
    lowerRow->addWidget(m_studentPane);
    lowerRow->addWidget(m_commentPane, 1);
    m_workLayout = new QVBoxLayout(workArea);
    const int workBorder = workArea->frameWidth();
    // Margins are reduced by the frame's width, so the content sits at the same offset whatever
    // width the style gives the frame: with a 1-pixel frame they are 11, 5, 12 and 11.
    m_workLayout->setContentsMargins(12 - workBorder, 6 - workBorder, 13 - workBorder, 12 - workBorder);
    m_workLayout->setSpacing(8);
    // The upper and the lower part share the height as they always did.
    m_workLayout->addWidget(m_libraryPane, kUpperShare);
    m_workLayout->addLayout(lowerRow, kLowerShare);

    // Fonts are set from the saved size before the first comment is shown.
    applyTextSize(m_viewSettings.textPercent());
    displayComment();
}

void MainWindow::connectModeColumn()
{
    connect(m_modeColumn, &ModeColumn::manualModeChosen, this, [this] { setManualMode(true); });
    connect(m_modeColumn, &ModeColumn::automaticModeChosen, this, [this] { setManualMode(false); });
    // Each window places itself as it opens (WindowPlacement): centred on the main window.
    auto showWindow = [](QWidget* window) {
        window->show();
        window->raise();
        window->activateWindow();
    };
    connect(m_modeColumn, &ModeColumn::rosterRequested, this,
            [this, showWindow] { showWindow(rosterDialog()); });
    // Their module may fail to load (a broken installation): the teacher is told so.
    connect(m_modeColumn, &ModeColumn::outputRequested, this,
            [this, showWindow] { UiGuard::run(this, [&] { showWindow(outputDialog()); }); });
    connect(m_modeColumn, &ModeColumn::documentsRequested, this,
            [this, showWindow] { UiGuard::run(this, [&] { showWindow(documentWindow()); }); });
    connect(m_modeColumn, &ModeColumn::promoRequested, this,
            [this, showWindow] { showWindow(promoWindow()); });
    connect(m_modeColumn, &ModeColumn::undoGenerationRequested, this, [this] { undoLastGeneration(); });
    connect(m_modeColumn, &ModeColumn::newTermRequested, this, [this] { startNewTerm(); });
}

void MainWindow::showArchive()
{
    // Built on first use and kept. Each term's output window it opens gets its own WindowPlacement
    // from the factory.
    if (!m_archiveWindow) {
        m_archiveWindow = new ArchiveWindow(
            m_class->record().path(),
            [this](const QString& term, QWidget* parent) {
                OutputWindow* window = OutputModule::instance().termOutputWindow(term, parent);
                new WindowPlacement(window, m_viewSettings);
                return window;
            },
            this);
        new WindowPlacement(m_archiveWindow, m_viewSettings);
    }
    // Reloaded on every request, so the window reflects the archive as it is now.
    m_archiveWindow->reload();
    m_archiveWindow->show();
    m_archiveWindow->raise();
}

void MainWindow::installShortcuts()
{
    // Each QShortcut belongs to the window and, with its default context, works wherever the focus
    // is inside it.
    const auto shortcut = [this](const QKeySequence& keys, auto&& action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { m_studentPane->stepStudent(-1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { m_studentPane->stepStudent(1); });
    // Digit key codes are consecutive, so index 0 gives Ctrl+1 and index 7 gives Ctrl+8. Manual
    // mode is set first because the library pane is hidden in automatic mode.
    for (int index = 0; index < kCategoryCount; ++index)
        shortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + index)), [this, index] {
            setManualMode(true);
            m_libraryPane->showLibraryTab(index);
        });
    shortcut(QKeySequence::Find, [this] {
        setManualMode(true);
        m_libraryPane->startSearch();
    });
    shortcut(QKeySequence::HelpContents, [this] { showKeyboardHelp(); });
    installTextSizeCommands();
    // The term's score sheets can come in while writing by hand too, from the editor's menu.
    auto* importScoresCommand = new QAction(QStringLiteral("导入成绩表…"), this);
    importScoresCommand->setObjectName(QStringLiteral("actImportScores"));
    connect(importScoresCommand, &QAction::triggered, this, &MainWindow::importScores);
    m_commentPane->addMenuCommands({importScoresCommand});

    // Tab follows the screen: the mode column, the search row, the tabs with their list, the
    // student list, then the editor.
    QList<QWidget*> chain = m_modeColumn->focusChain() + m_libraryPane->focusChain();
    chain += m_studentPane->focusChain() + m_commentPane->focusChain();
    // Each neighbouring pair is linked, so n widgets take n - 1 setTabOrder calls.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void MainWindow::installTextSizeCommands()
{
    // Window-wide keys, shown in the library menu and the editor's menu; the editor and the boxes take
    // no Ctrl+= or Ctrl+- of their own, so the keys work wherever the focus is.
    const auto command = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                                auto&& percent) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutVisibleInContextMenu(true);
        // percent is called when the action fires, so larger and smaller step from the size
        // current then.
        connect(action, &QAction::triggered, this, [this, percent] { changeTextSize(percent()); });
        // Added to the window as well as to the menus, so the shortcuts work while no menu is
        // open.
        addAction(action);
        m_textSizeCommands.append(action);
        return action;
    };
    // Ctrl+Plus is bound too, for the keypad plus key and for layouts where plus is its own key.
    command("actLargerText", QStringLiteral("放大字号"),
            {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)},
            [this] { return ViewSettings::largerText(m_textPercent); });
    command("actSmallerText", QStringLiteral("缩小字号"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
            [this] { return ViewSettings::smallerText(m_textPercent); });
    command("actDefaultText", QStringLiteral("默认字号"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
            [] { return ViewSettings::kDefaultTextPercent; });
    // The same action objects go into both menus, so enabling or disabling one shows in both.
    m_libraryPane->addMenuCommands(m_textSizeCommands);
    m_commentPane->addMenuCommands(m_textSizeCommands);

    updateTextSizeCommands();
}

void MainWindow::changeTextSize(int percent)
{
    // Shown at once; kept for the next start when the settings file can be written.
    UiGuard::run(this, [this, percent] { m_viewSettings.setTextPercent(percent); });
    applyTextSize(percent);
}

void MainWindow::applyTextSize(int percent)
{
    // Stored first: the step commands and updateTextSizeCommands read it.
    m_textPercent = percent;
    const auto scaled = [percent](const QString& family, int designedPixels) {
        // Each font is its designed pixel size scaled by percent through ViewSettings::textPixels.
        return Fonts::font(family, ViewSettings::textPixels(designedPixels, percent));
    };
    m_commentPane->setFonts(scaled(Fonts::kKai, 17), scaled(Fonts::kSong, 12));
    m_studentPane->setListFont(scaled(Fonts::kSong, 16), percent);
    m_libraryPane->setListFont(scaled(Fonts::kSong, 15));
    updateTextSizeCommands();
}

void MainWindow::updateTextSizeCommands()
{
    // The two step commands are enabled by name against the limits; the default command is never
    // touched here. At kMaxTextPercent, larger is off and smaller stays on.
    for (QAction* action : std::as_const(m_textSizeCommands)) {
        if (action->objectName() == u"actLargerText")
            action->setEnabled(m_textPercent < ViewSettings::kMaxTextPercent);
        else if (action->objectName() == u"actSmallerText")
            action->setEnabled(m_textPercent > ViewSettings::kMinTextPercent);
    }
}

void MainWindow::showKeyboardHelp()
{
    Dialogs::message(this, QStringLiteral("键盘操作"),
                     QStringLiteral("Ctrl+↑ / Ctrl+↓\t上一个 / 下一个学生（在任何地方都可以）\n"
                                    "Ctrl+1 … Ctrl+8\t切换到第 1 … 8 个评语库（印象 … 期望）\n"
                                    "Ctrl+F\t查找评语：输入文字或拼音首字母，↓ 或 Enter 进入列表，Esc 清除\n"
                                    "Enter 或空格\t把评语库中选中的句子插入评语\n"
                                    "Ctrl+Z\t在评语库中：撤销上次评语库修改；在评语中：撤销输入\n"
                                    "Alt+带下划线的字母\t按下对应的按钮\n"
                                    "Ctrl+= / Ctrl+-\t放大 / 缩小评语和列表的字号；Ctrl+0 恢复默认字号\n"
                                    "Tab\t按屏幕顺序移到下一处\n"
                                    "F1\t显示本说明"),
                     Dialogs::Icon::Information);
}

void MainWindow::loadRoster()
{
    // The record is read once; the names, details and character counts come from this one load.
    const IniDocument record = m_class->record().load();
    const QString stored = record.value(RecordFile::kRosterSection, RecordFile::kRosterKey);
    const QStringList names = NameList::split(stored);
    m_students = Roster::details(record, names);
    m_studentPane->setRoster(m_students);
    showCharacterCounts(record);
    m_commentPane->setRoster(m_students);
    showNoteMarks();
    if (m_wizard)
        m_wizard->setRoster(names);
    // NameList::count gives every stored name, while split returns those that can be shown. If
    // count says 12 and split gave 10, the message names 12, 10 and 2.
    if (const qsizetype total = NameList::count(stored); total > names.size()) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("名单共有 %1 个姓名，只能显示前 %2 个；其余 %3 个学生没有显示，"
                                        "他们的评语仍保存在记录文件中。")
                             .arg(total)
                             .arg(names.size())
                             .arg(total - names.size()),
                         Dialogs::Icon::Information);
    }
    // With a single entry (one student, or the empty entry of an empty roster) nothing is selected.
    if (m_studentPane->rowCount() > 1)
        selectStudent(0);
}

GenerationWizard* MainWindow::wizard()
{
    // Built on first need and kept hidden until setManualMode shows it.
    if (!m_wizard) {
        m_wizard = new GenerationWizard(m_workArea);
        m_wizard->hide();
        // It takes the library tabs' place, of which only one is shown.
        m_workLayout->insertWidget(0, m_wizard, kUpperShare);
        m_wizard->goToStep(1);
        m_wizard->loadMemberLabels(m_class->record());
        m_wizard->setRoster(roster());
        // The student-set dialog gets the chosen set, the current roster and the class's suggested
        // members for that set.
        connect(m_wizard, &GenerationWizard::chooseStudentsRequested, this, [this](int set) {
            studentSetDialog()->openForSet(set, roster(), m_class->suggestedMembers(set));
        });
        connect(m_wizard, &GenerationWizard::importScoresRequested, this, &MainWindow::importScores);
        const auto showExams = [this] {
            QStringList names;
            for (const Exam& exam : m_class->exams())
                names.append(exam.name);
            m_wizard->showExams(names);
        };
        showExams();
        // The wizard is the connection's context, so the exam list follows each change for as long
        // as the wizard exists.
        connect(m_class, &ClassFolder::examsChanged, m_wizard, showExams);
        connect(m_wizard, &GenerationWizard::compositionRequested, this, [this] { runComposition(); });
        m_wizard->showStage(m_class->settings().stage(),
                            m_class->settings().lengthTarget(m_class->settings().stage()));
        connect(m_wizard, &GenerationWizard::stageChosen, this, &MainWindow::changeStage);
    }
    return m_wizard;
}

void MainWindow::importScores()
{
    const auto path =
        Dialogs::getOpenFileName(this, QStringLiteral("选择成绩表"),
                                 QStringLiteral("成绩表(*.xlsx *.xls *.csv *.txt);;Excel 工作簿(*.xlsx "
                                                "*.xls);;CSV 文件(*.csv);;文本文件(*.txt)"));
    // No file chosen, nothing happens.
    if (!path)
        return;
    const QList<Exam> exams = m_class->exams();
    // The guessed name follows the exams already stored: none gives the mid-term name, one gives
    // the final's, and two or more leave the box empty.
    const QString guess = exams.isEmpty()     ? QStringLiteral("期中考试")
                          : exams.size() == 1 ? QStringLiteral("期末考试")
                                              : QString();
    const std::optional<QString> answer =
        Dialogs::getText(this, QStringLiteral("导入成绩表"),
                         QStringLiteral("这是哪一次考试的成绩？（例如：期中考试）"), guess);
    // Cancel and an all-blank answer both end here.
    const QString name = answer ? answer->trimmed() : QString();
    if (name.isEmpty())
        return;
    const bool known =
        std::any_of(exams.cbegin(), exams.cend(), [&](const Exam& exam) { return exam.name == name; });
    // Reusing a known exam name asks first, since the new sheet replaces that exam's scores.
    if (known && !Dialogs::question(this, QCoreApplication::applicationName(),
                                    QStringLiteral("已经导入过“%1”的成绩。用这张表替换吗？").arg(name)))
        return;
    ScoreSheetImport::Result imported;
    // Reading the sheet and storing the exam run in one guarded step; if it does not complete,
    // nothing else follows.
    const bool stored = UiGuard::run(this, [&] {
        imported = ScoreSheetImport::fromFile(*path, m_class->students(), name);
        m_class->storeExam(imported.exam);
    });
    if (!stored)
        return;
    const QString leftOut = ScoreSheetImport::leftOutMessage(imported);
    // The left-out message, when there is one, follows after a blank line.
    Dialogs::message(
        this, QCoreApplication::applicationName(),
        QStringLiteral("已导入“%1”%2 名学生的成绩。成绩只用来建议分组和写进步的话，不会出现在任何输出里。")
                .arg(name)
                .arg(imported.exam.scores.size()) +
            (leftOut.isEmpty() ? QString() : QStringLiteral("\n\n") + leftOut),
        Dialogs::Icon::Information);
}

StudentSetDialog* MainWindow::studentSetDialog()
{
    if (!m_studentSetDialog) {
        // Asking for this dialog builds the wizard too, if it does not exist yet.
        m_studentSetDialog = new StudentSetDialog(m_class->record(), wizard(), this);
        new WindowPlacement(m_studentSetDialog, m_viewSettings);
    }
    return m_studentSetDialog;
}

// Like the dialogs below, built once on first request and given a WindowPlacement of its own.
RosterDialog* MainWindow::rosterDialog()
{
    if (!m_rosterDialog) {
        m_rosterDialog = new RosterDialog(*m_class, this);
        new WindowPlacement(m_rosterDialog, m_viewSettings);
    }
    return m_rosterDialog;
}

OutputWindow* MainWindow::outputDialog()
{
    if (!m_outputDialog) {
        // The roster is passed as a function, so the window reads it as it is whenever it asks.
        m_outputDialog = OutputModule::instance().outputWindow(
            m_class->record(), [this] { return roster(); }, this);
        // A changed signature is stored at once, through storeSetup.
        connect(m_outputDialog, &OutputWindow::signatureEdited, this, [this] { storeSetupNow(); });
        new WindowPlacement(m_outputDialog, m_viewSettings);
    }
    return m_outputDialog;
}

PromoWindow* MainWindow::promoWindow()
{
    if (!m_promoWindow) {
        m_promoWindow = new PromoWindow(m_dataDir, this);
        new WindowPlacement(m_promoWindow, m_viewSettings);
    }
    return m_promoWindow;
}

DocumentFieldsWindow* MainWindow::documentWindow()
{
    if (!m_documentWindow) {
        m_documentWindow = OutputModule::instance().documentWindow(
            m_shippedDir, m_dataDir, m_class->record(), [this] { return outputDialog()->dateText(); }, this);
        connect(m_documentWindow, &DocumentFieldsWindow::fieldsEdited, this, [this] { storeSetupNow(); });
        new WindowPlacement(m_documentWindow, m_viewSettings);
    }
    return m_documentWindow;
}

// Stored as the teacher leaves a box, so a crash or a kill loses none of it.
void MainWindow::storeSetupNow()
{
    UiGuard::run(this, [this] { storeSetup(); });
}

QStringList MainWindow::roster() const
{
    // The student pane holds the roster the other panes and windows are given.
    return m_studentPane->roster();
}

void MainWindow::replaceRoster(const Students& students)
{
    m_students = students;
    {
        // Blocked so loading the new roster does not run displayComment through studentChosen;
        // displayComment runs once, at the end.
        const QSignalBlocker blocker(m_studentPane);
        m_studentPane->setRoster(students);
    }
    showCharacterCounts(m_class->record().load());
    m_commentPane->setRoster(students);
    showNoteMarks(); // a renamed student's notes went with the new name
    // The wizard takes the roster's entries, not the Student details.
    if (m_wizard)
        m_wizard->setRoster(Roster::entries(students));
    displayComment();
}

QString MainWindow::currentStudent() const
{
    return m_studentPane->currentStudent();
}

void MainWindow::selectStudent(int row)
{
    m_studentPane->selectStudent(row);
}

void MainWindow::displayComment()
{
    // With no student selected the editor gets an empty text; otherwise the comment is read from
    // the record each time.
    const Student student = m_studentPane->currentStudentDetails();
    m_commentPane->showComment(
        student,
        student.name.isEmpty()
            ? QString()
            : Comment::displayText(student.shownName(),
                                   m_class->record().read(RecordFile::kCommentSection, student.name)));
    // What the previous student got while on screen now counts among the class's uses.
    m_libraryPane->updateUsageMarks();
}

void MainWindow::startNewTerm()
{
    // The note that the undo ends is put into the question only while a generation can be undone.
    const QString question =
        QStringLiteral(
            "开始新学期：本学期全班的评语、成长记录（连同亮点和待改进标记）和导入的考试成绩将存档到记录文件旁"
            "的 "
            "archive "
            "文件夹（以今天的日期命名），然后清空每个学生的评语、成长记录和考试成绩；学生名单、学生分组和设置"
            "保留不变。\n\n"
            "存档的学期可以从评语框下方的“上学期”打开，查看并重新输出或打印。\n\n"
            "新学期里，评语框下方会显示学生上学期的评语，自动生成也会避开他上学期得到的句子。\n\n%"
            "1是否继续？")
            .arg(m_class->canUndoGeneration() ? QStringLiteral("本学期的“撤销上次生成”随之结束。\n\n")
                                              : QString());
    if (!Dialogs::question(this, QCoreApplication::applicationName(), question))
        return;
    UiGuard::run(this, [this] {
        // startNewTerm returns the path of the archived copy; the message names its folder.
        const QString copy = m_class->startNewTerm();
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("本学期的评语和成长记录已存档到“%1”。")
                             .arg(QDir::toNativeSeparators(QFileInfo(copy).absolutePath())),
                         Dialogs::Icon::Information);
    });
}

void MainWindow::showCharacterCounts(const IniDocument& record)
{
    // One pass over the comments, not one per student: a class of 1000 shows at once.
    const QStringList comments = record.values(RecordFile::kCommentSection, roster());
    m_studentPane->showCharacterCounts(comments);
    // The same comments, in roster order, give the student list its counts and the library pane
    // its usage.
    m_libraryPane->setComments(roster(), comments);
}

void MainWindow::showNoteMarks()
{
    // One reading of the notes file for the whole class.
    m_studentPane->setNoteCounts(m_class->notes().countsByName());
}

void MainWindow::storeEditedComment(const QString& name, const QString& text)
{
    // The student list shows the typed text at once, even when no student is named.
    m_studentPane->showTypedComment(text);
    if (name.isEmpty())
        return;
    // The library pane counts the comment only after it is written, so its marks agree with what
    // is stored.
    if (UiGuard::run(this, [this, &name, &text] { m_class->writeComment(name, text); }))
        m_libraryPane->setComment(name, text);
}

bool MainWindow::isManualMode() const
{
    // isHidden is true only after an explicit hide, so the answer holds before the window is first
    // shown, when isVisible would be false.
    return !m_libraryPane->isHidden();
}

void MainWindow::setManualMode(bool manual)
{
    m_libraryPane->setVisible(manual);
    // Switching to automatic builds the wizard on first use; switching to manual only hides one
    // already built.
    if (!manual)
        wizard()->show();
    else if (m_wizard)
        m_wizard->hide();
    m_modeColumn->setManualMode(manual);
}

void MainWindow::shutDown()
{
    // Each step is tried even when one before it failed; the first failure is the one reported.
    std::optional<VelmoraError> failure;
    // Only VelmoraError is caught here; any other exception leaves shutDown at once.
    const auto attempt = [&failure](const std::function<void()>& step) {
        try {
            step();
        } catch (const VelmoraError& error) {
            if (!failure)
                failure = error;
        }
    };
    // Unconfirmed roster edits go to the draft that offerRosterDraft offers at the next start.
    if (m_rosterDialog)
        attempt([this] { m_rosterDialog->keepUnconfirmedChanges(RosterDraft::inDirectory(m_dataDir)); });
    // Reconciled before saving, so a file edited in another program is taken over or asked about
    // instead of being overwritten unseen.
    m_libraryPane->reconcileLibrariesWithDisk();
    // Every edit is stored as it is made; a library still in another encoding is written back as GBK.
    attempt([this] { m_class->libraries().saveAll(); });
    // With an unusable record only the setup is skipped; the libraries were already saved above.
    if (!m_class->problemAtStart().isEmpty()) {
        // Refusing to close could never end: the file stays as unusable as it was.
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("记录文件“%1”从启动起就无法使用，签名和文案栏目没有保存。")
                             .arg(QDir::toNativeSeparators(m_class->record().path())),
                         Dialogs::Icon::Information);
    } else {
        attempt([this] { storeSetup(); });
    }
    // The first failure is thrown again, for closeEvent's UiGuard to report.
    if (failure)
        throw *failure;
}

void MainWindow::offerRosterDraft()
{
    const RosterDraft draft = RosterDraft::inDirectory(m_dataDir);
    // pending gives rows only when there is a draft to offer against the current roster; otherwise
    // nothing is asked.
    const std::optional<RosterDraft::Rows> rows = draft.pending(m_students);
    if (!rows)
        return;
    // Restoring is the answer that loses nothing, so it is also what Esc (or a log-out) gives.
    const QString question =
        QStringLiteral("上次退出时，学生名单有尚未确认的修改（修改后的名单共 %1 人），已保存为草稿。\n\n"
                       "选“恢复”：打开学生名单，修改仍需点击确认才生效；\n选“放弃”：删除这份草稿。")
            .arg(rows->size());
    // choose returns the index of the button pressed: 0 discards, 1 restores.
    const bool restore = Dialogs::choose(this, QCoreApplication::applicationName(), question,
                                         {QStringLiteral("放弃"), QStringLiteral("恢复")}) == 1;
    // Restored, the changes live in the dialog again, and a shut-down keeps them anew.
    draft.remove();
    if (restore)
        rosterDialog()->showDraft(*rows);
}

void MainWindow::storeSetup()
{
    // The start-up said that this file is never written.
    if (!m_class->problemAtStart().isEmpty())
        return;
    // A window never opened still holds what it would have read from the record file at its start.
    const IniDocument stored = m_class->record().load();
    auto setupValue = [&stored](const QString& key) { return stored.value(RecordFile::kSetupSection, key); };
    const QString teacher = QStringLiteral("teacher");
    QList<IniDocument::Entry> setup{
        {teacher, m_outputDialog ? m_outputDialog->signatureText() : setupValue(teacher)}};
    const QStringList fields = m_documentWindow ? m_documentWindow->fieldTexts() : QStringList();
    // Keys run from edt1 to edt followed by kFieldCount, so i = 0 gives edt1. When the document
    // window exists, fieldTexts must hold at least kFieldCount texts.
    for (int i = 0; i < WorkDocument::kFieldCount; ++i) {
        const QString key = QStringLiteral("edt%1").arg(i + 1);
        setup.append({key, m_documentWindow ? fields[i] : setupValue(key)});
    }
    // The teacher entry and the field entries are written as one section.
    m_class->record().write(RecordFile::kSetupSection, setup);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ending loses nothing: every change was stored when it was made, and the shut-down adds only the
    // placement and the setup values. So a failed write is reported once, and the window closes all
    // the same; the placement, which would fail alike, is then left as it was.
    if (UiGuard::run(this, [this] { shutDown(); }))
        m_placement->remember();
    event->accept();
    // Announced after the event is accepted, whether or not shutDown succeeded.
    emit shutDownCompleted();
}

void MainWindow::runComposition()
{
    QStringList students = roster();
    // The number of comments already written among the roster decides whether to ask at all.
    const int written = Composer::writtenCommentCount(students, m_class->record().load());
    if (written > 0) {
        const int choice = Dialogs::choose(
            this, QCoreApplication::applicationName(),
            QStringLiteral("已有 %1 名学生写好了评语，全部重新生成会替换这些评语。").arg(written),
            {kOnlyMissingAction, QStringLiteral("替换全部评语"), QStringLiteral("取消")});
        // Buttons in order: 0 writes only for students without a comment, 1 replaces all, 2
        // cancels.
        if (choice == 2)
            return;
        if (choice == 0)
            students = Composer::withoutWrittenComment(students, m_class->record().load());
        // The list left by withoutWrittenComment is all empty entries when every student already
        // has a comment, and then nothing is generated.
        if (std::all_of(students.cbegin(), students.cend(),
                        [](const QString& name) { return name.isEmpty(); })) {
            Dialogs::message(this, QCoreApplication::applicationName(),
                             QStringLiteral("每名学生都已经有评语，没有生成新的评语。"),
                             Dialogs::Icon::Information);
            return;
        }
    }
    const bool completed = UiGuard::run(this, [&] {
        // Progress goes to the wizard, from 0 before generate to 100 after it.
        const auto progress = [this](int percent) { wizard()->setProgress(percent); };
        progress(0);
        // With a single entry the selection is left as it was; whoever is selected sees the new comment.
        if (m_studentPane->rowCount() >= 2) {
            // Blocked so selecting the first student does not display a comment while the comments
            // are being replaced.
            const QSignalBlocker blocker(m_studentPane);
            selectStudent(0);
        }
        m_class->generate(students, progress);
        progress(100);
    });
    if (!completed)
        return;
    // Back in manual mode the teacher sees the new comments in the editor.
    setManualMode(true);
    QString message = QStringLiteral("学生评语成功生成！\r\r你可以在常规模式下进行再修改！");
    // Classmates compare their comments: a sentence two of them share is named with its remedy.
    if (const int shared = Composer::sharedSentenceCount(roster(), m_class->record().load()); shared > 0)
        message += QStringLiteral("\r\r有 %1 句话在两位或更多同学的评语中重复出现，可在评语中右击该句，"
                                  "选“换一条（这一句）”替换。")
                       .arg(shared);
    Dialogs::message(this, QCoreApplication::applicationName(), message, Dialogs::Icon::None);
}

void MainWindow::undoLastGeneration()
{
    const int choice = Dialogs::choose(
        this, QCoreApplication::applicationName(),
        QStringLiteral("全班评语将恢复为上次自动生成之前的样子，生成之后所做的修改（评语、名单和学生分组）"
                       "也会一并撤销。撤销之前，现在的评语会先另存一份到 backup 文件夹。"),
        {QStringLiteral("撤销生成"), QStringLiteral("取消")});
    if (choice != 0)
        return;
    QString copy;
    const bool restored = UiGuard::run(this, [&] {
        // The selected row is taken before the undo and chosen again only if the restored roster
        // still has that row.
        const int row = m_studentPane->currentRow();
        // undoGeneration returns the path of the copy saved before the undo.
        copy = m_class->undoGeneration();
        if (row >= 0 && row < m_studentPane->rowCount())
            selectStudent(row);
    });
    if (!restored)
        return;
    Dialogs::message(this, QCoreApplication::applicationName(),
                     QStringLiteral("评语已恢复为生成之前的样子。撤销之前的评语保存在“%1”。")
                         .arg(QDir::toNativeSeparators(copy)),
                     Dialogs::Icon::Information);
}

void MainWindow::changeStage(SchoolStage stage)
{
    UiGuard::run(this, [this, stage] {
        // Choosing the stage already set does nothing.
        if (stage == m_class->settings().stage())
            return;
        m_class->changeStage(stage);
        m_libraryPane->loadLibraries();
    });
    // Runs whatever happened above, so after a failed change the stage box and the wizard go back
    // to the stored stage.
    showStage();
}

void MainWindow::showStage()
{
    const SchoolStage stage = m_class->settings().stage();
    // The length target belongs to the stage, so each stage brings its own.
    const LengthRange target = m_class->settings().lengthTarget(stage);
    m_libraryPane->showStage(stage);
    if (m_wizard)
        m_wizard->showStage(stage, target);
    m_studentPane->setLengthTarget(target);
    m_commentPane->refreshCharacterCount();
}

void MainWindow::openSettings()
{
    SettingsDialog dialog(m_class->settings(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // changeStage does nothing when the dialog kept the same stage.
    changeStage(dialog.stage());
}

QStringList MainWindow::classmatesComments(const IniDocument& record) const
{
    // The current student and empty entries are dropped before the comments are read.
    QStringList others = roster();
    others.removeAll(currentStudent());
    others.removeAll(QString());
    return record.values(RecordFile::kCommentSection, others);
}

void MainWindow::redraw(bool avoidOwnComment,
                        const std::function<void(Composer&, const StudentSets&)>& change)
{
    // Nothing is redrawn while no student is selected.
    if (currentStudent().isEmpty())
        return;
    UiGuard::run(this, [&] {
        const IniDocument record = m_class->record().load();
        // A composer is taken from the class for each request.
        Composer composer = m_class->composer();
        QStringList avoided = classmatesComments(record);
        // A whole new comment also avoids the sentences of the comment it replaces; one redrawn
        // sentence avoids only the classmates'.
        if (avoidOwnComment)
            avoided.append(m_commentPane->text());
        composer.avoidSentencesOf(avoided);
        composer.useOfficialNames(Roster::officialNamesByEntry(m_students));
        change(composer, StudentSets::read(record));
    });
}

void MainWindow::redrawSentence(int position)
{
    redraw(false, [&](Composer& composer, const StudentSets& sets) {
        const std::optional<SentenceRedraw> redrawn =
            composer.redrawSentence(currentStudent(), m_commentPane->text(), position, sets,
                                    m_class->settings().lengthTarget(m_class->settings().stage()));
        // No result means the position is not on a sentence the composer can redraw.
        if (!redrawn) {
            Dialogs::message(this, QCoreApplication::applicationName(),
                             QStringLiteral("这里不是评语库中的句子（也许是你自己写的话，或改动过的句子），"
                                            "没有可以换的一条。"),
                             Dialogs::Icon::Information);
            return;
        }
        // Start and length are narrowed to int for the editor.
        m_commentPane->replaceSentence(static_cast<int>(redrawn->start), static_cast<int>(redrawn->length),
                                       redrawn->replacement);
    });
}

void MainWindow::recomposeComment()
{
    redraw(true, [&](Composer& composer, const StudentSets& sets) {
        // The composition rules are worked out for this one student.
        const QString comment =
            composer.recompose(currentStudent(), sets, m_class->compositionRules({currentStudent()}));
        m_commentPane->replaceComment(comment);
    });
}

void MainWindow::bringToFront()
{
    // Clears only the minimized bit, so a maximized window comes back maximized, and adds the
    // active flag.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
