/*
 * Checks the new-term action. After confirmation, the record and the notes file are copied into a
 * term archive. The window then starts the term without last term's notes or comments and shows
 * each student's last-term comment below the editor. SetUp writes two students with a comment
 * each, so the last-term label has text for either student. Tests answer the confirmation through
 * Dialogs, list archives through TermArchive and inspect widgets by object name.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/folder/TermArchive.h"
#include "store/record/StudentNotes.h"
#include "ui/common/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

class NewTermTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：上学期很努力。\r\n"
                                   "李四=李四：好。\r\n[xs]\r\n1=张三\r\n"));
        // Shown, so that the line below the editor has the width the window gives it.
        start().show();
    }
    QLabel* lastTerm() { return find<QLabel>(QStringLiteral("lblLastTerm")); }
};

TEST_F(NewTermTest, newTermArchivesTheNotesWithTheCommentsAndStartsWithoutThem)
{
    // A note typed for 张三 and ticked as a 亮点, as a teacher does it.
    auto* input = find<QLineEdit>(QStringLiteral("edtNote"));
    input->setFocus();
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("运动会800米第二名"));
    QApplication::sendEvent(input, &typed);
    // Return adds the committed note to lstNotes as its one item.
    QTest::keyClick(input, Qt::Key_Return);
    auto* notes = find<QListWidget>(QStringLiteral("lstNotes"));
    ASSERT_EQ(notes->count(), 1);
    const QRect box = notes->visualItemRect(notes->item(0));
    // A click 8 px in from the item's left edge ticks its check box, and the ASSERT confirms the
    // tick.
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    ASSERT_EQ(notes->item(0)->checkState(), Qt::Checked);
    // The notes file is read before the new term so the archived copy can be compared byte for
    // byte.
    const QByteArray notesBefore = TestSupport::readFile(filePath(QStringLiteral("czjl.txt")));

    // Earlier messages are discarded so value(0) is the confirmation text.
    Dialogs::takeShownTexts();
    Dialogs::setNextAnswer(true);
    clickButton(QStringLiteral("btnNewTerm"));
    EXPECT_TRUE(Dialogs::takeShownTexts().value(0).contains(QStringLiteral("成长记录")));
    const QStringList archives = TermArchive::archives(recordPath());
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(TestSupport::readFile(TermArchive::notesCopyOf(archives[0])), notesBefore);
    EXPECT_EQ(notes->count(), 0) << "the new term starts without last term's notes";
    // The notes file in the program directory holds no highlight any more.
    EXPECT_TRUE(StudentNotes::inDirectory(programDir()).highlightsByName().isEmpty());
}

TEST_F(NewTermTest, newTermArchivesTheCommentsAndShowsLastTermsBelowTheEditor)
{
    EXPECT_EQ(lastTerm()->text(), QString()) << "no earlier term yet";
    const QByteArray before = TestSupport::readFile(recordPath());

    // Answering no to the confirmation creates no archive.
    Dialogs::setNextAnswer(false);
    clickButton(QStringLiteral("btnNewTerm"));
    EXPECT_TRUE(TermArchive::archives(recordPath()).isEmpty()) << "No changes nothing";

    Dialogs::setNextAnswer(true);
    clickButton(QStringLiteral("btnNewTerm"));
    const QStringList archives = TermArchive::archives(recordPath());
    ASSERT_EQ(archives.size(), 1);
    // The archive is a byte copy of the record as it stood before the new term.
    EXPECT_EQ(TestSupport::readFile(archives[0]), before);
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("suiMemo1"))->toPlainText(), QStringLiteral("张三："));
    // Comments restart with the name prefix, but the student list under md is kept.
    EXPECT_EQ(recordValue(QStringLiteral("md"), QStringLiteral("md")), QStringLiteral("张三 李四"));
    EXPECT_EQ(lastTerm()->toolTip(), QStringLiteral("上学期：张三：上学期很努力。"));

    clickRow(find<QListWidget>(QStringLiteral("suiListBox2")), 1);
    // Choosing 李四 stores a fresh prefix, and the label switches to 李四's archived comment.
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("李四")), QStringLiteral("李四："));
    EXPECT_EQ(lastTerm()->toolTip(), QStringLiteral("上学期：李四：好。"));
    EXPECT_TRUE(lastTerm()->text().contains(QStringLiteral("李四：好。")));

    // "上学期" opens the archived term, read only.
    QTest::mouseClick(lastTerm(), Qt::LeftButton, {}, QPoint(6, lastTerm()->height() / 2));
    // The archive dialog is found by object name as a child of the window. It shows 张三's archived
    // comment and does not allow editing.
    auto* archive = window().findChild<QDialog*>(QStringLiteral("ArchiveWindow"));
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->isVisible());
    auto* comment = archive->findChild<QPlainTextEdit*>(QStringLiteral("edtArchiveComment"));
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("张三：上学期很努力。"));
    EXPECT_TRUE(comment->isReadOnly());
}
