#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/folder/TermArchive.h"
#include "ui/common/Dialogs.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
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

TEST_F(NewTermTest, newTermArchivesTheCommentsAndShowsLastTermsBelowTheEditor)
{
    EXPECT_EQ(lastTerm()->text(), QString()) << "no earlier term yet";
    const QByteArray before = TestSupport::readFile(recordPath());

    Dialogs::setNextAnswer(false);
    clickButton(QStringLiteral("btnNewTerm"));
    EXPECT_TRUE(TermArchive::archives(recordPath()).isEmpty()) << "No changes nothing";

    Dialogs::setNextAnswer(true);
    clickButton(QStringLiteral("btnNewTerm"));
    const QStringList archives = TermArchive::archives(recordPath());
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(TestSupport::readFile(archives[0]), before);
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("suiMemo1"))->toPlainText(), QStringLiteral("张三："));
    EXPECT_EQ(recordValue(QStringLiteral("md"), QStringLiteral("md")), QStringLiteral("张三 李四"));
    EXPECT_EQ(lastTerm()->toolTip(), QStringLiteral("上学期：张三：上学期很努力。"));

    clickRow(find<QListWidget>(QStringLiteral("suiListBox2")), 1);
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("李四")), QStringLiteral("李四："));
    EXPECT_EQ(lastTerm()->toolTip(), QStringLiteral("上学期：李四：好。"));
    EXPECT_TRUE(lastTerm()->text().contains(QStringLiteral("李四：好。")));

    // "上学期" opens the archived term, read only.
    QTest::mouseClick(lastTerm(), Qt::LeftButton, {}, QPoint(6, lastTerm()->height() / 2));
    auto* archive = window().findChild<QDialog*>(QStringLiteral("ArchiveWindow"));
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->isVisible());
    auto* comment = archive->findChild<QPlainTextEdit*>(QStringLiteral("edtArchiveComment"));
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("张三：上学期很努力。"));
    EXPECT_TRUE(comment->isReadOnly());
}
