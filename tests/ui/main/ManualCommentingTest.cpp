#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "ui/common/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

class ManualCommentingTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n[py]\r\n李四=李四：已有评语。\r\n"));
        start();
    }
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }
    QPlainTextEdit* editor() { return find<QPlainTextEdit>(QStringLiteral("suiMemo1")); }
    QListWidget* library(int index) { return find<QListWidget>(QStringLiteral("libraryList%1").arg(index)); }
    QAction* menuAction(const char* name)
    {
        return find<QMenu>(QStringLiteral("pm2"))->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString stored(const QString& name) { return recordValue(QStringLiteral("py"), name); }

    void clickStudent(int row)
    {
        const QRect rect = studentList()->visualItemRect(studentList()->item(row));
        QTest::mouseClick(studentList()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Chinese arrives from the input method as committed text, not as key presses.
    void typeChinese(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(editor(), &event);
    }
    void doubleClickSentence(QListWidget* list, int row)
    {
        list->setCurrentRow(row);
        emit list->itemDoubleClicked(list->item(row));
    }
};

TEST_F(ManualCommentingTest, choosingAStudentShowsAndStoresTheNamePrefix)
{
    clickStudent(2);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("王五："));
    EXPECT_EQ(stored(QStringLiteral("王五")), QStringLiteral("王五："));
    clickStudent(1);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李四：已有评语。"));
    EXPECT_TRUE(editor()->textCursor().atEnd());
    EXPECT_FALSE(editor()->textCursor().hasSelection());
}

TEST_F(ManualCommentingTest, everyKeystrokeIsStoredAtOnce)
{
    clickStudent(0);
    editor()->setFocus();
    typeChinese(QStringLiteral("认真"));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：认真"));
    QTest::keyClick(editor(), Qt::Key_Return);
    typeChinese(QStringLiteral("踏实"));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：认真\n踏实"))
        << "line breaks read back whole";
    EXPECT_EQ(find<QLabel>(QStringLiteral("lblCharacterCount"))->text(), QStringLiteral("评语字数：4"));

    editor()->clear();
    EXPECT_EQ(stored(QStringLiteral("张三")), QString());
    clickStudent(1);
    clickStudent(0);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("张三："));
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三："));
}

TEST_F(ManualCommentingTest, doubleClickedSentencesAreInsertedAtTheCaret)
{
    clickStudent(1);
    doubleClickSentence(library(0), 3);
    doubleClickSentence(library(0), 3);
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：已有评语。印象3。印象3。"));

    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(3); // right after the name prefix
    editor()->setTextCursor(cursor);
    doubleClickSentence(library(6), 0);
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：成绩0。已有评语。印象3。印象3。"));
    EXPECT_EQ(editor()->textCursor().position(), 3 + 4);

    cursor.setPosition(3);
    cursor.setPosition(8, QTextCursor::KeepAnchor); // "成绩0。已" selected
    editor()->setTextCursor(cursor);
    doubleClickSentence(library(7), 1);
    EXPECT_EQ(stored(QStringLiteral("李四")), QStringLiteral("李四：期望1。有评语。印象3。印象3。"));
}

TEST_F(ManualCommentingTest, sentenceInsertedWithNoStudentIsNotStored)
{
    studentList()->clearSelection();
    const QByteArray before = TestSupport::readFile(recordPath());
    doubleClickSentence(library(1), 0);
    EXPECT_TRUE(editor()->toPlainText().endsWith(QStringLiteral("纪律0。")));
    EXPECT_EQ(TestSupport::readFile(recordPath()), before);
    clickStudent(1);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("李四：已有评语。"));
}

TEST_F(ManualCommentingTest, selectingASentenceSetsTheOneLibraryTip)
{
    EXPECT_TRUE(window().libraryTip().isEmpty());
    library(4)->setCurrentRow(9);
    const QString tip = QStringLiteral("鼠标双击选择这条评语[10]。\r\r作业9。");
    EXPECT_EQ(window().libraryTip(), tip);
    EXPECT_EQ(library(0)->toolTip(), QStringLiteral("鼠标双击选择这条评语[10]。\n\n作业9。"))
        << "hovering another tab's list shows the last selected sentence";
}

TEST_F(ManualCommentingTest, menuInsertsTheSelectedSentenceNotTheOneUnderThePointer)
{
    clickStudent(2);
    QListWidget* list = library(2);
    list->setCurrentRow(5);
    // A right-click on another row opens the menu without moving the selection.
    const QRect other = list->visualItemRect(list->item(0));
    emit list->customContextMenuRequested(other.center());
    find<QMenu>(QStringLiteral("pm2"))->hide();
    menuAction("N1")->trigger();
    EXPECT_EQ(stored(QStringLiteral("王五")), QStringLiteral("王五：课堂5。"));
}

TEST_F(ManualCommentingTest, rewordingReplacesTheSentenceOnlyForANonBlankAnswer)
{
    QListWidget* list = library(3);
    list->setCurrentRow(2);
    emit list->customContextMenuRequested(QPoint(1, 1));
    find<QMenu>(QStringLiteral("pm2"))->hide();

    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral(" \t ")));
    menuAction("N2")->trigger();
    Dialogs::setNextAnswer(std::optional<QString>());
    menuAction("N2")->trigger();
    EXPECT_EQ(Dialogs::takeShownTexts(),
              (QStringList{QStringLiteral("请设置评语内容    "), QStringLiteral("请设置评语内容    ")}));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("发言2。"));
    EXPECT_FALSE(window().libraries().hasRewording(Category::Speaking));

    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral(" 你敢于发言！ ")));
    menuAction("N2")->trigger();
    EXPECT_EQ(list->item(2)->text(), QStringLiteral(" 你敢于发言！ "));
    EXPECT_EQ(window().libraries().sentences(Category::Speaking).value(2), QStringLiteral(" 你敢于发言！ "));
    EXPECT_EQ(list->count(), 100);
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(ManualCommentingTest, openingALibraryFileStartsTheDesktopEditorOnTheShowingTab)
{
    // A stand-in for the desktop's opener records what it was asked to open.
    const QString opener = filePath(QStringLiteral("xdg-open"));
    const QString record = filePath(QStringLiteral("opened.txt"));
    TestSupport::writeFile(opener, QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", programDir().toUtf8() + ':' + path);

    find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(7);
    menuAction("N4")->trigger();
    qputenv("PATH", path);
    for (int i = 0; i < 100 && !QFile::exists(record); ++i)
        QTest::qWait(20);
    EXPECT_EQ(TestSupport::readFile(record).trimmed(), filePath(QStringLiteral("qiwa.dat")).toUtf8());
}

TEST_F(ManualCommentingTest, nameTheRecordFileCannotHoldIsRefusedWithAMessage)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三 a=b\r\n"));
    start();
    Dialogs::takeShownTexts();
    clickStudent(1);
    const QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("“a=b”")));
    EXPECT_EQ(stored(QStringLiteral("a")), QString()) << "nothing written under a wrong key";
}
