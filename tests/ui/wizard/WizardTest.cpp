/*
 * Drives the generation wizard of the main window through its widgets under GoogleTest: each test
 * writes a record file, starts the window, clicks named buttons, rows and tabs, then checks wizard
 * state, labels, stored record values and raw file bytes. The fixture helpers build on
 * WindowFixture. startInAutomaticMode builds the wizard before any of them is used, and chooseFor
 * runs a callback while a StudentSetDialog is open. Answers to questions and file pickers are
 * queued in advance through Dialogs::setNextAnswer, setNextChoice and setNextFileName, and every
 * message shown is collected for takeShownTexts, so each expectation about a prompt must follow
 * the action that raised it.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/format/RosterImport.h"
#include "store/record/Roster.h"
#include "ui/common/Dialogs.h"
#include "ui/wizard/GenerationWizard.h"
#include "ui/wizard/StudentSetDialog.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

class WizardTest : public WindowFixture
{
protected:
    // Runs the seventh step from scratch: automatic mode, tab index 6, btnCompose. Callers queue a
    // Dialogs choice first, because the run asks what to do with comments that are already
    // written.
    void compose()
    {
        clickButton(QStringLiteral("btn2"));
        clickTab(wizard(), 6);
        clickButton(QStringLiteral("btnCompose"));
    }
    // Reads the stored comment of one student, the value under that name in the py section.
    QString comment(const char* name) { return recordValue(QStringLiteral("py"), QString::fromUtf8(name)); }
    GenerationWizard* wizard() { return window().wizard(); }
    // Starts Velmora and switches to automatic mode, which builds the wizard.
    void startInAutomaticMode()
    {
        start();
        clickButton(QStringLiteral("btn2"));
    }
    StudentSetDialog* dialog() { return find<StudentSetDialog>(QStringLiteral("TForm2")); }
    QListWidget* selectionList() { return dialog()->selectionList(); }
    QStringList selectedNames() { return selectedRowTexts(selectionList()); }
    // Opens the dialog for a set as the "选择学生" button does, runs `whileOpen` inside it.
    void chooseFor(int set, const std::function<void()>& whileOpen)
    {
        // A zero-delay timer fires only once an event loop turns, which here is inside the dialog
        // opened by the click below. Capturing by reference holds because chooseFor does not
        // return before that click does. A dialog still open after whileOpen is rejected, as if
        // closed by the window button, so the click can return.
        QTimer::singleShot(0, [&] {
            whileOpen();
            if (dialog()->isVisible())
                dialog()->reject();
        });
        // For set 4 this clicks btnChoose4.
        clickButton(QStringLiteral("btnChoose%1").arg(set));
    }
};

TEST_F(WizardTest, nextButtonsWalkTheSevenStepsWithTheirTitles)
{
    startInAutomaticMode();
    // Clicking btn2 again while already in automatic mode leaves the wizard on its first step.
    clickButton(QStringLiteral("btn2"));
    EXPECT_EQ(wizard()->step(), 1);
    // Each btnNext<n> moves from step n to n+1, so the loop ends on the last step.
    for (int step = 1; step < GenerationWizard::kStepCount; ++step) {
        clickButton(QStringLiteral("btnNext%1").arg(step));
        EXPECT_EQ(wizard()->step(), step + 1);
    }
    EXPECT_EQ(wizard()->tabText(6), QStringLiteral("第七步"));
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("btnCompose"))->text(), QStringLiteral("&OK 请点这里"));
    EXPECT_FALSE(wizard()->progressBar()->isVisibleTo(wizard())) << "hidden until the first run";
}

TEST_F(WizardTest, confirmingASelectionSetsTheLabelAndWritesAllNineSets)
{
    // Set 9 is stored with a trailing blank and must come back as 赵六. So confirming set 1 also
    // rewrites the other eight sets without changing them.
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五 赵六\r\n[xs]\r\n9=赵六 \r\n"));
    startInAutomaticMode();
    chooseFor(1, [&] {
        EXPECT_TRUE(selectedNames().isEmpty());
        // Row 3 is 赵六 and row 1 is 李四. They are picked in that order, but the label lists them in
        // roster order.
        clickRow(selectionList(), 3);
        clickRow(selectionList(), 1, Qt::ControlModifier);
        clickButton(QStringLiteral("btnConfirm"));
    });
    EXPECT_EQ(wizard()->memberText(1), QStringLiteral("李四 赵六 ")) << "roster order, a blank after each";
    for (int set = 1; set <= 9; ++set) {
        const QString expected = set == 1   ? QStringLiteral("李四 赵六")
                                 : set == 9 ? QStringLiteral("赵六")
                                            : QString();
        // recordValue gives the value without its trailing blank, so the GBK bytes below check the
        // stored form itself.
        EXPECT_EQ(recordValue(QStringLiteral("xs"), QString::number(set)), expected) << set;
    }
    EXPECT_TRUE(
        TestSupport::readFile(recordPath()).contains(TestSupport::gbk(QStringLiteral("1=李四 赵六 \r\n"))));
}

TEST_F(WizardTest, dialogPreselectsStoredMembersFirstEntryIgnoringCase)
{
    // Stored TOM matches both Tom (row 0) and tom (row 2). Only the first roster entry is
    // preselected, and 离校生 is not in the roster at all.
    writeRecord(QStringLiteral("[md]\r\nmd=Tom 李四 tom 王五\r\n[xs]\r\n4=TOM 王五 离校生 \r\n"));
    startInAutomaticMode();
    chooseFor(4, [&] {
        ASSERT_EQ(selectionList()->count(), 4);
        EXPECT_EQ(selectedNames(), (QStringList{QStringLiteral("Tom"), QStringLiteral("王五")}));
        clickButton(QStringLiteral("btnConfirm"));
    });
    EXPECT_EQ(wizard()->memberText(4), QStringLiteral("Tom 王五 ")) << "a name off the roster drops out";
}

TEST_F(WizardTest, emptyConfirmationEmptiesTheSetOnlyAfterAskingAndClosingLeavesItAlone)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n[xs]\r\n2=张三 \r\n"));
    startInAutomaticMode();
    const QByteArray before = TestSupport::readFile(recordPath());
    bool stayedOpen = false;
    chooseFor(2, [&] {
        // Set 2 opens with 张三 preselected, so this ctrl-click leaves nothing selected and makes
        // the confirmation ask first.
        clickRow(selectionList(), 0, Qt::ControlModifier); // takes the stored member out again
        Dialogs::setNextAnswer(false);
        clickButton(QStringLiteral("btnConfirm"));
        stayedOpen = dialog()->isVisible();
    });
    EXPECT_TRUE(stayedOpen) << "No keeps the dialog for another choice";
    EXPECT_EQ(Dialogs::takeShownTexts(),
              QStringList{
                  QStringLiteral("没有选择任何学生。\n是否清空“不好印象”这一组？选“否”则保留原来的名单。")});
    EXPECT_EQ(wizard()->memberText(2), QStringLiteral("张三"));
    // Adds 李四 but never confirms; the rejected dialog must leave both label and file bytes
    // untouched.
    chooseFor(2, [&] { clickRow(selectionList(), 1, Qt::ControlModifier); }); // closed by the window button
    EXPECT_EQ(wizard()->memberText(2), QStringLiteral("张三"));
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);

    // Empties the selection again and answers Yes this time, so set 2 is cleared in the label, the
    // record and the count.
    chooseFor(2, [&] {
        clickRow(selectionList(), 0, Qt::ControlModifier);
        Dialogs::setNextAnswer(true);
        clickButton(QStringLiteral("btnConfirm"));
    });
    EXPECT_TRUE(wizard()->memberText(2).isEmpty());
    EXPECT_TRUE(recordValue(QStringLiteral("xs"), QStringLiteral("2")).isEmpty());
    EXPECT_EQ(find<QLabel>(QStringLiteral("memberCount2"))->text(), QStringLiteral("共 0 人"));

    chooseFor(2, [&] { clickButton(QStringLiteral("btnConfirm")); });
    // The question from the Yes run is still uncollected, so a single text means this confirmation
    // on an empty set asked nothing.
    EXPECT_EQ(Dialogs::takeShownTexts().size(), 1) << "an empty set is confirmed empty without a question";
}

TEST_F(WizardTest, aClassOf45ShowsEveryNameWholeWithTheCountAndScrolls)
{
    QStringList roster;
    for (int i = 1; i <= 45; ++i)
        roster.append(QStringLiteral("学生%1号").arg(i));
    writeRecord(QStringLiteral("[md]\r\nmd=%1\r\n").arg(roster.join(u' ')));
    start();
    // The window is shown so that layout, item rectangles and scroll bar visibility are real.
    window().show();
    clickButton(QStringLiteral("btn2"));
    clickButton(QStringLiteral("btnNext1"));
    chooseFor(1, [&] {
        clickRow(selectionList(), 0);
        // A click on row 0 followed by Shift+End selects all 45 rows.
        QTest::keyClick(selectionList(), Qt::Key_End, Qt::ShiftModifier);
        clickButton(QStringLiteral("btnConfirm"));
    });
    auto* members = find<QListWidget>(QStringLiteral("memberLabel1"));
    QApplication::processEvents(); // the scroll bar follows the laid-out rows
    EXPECT_EQ(rowTexts(members), roster);
    EXPECT_EQ(find<QLabel>(QStringLiteral("memberCount1"))->text(), QStringLiteral("共 45 人"));
    EXPECT_TRUE(members->verticalScrollBar()->isVisible()) << "the names past the second line scroll";
    for (int row = 0; row < members->count(); ++row) {
        const QRect rect = members->visualItemRect(members->item(row));
        // Every item rectangle lies inside the viewport width, so no name is clipped at either
        // edge.
        EXPECT_TRUE(rect.left() >= 0 && rect.right() < members->viewport()->width())
            << "a name is never cut at the edge: " << row;
    }
}

TEST_F(WizardTest, membersWhoLeftTheRosterAreNotShownAndLeaveTheSetAtTheNextConfirmation)
{
    // Set 1 holds a name off the roster, and set 8 holds only that name, so its count starts at 0.
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n[xs]\r\n1=张三 离校生 李四 \r\n8=离校生 \r\n"));
    startInAutomaticMode();
    auto* members = find<QListWidget>(QStringLiteral("memberLabel1"));
    EXPECT_EQ(rowTexts(members), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("memberCount8"))->text(), QStringLiteral("共 0 人"));

    // The class is replaced in the roster dialog: the labels follow at once.
    clickButton(QStringLiteral("btn3"));
    auto* rosterDialog = find<QWidget>(QStringLiteral("TForm3"));
    auto* nameBox = rosterDialog->findChild<QLineEdit*>(QStringLiteral("suiEdit1"));
    // Yes is queued for the question that BitBtn1 raises in the roster dialog.
    Dialogs::setNextAnswer(true);
    click(rosterDialog->findChild<QPushButton*>(QStringLiteral("BitBtn1")));
    click(nameBox);
    // The names arrive as one input-method commit into the focused name box, in the way typed
    // Chinese text would.
    QInputMethodEvent names;
    names.setCommitString(QStringLiteral("李四 王五"));
    QApplication::sendEvent(nameBox, &names);
    click(rosterDialog->findChild<QPushButton*>(QStringLiteral("Button2")));
    click(rosterDialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    Dialogs::takeShownTexts();
    // After the roster becomes 李四 王五, the label of set 1 drops 张三 at once while the stored value
    // is left as it was.
    EXPECT_EQ(rowTexts(members), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(recordValue(QStringLiteral("xs"), QStringLiteral("1")), QStringLiteral("张三 离校生 李四"))
        << "the stored set stays until it is confirmed";

    chooseFor(8, [&] {
        // In the new roster, row 1 is 王五; confirming replaces the stored 离校生 with him.
        clickRow(selectionList(), 1);
        // The roster dialog, built first, has a button of the same name.
        click(dialog()->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    EXPECT_EQ(recordValue(QStringLiteral("xs"), QStringLiteral("8")), QStringLiteral("王五"));
}

TEST_F(WizardTest, stepSevenSumsUpTheSetsAndListsContradictionsBeforeTheRun)
{
    // Sets 1 and 2 both hold 李四 and sets 8 and 9 both hold 王五, giving the two contradictions
    // counted below.
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n[py]\r\n张三=张三：旧评语\r\n"
                               "[xs]\r\n1=张三 李四 \r\n2=李四 \r\n8=王五 \r\n9=王五 \r\n"));
    start();
    clickButton(QStringLiteral("btn2"));
    clickTab(wizard(), 6);
    EXPECT_TRUE(wizard()->summaryText().startsWith(QStringLiteral("不错印象 2 人，不好印象 1 人，")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblContradictions"))->text(),
              QStringLiteral("有 2 人同时在相反的两组中，生成前会列出。"));

    const QByteArray before = TestSupport::readFile(recordPath());
    Dialogs::setNextAnswer(false);
    // No is queued for the question that lists the contradictions, so nothing may be written.
    clickButton(QStringLiteral("btnCompose"));
    const QString question = Dialogs::takeShownTexts().value(0);
    EXPECT_TRUE(question.contains(QStringLiteral("不错印象与不好印象：李四\n成绩优秀与成绩暂时落后：王五")))
        << question.toStdString();
    EXPECT_EQ(wizard()->step(), 2) << "No goes back to the first step concerned";
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);

    clickTab(wizard(), 6);
    // Yes passes the contradiction question, and choice 1 answers the question about existing
    // comments.
    Dialogs::setNextAnswer(true);
    Dialogs::setNextChoice(1); // then replace every comment
    clickButton(QStringLiteral("btnCompose"));
    EXPECT_NE(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三：旧评语"));
}

TEST_F(WizardTest, writeFailureKeepsTheDialogOpen)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n"));
    startInAutomaticMode();
    // The test skips where the immutable attribute cannot be set, since it needs a write that
    // fails.
    if (!TestSupport::makeImmutable(recordPath(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    bool stayedOpen = false;
    chooseFor(3, [&] {
        clickRow(selectionList(), 0);
        clickButton(QStringLiteral("btnConfirm"));
        stayedOpen = dialog()->isVisible();
    });
    // Cleared before any check, so the record file is writable again whatever the checks find.
    TestSupport::makeImmutable(recordPath(), false);
    EXPECT_TRUE(stayedOpen);
    // The label takes the choice even though the write failed, and the file error is the first
    // message shown.
    EXPECT_EQ(wizard()->memberText(3), QStringLiteral("张三 "));
    EXPECT_EQ(Dialogs::takeShownTexts().value(0),
              QStringLiteral("无法写入文件“%1”：文件是只读的。").arg(recordPath()));
}

TEST_F(WizardTest, stepSevenComposesTheClassAndReturnsToManualModeOnTheFirstStudent)
{
    writeRecord(
        QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：手写的旧评语\r\n[xs]\r\n7=李四 \r\n"));
    startInAutomaticMode();
    clickButton(QStringLiteral("btn2"));
    clickTab(wizard(), 6);
    // Choice 1 replaces 张三's handwritten comment, which is first saved to the backup folder.
    Dialogs::setNextChoice(1);
    clickButton(QStringLiteral("btnCompose"));

    const QString first = recordValue(QStringLiteral("py"), QStringLiteral("张三"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("张三：印象"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("工作"))) << "no Duty sentence outside the cadre set";
    EXPECT_TRUE(recordValue(QStringLiteral("py"), QStringLiteral("李四")).contains(QStringLiteral("工作")));
    EXPECT_TRUE(window().isManualMode());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("btn1"))->isChecked());
    EXPECT_EQ(window().currentStudent(), QStringLiteral("张三"));
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("suiMemo1"))->toPlainText(), first);
    EXPECT_TRUE(wizard()->progressBar()->isVisibleTo(wizard()));
    // The progress bar becomes visible on the first run and ends at 100.
    EXPECT_EQ(wizard()->progressBar()->value(), 100);
    EXPECT_EQ(wizard()->step(), 7);
    EXPECT_EQ(Dialogs::takeShownTexts().last(),
              QStringLiteral("学生评语成功生成！\r\r你可以在常规模式下进行再修改！"));

    // Exactly one backup file exists, and its GBK bytes still contain the replaced comment.
    const QDir backups(filePath(QStringLiteral("backup")));
    const QStringList saved = backups.entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(TestSupport::readFile(backups.filePath(saved[0]))
                    .contains(TestSupport::gbk(QStringLiteral("手写的旧评语"))));
}

TEST_F(WizardTest, failedRunStoresNothingAndStaysInAutomaticMode)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：手写的旧评语\r\n"));
    // An empty yinx.dat makes the library refuse at start-up, so one warning is collected before
    // any click.
    TestSupport::writeFile(filePath(QStringLiteral("yinx.dat")),
                           QByteArray()); // every draw falls past the end
    start();
    const QStringList atStart = Dialogs::takeShownTexts();
    ASSERT_EQ(atStart.size(), 1);
    EXPECT_TRUE(atStart[0].startsWith(
        QStringLiteral("评语库“印象”（文件 yinx.dat）只有 0 行，自动生成需要至少 100 行。")))
        << atStart[0].toStdString();
    const QByteArray before = TestSupport::readFile(recordPath());
    clickButton(QStringLiteral("btn2"));
    clickTab(wizard(), 6);
    Dialogs::setNextChoice(1);
    clickButton(QStringLiteral("btnCompose"));

    // The run first asks about the one written comment, then repeats the start-up refusal and
    // changes nothing.
    EXPECT_EQ(
        Dialogs::takeShownTexts(),
        QStringList({QStringLiteral("已有 1 名学生写好了评语，全部重新生成会替换这些评语。"), atStart[0]}))
        << "the question, then the refusal";
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);
    EXPECT_FALSE(window().isManualMode());
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("suiMemo1"))->toPlainText(),
              QStringLiteral("张三：手写的旧评语"));
}

TEST_F(WizardTest, oneStudentClassShowsTheComposedCommentSoTypingContinuesIt)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三\r\n[py]\r\n张三=张三：旧评语\r\n"));
    startInAutomaticMode();
    auto* students = find<QListWidget>(QStringLiteral("suiListBox2"));
    // With 张三 selected before the run, the editor shows his new comment afterwards.
    clickRow(students, 0);
    clickButton(QStringLiteral("btn2"));
    clickTab(wizard(), 6);
    Dialogs::setNextChoice(1);
    clickButton(QStringLiteral("btnCompose"));

    auto* editor = find<QPlainTextEdit>(QStringLiteral("suiMemo1"));
    const QString composed = recordValue(QStringLiteral("py"), QStringLiteral("张三"));
    EXPECT_EQ(editor->toPlainText(), composed);
    editor->setFocus();
    // Typing into the editor stores the change at once, so the record holds the composed text plus
    // the typed character.
    QTest::keyClicks(editor, QStringLiteral("!"));
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), composed + u'!');
}

namespace {
// Five students, two with typed comments; a comment of the name prefix alone holds nothing typed.
const QString kTwoTypedOfFive =
    QStringLiteral("[md]\r\nmd=张三 李四 王五 赵六 钱七\r\n[py]\r\n"
                   "张三=张三：上课认真，字写得好。\r\n王五=王五：\r\n钱七=要多运动\r\n");
} // namespace

TEST_F(WizardTest, typedCommentsAreReplacedOnlyWhenTheTeacherSaysSo)
{
    writeRecord(kTwoTypedOfFive);
    start();
    const QByteArray before = TestSupport::readFile(recordPath());

    // For this question, choice 2 cancels, 0 keeps the written comments and 1 replaces them. The
    // count of 2 shows that 王五's name prefix alone is not counted as a written comment.
    Dialogs::setNextChoice(2);
    compose();
    const QStringList asked = Dialogs::takeShownTexts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("2 名"))) << asked[0].toStdString();
    EXPECT_EQ(TestSupport::readFile(recordPath()), before) << "cancel";
    EXPECT_FALSE(QDir(filePath(QStringLiteral("backup"))).exists());
    EXPECT_FALSE(window().isManualMode());

    Dialogs::setNextChoice(0);
    // Keeping the written comments composes only for 李四, 王五 and 赵六.
    compose();
    EXPECT_EQ(comment("张三"), QStringLiteral("张三：上课认真，字写得好。"));
    EXPECT_EQ(comment("钱七"), QStringLiteral("要多运动"));
    for (const char* name : {"李四", "王五", "赵六"})
        EXPECT_TRUE(comment(name).startsWith(QString::fromUtf8(name) + QStringLiteral("：印象"))) << name;
    EXPECT_EQ(Dialogs::takeShownTexts().last(),
              QStringLiteral("学生评语成功生成！\r\r你可以在常规模式下进行再修改！"));

    // Now every student has a comment: keeping them leaves nobody to compose for.
    const QByteArray composed = TestSupport::readFile(recordPath());
    Dialogs::setNextChoice(0);
    compose();
    // After the run all five have comments, so keeping them writes nothing and the file bytes stay
    // equal.
    EXPECT_TRUE(Dialogs::takeShownTexts()[0].contains(QStringLiteral("5 名")));
    EXPECT_EQ(TestSupport::readFile(recordPath()), composed);
}

TEST_F(WizardTest, replacingAllCanBeUndoneByteForByteAfterAQuestion)
{
    writeRecord(kTwoTypedOfFive);
    start();
    const QByteArray before = TestSupport::readFile(recordPath());
    auto* undo = find<QPushButton>(QStringLiteral("btnUndoGeneration"));
    EXPECT_FALSE(undo->isVisibleTo(&window())) << "nothing to undo yet";

    Dialogs::setNextChoice(1);
    compose();
    EXPECT_TRUE(comment("张三").startsWith(QStringLiteral("张三：印象")));
    EXPECT_TRUE(comment("钱七").startsWith(QStringLiteral("钱七：印象")));
    ASSERT_TRUE(undo->isVisibleTo(&window()));
    const QByteArray after = TestSupport::readFile(recordPath());

    Dialogs::takeShownTexts();
    // For the undo question, choice 1 declines; one question is shown and the file keeps the
    // generated text.
    Dialogs::setNextChoice(1);
    click(undo);
    EXPECT_EQ(Dialogs::takeShownTexts().size(), 1);
    EXPECT_EQ(TestSupport::readFile(recordPath()), after) << "undo declined";

    // An afternoon of revising after the generation is kept, not thrown away by the undo.
    auto* editor = find<QPlainTextEdit>(QStringLiteral("suiMemo1"));
    editor->setFocus();
    // Ctrl+End then typing appends to 张三's comment and changes the stored bytes.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("revised"));
    const QByteArray revised = TestSupport::readFile(recordPath());
    ASSERT_NE(revised, after);

    Dialogs::takeShownTexts();
    // Choice 0 accepts the undo, which restores the bytes from before the generation and hides the
    // button.
    Dialogs::setNextChoice(0);
    click(undo);
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);
    EXPECT_FALSE(undo->isVisibleTo(&window()));
    EXPECT_EQ(window().currentStudent(), QStringLiteral("张三"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("张三：上课认真，字写得好。"));
    const QString message = Dialogs::takeShownTexts().last();
    // The final message names a copy in “…” quotes. That copy must hold the revised bytes, so the
    // edits made after the run are not lost.
    const QRegularExpression copyName(QStringLiteral("“([^”]+)”"));
    const QRegularExpressionMatch copy = copyName.match(message);
    ASSERT_TRUE(copy.hasMatch()) << message.toStdString();
    EXPECT_EQ(TestSupport::readFile(QDir::fromNativeSeparators(copy.captured(1))), revised);
}

TEST_F(WizardTest, aNewTermEndsTheUndoOfTheGeneration)
{
    writeRecord(kTwoTypedOfFive);
    start();
    auto* undo = find<QPushButton>(QStringLiteral("btnUndoGeneration"));
    Dialogs::setNextChoice(1);
    compose();
    ASSERT_TRUE(undo->isVisibleTo(&window()));
    Dialogs::setNextAnswer(true);
    // Yes answers the new-term question; afterwards the undo button is hidden.
    click(find<QPushButton>(QStringLiteral("btnNewTerm")));
    EXPECT_FALSE(undo->isVisibleTo(&window()));
}

TEST_F(WizardTest, scoreSheetsSuggestTheGradeGroupsWhichTheTeacherConfirmsBeforeAGeneration)
{
    // The class of the score fixtures: 45 students, the second 王浩 keyed by his 学号.
    const Students students = Roster::withDistinctEntries(
        {}, RosterImport::fromFile(QStringLiteral(SCORE_FIXTURES "/scores-midterm.xlsx")).students, true);
    const QStringList names = Roster::entries(students);
    QString numbers;
    for (const Student& student : students)
        numbers += QStringLiteral("%1=%2\r\n").arg(student.name, student.number);
    writeRecord(QStringLiteral("[md]\r\nmd=%1\r\n[xh]\r\n%2").arg(names.join(u' '), numbers));
    startInAutomaticMode();
    // Tab index 5 is the sixth step, where the score sheets are imported.
    clickTab(wizard(), 5);
    for (const auto& [file, exam] :
         {std::pair{"scores-midterm.xlsx", "期中考试"}, {"scores-final.xlsx", "期末考试"}}) {
        Dialogs::setNextFileName(QStringLiteral(SCORE_FIXTURES "/") + QString::fromUtf8(file));
        Dialogs::setNextAnswer(std::optional(QString::fromUtf8(exam)));
        clickButton(QStringLiteral("btnImportScores"));
        // Both the file name and the exam name must have been used, otherwise the import did not
        // ask as expected.
        ASSERT_FALSE(Dialogs::hasPendingAnswers());
        EXPECT_TRUE(Dialogs::takeShownTexts().join(u'\n').contains(
            QStringLiteral("已导入“%1”45 名学生的成绩").arg(QString::fromUtf8(exam))));
    }
    EXPECT_TRUE(
        find<QLabel>(QStringLiteral("lblExams"))->text().contains(QStringLiteral("期中考试、期末考试")));

    // Suggested, not stored: the picker shows them ticked and the teacher takes one out.
    EXPECT_TRUE(recordValue(QStringLiteral("xs"), QStringLiteral("8")).isEmpty());
    chooseFor(8, [&] {
        // Set 8 is suggested from the scores rather than stored: rows 0–7 and row 10 come ticked,
        // and the ctrl-click on row 10 removes that student.
        EXPECT_EQ(selectedNames(), names.mid(0, 8) << names[10]);
        clickRow(selectionList(), 10, Qt::ControlModifier);
        clickButton(QStringLiteral("btnConfirm"));
    });
    EXPECT_EQ(recordValue(QStringLiteral("xs"), QStringLiteral("8")),
              QStringList(names.mid(0, 8)).join(u' '));
    chooseFor(10, [&] {
        // Set 10 is suggested as the single student names[40] and confirmed as is.
        EXPECT_EQ(selectedNames(), QStringList{names[40]});
        clickButton(QStringLiteral("btnConfirm"));
    });
    EXPECT_EQ(recordValue(QStringLiteral("xs"), QStringLiteral("10")), names[40]);

    clickTab(wizard(), 6);
    Dialogs::setNextChoice(1);
    clickButton(QStringLiteral("btnCompose"));
    // The one who climbed in 数学 reads about it; no comment tells a score or a place.
    EXPECT_TRUE(recordValue(QStringLiteral("py"), names[40]).contains(QStringLiteral("你的数学")));
    for (const QString& name : names) {
        const QString text = recordValue(QStringLiteral("py"), name);
        // Rejects any mention of rank, place or score and any number such as 95., in every
        // composed comment.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("名次|排名|分数|9[0-9]\\."))))
            << text.toStdString();
    }
}
