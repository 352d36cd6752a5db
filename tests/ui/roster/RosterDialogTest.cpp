#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/NameList.h"
#include "ui/common/Dialogs.h"
#include "ui/roster/RosterDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

using TestSupport::gbk;

class RosterDialogTest : public WindowFixture
{
protected:
    void startWith(const QString& recordText)
    {
        writeRecord(recordText);
        start();
    }
    RosterDialog* dialog() { return find<RosterDialog>(QStringLiteral("TForm3")); }
    template <typename T> T* control(const char* name)
    {
        T* widget = dialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }
    QLineEdit* nameBox() { return control<QLineEdit>("suiEdit1"); }
    QLineEdit* fileBox() { return control<QLineEdit>("Edit2"); }
    QListWidget* rosterList() { return control<QListWidget>("suiListBox1"); }
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }

    void press(const char* button) { click(control<QPushButton>(button)); }
    void open()
    {
        click(find<QPushButton>(QStringLiteral("btn3")));
        ASSERT_TRUE(dialog()->isVisible());
        QApplication::processEvents();
    }

    // A click into the name box empties it; then ASCII arrives as key presses, Chinese as the input
    // method commits it.
    void type(const QString& text)
    {
        click(nameBox());
        for (qsizetype i = 0; i < text.size();) {
            const bool ascii = text[i].unicode() < 0x80;
            qsizetype end = i;
            while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
                ++end;
            if (ascii) {
                QTest::keyClicks(nameBox(), text.mid(i, end - i));
            } else {
                QInputMethodEvent event;
                event.setCommitString(text.mid(i, end - i));
                QApplication::sendEvent(nameBox(), &event);
            }
            i = end;
        }
    }
    void paste(const QString& text)
    {
        click(nameBox());
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(nameBox(), Qt::Key_V, Qt::ControlModifier);
    }
    // `answers` answer the questions the import asks, in order.
    void importFile(const QString& path, std::initializer_list<bool> answers = {})
    {
        Dialogs::setNextFileName(path);
        for (const bool yes : answers)
            Dialogs::setNextAnswer(yes);
        press("Button1");
    }
    QString writeImport(const QString& name, const QByteArray& bytes)
    {
        TestSupport::writeFile(filePath(name), bytes);
        return filePath(name);
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        WindowFixture::clickRow(rosterList(), row, modifiers);
    }
    QStringList rows() { return rowTexts(rosterList()); }
    QStringList selectedRows() { return selectedRowTexts(rosterList()); }
    QString storedRoster() { return recordValue(QStringLiteral("md"), QStringLiteral("md")); }
    // Texts of the boxes shown since the last call, the file dialog's caption left out.
    QStringList shownBoxes()
    {
        QStringList shown = Dialogs::takeShownTexts();
        shown.removeAll(QStringLiteral("选择名单文件"));
        return shown;
    }
};

namespace {
const QString kTwoStudents = QStringLiteral("[md]\r\nmd=张三 Tom\r\n");
const QStringList kTwoRows = {QStringLiteral("张三"), QStringLiteral("Tom")};
} // namespace

TEST_F(RosterDialogTest, opensModelessCentredOnTheMainWindowWithACopyOfTheStudentList)
{
    startWith(kTwoStudents);
    window().show();
    open();
    EXPECT_FALSE(dialog()->isModal());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("学生名单操作"));
    EXPECT_TRUE(dialog()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_LE((dialog()->geometry().center() - window().geometry().center()).manhattanLength(), 4);
    EXPECT_EQ(rows(), kTwoRows);
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(RosterDialogTest, typedNamesAreAppendedSelectedAndRepeatsAsked)
{
    startWith(kTwoStudents);
    open();
    clickRow(0);
    type(QStringLiteral("  王五   赵六\u3000七  TOM 王五 "));
    Dialogs::setNextAnswer(true);  // TOM repeats Tom
    Dialogs::setNextAnswer(false); // 王五 repeats the name just added
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_EQ(shownBoxes(), QStringList(2, RosterDialog::kRepeatedQuestion));
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("王五"), QStringLiteral("赵六\u3000七"),
                                              QStringLiteral("TOM")}));
    EXPECT_EQ(selectedRows(), (QStringList{QStringLiteral("张三"), QStringLiteral("王五"),
                                           QStringLiteral("赵六\u3000七"), QStringLiteral("TOM")}));
    EXPECT_EQ(nameBox()->text(), QStringLiteral("  王五   赵六\u3000七  TOM 王五 "));
    EXPECT_TRUE(nameBox()->hasFocus());

    press("btn2");
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Tom")});

    // The button adds like Enter; blanks alone add nothing and ask nothing.
    type(QStringLiteral("   "));
    press("Button2");
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Tom")});
    EXPECT_TRUE(shownBoxes().isEmpty());

    // A click into either box empties the name box; Enter in the file box adds as well.
    type(QStringLiteral("李四"));
    click(fileBox());
    EXPECT_TRUE(nameBox()->text().isEmpty());
    type(QStringLiteral("李四"));
    QTest::keyClick(fileBox(), Qt::Key_Return);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Tom"), QStringLiteral("李四")}));
}

TEST_F(RosterDialogTest, importTakesEveryCommonEncodingUnselectedAndWithoutQuestions)
{
    startWith(kTwoStudents);
    open();
    const QString text = QStringLiteral("张三\r\n\r\n   \r\n\t王五 \r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QStringList paths = {
        writeImport(QStringLiteral("gbk.txt"), gbk(text)),
        writeImport(QStringLiteral("utf8.txt"), text.toUtf8()),
        writeImport(QStringLiteral("utf8bom.txt"), "\xEF\xBB\xBF" + text.toUtf8()),
        writeImport(QStringLiteral("utf16.txt"), utf16.encode(text)),
    };
    QStringList expected = kTwoRows;
    for (const QString& path : paths) {
        importFile(path);
        expected += {QStringLiteral("张三"), QStringLiteral("王五")};
        EXPECT_EQ(rows(), expected) << path.toStdString();
        EXPECT_EQ(fileBox()->text(), QDir::toNativeSeparators(path));
    }
    importFile(paths.front());
    EXPECT_EQ(rows().size(), expected.size() + 2) << "a second import adds every name again";
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(shownBoxes().isEmpty());

    // Cancelling the file dialog changes nothing.
    Dialogs::setNextFileName(std::nullopt);
    press("Button1");
    EXPECT_EQ(rows().size(), expected.size() + 2);
    EXPECT_EQ(fileBox()->text(), QDir::toNativeSeparators(paths.front()));
}

TEST_F(RosterDialogTest, spreadsheetColumnsArriveAsCsvOrPasted)
{
    startWith(kTwoStudents);
    open();
    importFile(writeImport(QStringLiteral("class.csv"),
                           gbk(QStringLiteral("学号,姓名,性别\r\n1,李四,女\r\n2,王五,男\r\n"))));
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));

    paste(QStringLiteral("赵六\r\n钱七\r\n张三\r\n"));
    Dialogs::setNextAnswer(false); // 张三 is listed already
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_EQ(shownBoxes(), QStringList{RosterDialog::kRepeatedQuestion});
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("李四"), QStringLiteral("王五"),
                                              QStringLiteral("赵六"), QStringLiteral("钱七")}));
    EXPECT_EQ(selectedRows(), (QStringList{QStringLiteral("赵六"), QStringLiteral("钱七")}));
}

TEST_F(RosterDialogTest, namesWithInnerBlanksAreAskedAboutOnce)
{
    startWith(QStringLiteral("[md]\r\nmd=\r\n"));
    open();
    EXPECT_TRUE(rows().isEmpty()) << "the empty entry of an empty roster is no name";
    const QString path = writeImport(QStringLiteral("aligned.txt"),
                                     gbk(QStringLiteral("张 三\r\n欧阳\u3000娜娜\r\n李四\r\n")));
    importFile(path, {true});
    QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("2 个姓名中间含有空格"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("是否去掉这些空格？")));
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("张三"), QStringLiteral("欧阳娜娜"), QStringLiteral("李四")}));

    Dialogs::setNextAnswer(true); // clear
    press("BitBtn1");
    paste(QStringLiteral("张 三\t王五"));
    Dialogs::setNextAnswer(false); // keep the blank
    press("Button2");
    EXPECT_EQ(shownBoxes().size(), 2) << "the clear question and the blanks question";
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("张 三"), QStringLiteral("王五")}));
}

TEST_F(RosterDialogTest, namesTheRecordFileCannotKeyAreRefusedAndTheOthersAdded)
{
    startWith(kTwoStudents);
    open();
    type(QStringLiteral("a=b 李四 [王五]"));
    press("Button2");
    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("“a=b”、“[王五]”"))) << shown[0].toStdString();
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("李四")}));
}

TEST_F(RosterDialogTest, clearAsksAndConfirmStoresAndHandsTheListToTheMainWindow)
{
    startWith(kTwoStudents + QStringLiteral("[py]\r\n张三=张三：好学生\r\n"));
    open();
    Dialogs::setNextAnswer(false);
    press("BitBtn1");
    EXPECT_EQ(shownBoxes(), QStringList{RosterDialog::kClearQuestion});
    EXPECT_EQ(rows(), kTwoRows);
    Dialogs::setNextAnswer(true);
    press("BitBtn1");
    EXPECT_TRUE(rows().isEmpty());

    press("btnConfirm");
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(studentList()->count(), 0);
    EXPECT_TRUE(
        TestSupport::fromGbk(TestSupport::readFile(recordPath())).contains(QStringLiteral("md=\r\n")));
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三：好学生"))
        << "a removed student's comment stays";

    // Added back, the student finds the old comment.
    open();
    type(QStringLiteral("李四 张三"));
    press("Button2");
    press("btnConfirm");
    EXPECT_EQ(storedRoster(), QStringLiteral("李四 张三"));
    ASSERT_EQ(studentList()->count(), 2);
    EXPECT_TRUE(studentList()->selectedItems().isEmpty());
    const QRect rect = studentList()->visualItemRect(studentList()->item(1));
    QTest::mouseClick(studentList()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("suiMemo1"))->toPlainText(),
              QStringLiteral("张三：好学生"));
}

TEST_F(RosterDialogTest, closingWithoutConfirmDropsEveryChange)
{
    startWith(kTwoStudents);
    const QByteArray record = TestSupport::readFile(recordPath());
    open();
    type(QStringLiteral("李四"));
    press("Button2");
    clickRow(0);
    press("btn2");
    dialog()->close();
    EXPECT_EQ(TestSupport::readFile(recordPath()), record);
    EXPECT_EQ(window().roster(), kTwoRows);
    open();
    EXPECT_EQ(rows(), kTwoRows);
}

TEST_F(RosterDialogTest, confirmRefusesMoreThanAThousandNamesAndKeepsTheDialog)
{
    startWith(kTwoStudents);
    const QByteArray record = TestSupport::readFile(recordPath());
    open();
    QString lines;
    for (int i = 0; i < NameList::kMaxNames - 1; ++i)
        lines += QStringLiteral("学生%1\r\n").arg(i);
    importFile(writeImport(QStringLiteral("big.txt"), gbk(lines)));
    ASSERT_EQ(rosterList()->count(), NameList::kMaxNames + 1);
    press("btnConfirm");
    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("1001"))) << shown[0].toStdString();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(TestSupport::readFile(recordPath()), record);
    EXPECT_EQ(window().roster(), kTwoRows);

    clickRow(rosterList()->count() - 1);
    press("btn2");
    press("btnConfirm");
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(NameList::split(storedRoster()).size(), NameList::kMaxNames);
    EXPECT_EQ(studentList()->count(), NameList::kMaxNames);
}

TEST_F(RosterDialogTest, failuresShowTheirReasonAndChangeNothing)
{
    startWith(kTwoStudents);
    open();
    importFile(programDir());
    QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(
        QStringLiteral("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(programDir()))))
        << shown[0].toStdString();
    EXPECT_EQ(rows(), kTwoRows);

    if (!TestSupport::makeImmutable(recordPath(), true))
        GTEST_SKIP() << "the file system cannot make the record file unchangeable";
    type(QStringLiteral("李四"));
    press("Button2");
    press("btnConfirm");
    TestSupport::makeImmutable(recordPath(), false);
    EXPECT_EQ(shownBoxes(), QStringList{QStringLiteral("Unable to write to %1\nPermission denied.")
                                            .arg(QDir::toNativeSeparators(recordPath()))});
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(window().roster(), kTwoRows) << "a roster that was not stored does not reach the student list";
    EXPECT_EQ(storedRoster(), QStringLiteral("张三 Tom"));
}

TEST_F(RosterDialogTest, typedGbkNamesThatLookLikeUtf8SurviveARestart)
{
    start();
    open();
    type(QStringLiteral("郑伟 谢强 肖雪"));
    press("Button2");
    press("btnConfirm");
    restart();
    const QStringList names = {QStringLiteral("郑伟"), QStringLiteral("谢强"), QStringLiteral("肖雪")};
    EXPECT_EQ(rowTexts(studentList()), names);
    open();
    EXPECT_EQ(rows(), names);
    EXPECT_TRUE(
        TestSupport::readFile(recordPath()).startsWith(gbk(QStringLiteral("[md]\r\nmd=郑伟 谢强 肖雪\r\n"))));
}
