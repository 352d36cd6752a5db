/*
 * Drives the roster dialog (TForm3) through its own widgets with clicks, key presses, input-method
 * commits and clipboard pastes, then checks the rows it lists, the boxes it shows, and what
 * reaches the record file and the main window. The fixture looks controls up by object name and
 * turns typing, importing, cell edits and column reads into single calls. Each test starts the
 * main window from a record text, opens the dialog, and queues answers to any box with Dialogs
 * before the action that asks. shownBoxes drains the texts collected since its last call, so each
 * count covers only the steps since then.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "output/OutputFormat.h"
#include "store/format/XlsxSheet.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"
#include "store/record/Roster.h"
#include "ui/common/Dialogs.h"
#include "ui/roster/RosterDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

using TestSupport::gbk;

// Every helper looks its widget up again on each call instead of keeping a pointer, so the helpers
// still reach the new window and dialog after restart().
class RosterDialogTest : public WindowFixture
{
protected:
    // The record is written before start() so that the main window reads this text at start-up.
    void startWith(const QString& recordText)
    {
        writeRecord(recordText);
        start();
    }
    // Found anew on every call, so after restart() this is the new window's dialog, not the
    // destroyed one.
    RosterDialog* dialog() { return find<RosterDialog>(QStringLiteral("TForm3")); }
    // The search is scoped to the dialog, so a control name that also appears on another form,
    // such as suiListBox1 in TForm4, resolves to the dialog's own widget.
    template <typename T> T* control(const char* name)
    {
        T* widget = dialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }
    QLineEdit* nameBox() { return control<QLineEdit>("suiEdit1"); }
    QLineEdit* fileBox() { return control<QLineEdit>("Edit2"); }
    QTableWidget* rosterList() { return control<QTableWidget>("suiListBox1"); }
    // Looked up with find rather than control because this list belongs to the main window, not to
    // the dialog.
    QListWidget* studentList() { return find<QListWidget>(QStringLiteral("suiListBox2")); }

    void press(const char* button) { click(control<QPushButton>(button)); }
    // btn3 is on the main window. Because the ASSERT sits inside a helper, a failure only returns
    // from the helper, which is why callers wrap openAndAdd in ASSERT_NO_FATAL_FAILURE.
    void open()
    {
        click(find<QPushButton>(QStringLiteral("btn3")));
        ASSERT_TRUE(dialog()->isVisible());
        // Lets the newly shown dialog finish its layout, so row rectangles measured afterwards are
        // the real ones.
        QApplication::processEvents();
    }

    // After a click into the name box, ASCII arrives as key presses, Chinese as the input method
    // commits it.
    void type(const QString& text)
    {
        // The click gives the box focus, and end(false) puts the cursor after any existing text
        // without selecting it, so new text is appended rather than replacing it.
        click(nameBox());
        nameBox()->end(false);
        for (qsizetype i = 0; i < text.size();) {
            const bool ascii = text[i].unicode() < 0x80;
            qsizetype end = i;
            while (end < text.size() && (text[end].unicode() < 0x80) == ascii)
                ++end;
            if (ascii) {
                QTest::keyClicks(nameBox(), text.mid(i, end - i));
            } else {
                // A commit inserts the whole run in one event, the way an input method delivers a
                // finished word.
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
        // The clipboard is set after the click, and Ctrl+V then pastes at the cursor. Tab- and
        // CRLF-separated text is how the tests imitate cells copied from a spreadsheet.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(nameBox(), Qt::Key_V, Qt::ControlModifier);
    }
    // `answers` answer the questions the import asks, in order.
    void importFile(const QString& path, std::initializer_list<bool> answers = {})
    {
        // The file name is queued first, then one answer per question. The import takes them in
        // the order it asks, after Button1 opens its file dialog.
        Dialogs::setNextFileName(path);
        for (const bool yes : answers)
            Dialogs::setNextAnswer(yes);
        press("Button1");
    }
    // An import into the sample class, its question answered with the action of that index.
    void importIntoSample(const QString& path, int choice)
    {
        // By the tests' own notes, index 0 replaces the sample names, 1 appends, and 2 cancels the
        // import.
        Dialogs::setNextFileName(path);
        Dialogs::setNextChoice(choice);
        press("Button1");
    }
    QString writeImport(const QString& name, const QByteArray& bytes)
    {
        // The file goes to filePath(name), and that same path is returned for the import and for
        // later checks against the file box.
        TestSupport::writeFile(filePath(name), bytes);
        return filePath(name);
    }
    QRect cellRect(int row, int column = RosterDialog::NameColumn)
    {
        // The rectangle is in viewport coordinates, which is what QTest mouse calls on the
        // viewport expect.
        return rosterList()->visualRect(rosterList()->model()->index(row, column));
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // The row must already be scrolled into view, otherwise the centre point lies outside the
        // viewport. That is why the last row is reached with scrollToBottom first.
        QTest::mouseClick(rosterList()->viewport(), Qt::LeftButton, modifiers, cellRect(row).center());
    }
    // Double-click into a cell, select its text, type the new text and press Enter.
    void editCell(int row, int column, const QString& text)
    {
        // Scrolling first keeps the cell's rectangle inside the viewport, so the clicks land on
        // the intended cell.
        rosterList()->scrollTo(rosterList()->model()->index(row, column));
        // A double click as the system delivers it: a click, then the second press as a double click.
        const QPoint point = cellRect(row, column).center();
        QTest::mouseClick(rosterList()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(rosterList()->viewport(), Qt::LeftButton, {}, point);
        // The delegate's line editor is a child of the viewport. Its absence means the double
        // click did not start an edit, and the ASSERT stops this helper there.
        auto* editor = rosterList()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        // Ctrl+A selects the cell's old text, so the commit that follows replaces it instead of
        // appending to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(editor, &event);
        // Return commits the editor's text into the cell, which is what makes the dialog apply,
        // check or ask about the new value.
        QTest::keyClick(editor, Qt::Key_Return);
        // The closed editor goes away with the next pass of the event loop.
        QApplication::processEvents();
        // processEvents does not deliver deleteLater's DeferredDelete events, so they are sent
        // explicitly. Without this, the next editCell's findChild could return the old editor.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Walks every row and keeps the text in the given column. With selectedOnly set, only rows
    // whose whole row is selected are kept, so two selected of four rows yield two texts in list
    // order.
    QStringList column(int column, bool selectedOnly = false)
    {
        QStringList texts;
        for (int row = 0; row < rosterList()->rowCount(); ++row) {
            if (!selectedOnly || rosterList()->selectionModel()->isRowSelected(row))
                texts.append(rosterList()->item(row, column)->text());
        }
        return texts;
    }
    QStringList rows() { return column(RosterDialog::NameColumn); }
    // The roster dialog over the shown main window, with a student added but not confirmed.
    void openAndAdd(const QString& name)
    {
        // The main window is shown first so the dialog has a visible window to centre on and the
        // close event hits a live window. Button2 adds the typed name without confirming it.
        window().show();
        open();
        type(name);
        press("Button2");
    }
    // The main window's shut-down, as its close box or a log-out starts it.
    void sendCloseEvent()
    {
        // A QEvent starts out accepted, so isAccepted stays true only if the window's close
        // handling did not ignore the event, meaning the shut-down went ahead.
        QCloseEvent event;
        QApplication::sendEvent(&window(), &event);
        EXPECT_TRUE(event.isAccepted());
    }
    QStringList selectedRows() { return column(RosterDialog::NameColumn, true); }
    // Reads the md key of the md section from the record file, which holds the stored names
    // separated by blanks.
    QString storedRoster() { return recordValue(QStringLiteral("md"), QStringLiteral("md")); }
    // Texts of the boxes shown since the last call, the file dialog's caption left out.
    QStringList shownBoxes()
    {
        QStringList shown = Dialogs::takeShownTexts();
        // The file dialog's caption is removed so counts and comparisons cover only the message
        // and question boxes.
        shown.removeAll(QStringLiteral("选择名单文件"));
        return shown;
    }
};

namespace {
// A record whose md entry holds two names separated by a blank, and the two rows the dialog is
// expected to list for it.
const QString kTwoStudents = QStringLiteral("[md]\r\nmd=张三 Tom\r\n");
const QStringList kTwoRows = {QStringLiteral("张三"), QStringLiteral("Tom")};
} // namespace

// The dialog must not block the main window, must sit centred on it within 4 pixels of Manhattan
// distance, and must start with the stored names and nothing selected.
TEST_F(RosterDialogTest, opensModelessCentredOnTheMainWindowWithACopyOfTheStudentList)
{
    startWith(kTwoStudents);
    window().show();
    open();
    EXPECT_FALSE(dialog()->isModal());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("学生名单操作"));
    EXPECT_TRUE(dialog()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(dialog()->windowFlags() & Qt::WindowMaximizeButtonHint) << "it grows with the screen";
    EXPECT_LE((dialog()->geometry().center() - window().geometry().center()).manhattanLength(), 4);
    EXPECT_EQ(rows(), kTwoRows);
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(RosterDialogTest, typedNamesAreAppendedSelectedAndRepeatsAskedAboutOnce)
{
    startWith(kTwoStudents);
    open();
    EXPECT_EQ(control<QLabel>("lblCount")->text(), QStringLiteral("共 2 人"));
    // Selecting 张三 first shows that an add keeps the existing selection and adds the new rows to
    // it.
    clickRow(0);
    type(QStringLiteral("  王五   赵六\u3000七  TOM 王五 "));
    Dialogs::setNextAnswer(false); // skip the repeated names
    QTest::keyClick(nameBox(), Qt::Key_Return);
    QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1) << "one question for every repeated name";
    EXPECT_TRUE(
        shown[0].startsWith(QStringLiteral("“TOM”、“王五”已在名单中。") + RosterDialog::kRepeatedQuestion))
        << shown[0].toStdString();
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("王五"), QStringLiteral("赵六\u3000七")}));
    EXPECT_EQ(selectedRows(),
              (QStringList{QStringLiteral("张三"), QStringLiteral("王五"), QStringLiteral("赵六\u3000七")}));
    EXPECT_TRUE(nameBox()->text().isEmpty()) << "the box empties after an add";
    EXPECT_TRUE(nameBox()->hasFocus());
    EXPECT_EQ(control<QLabel>("lblCount")->text(), QStringLiteral("共 4 人"));

    // The same names again, added: each gets an entry of its own, never the same entry twice.
    type(QStringLiteral("王五 赵六\u3000七"));
    // Answering Yes adds the repeats anyway, each under a numbered entry: 王五 becomes "王五(2)", so
    // no two rows share one entry.
    Dialogs::setNextAnswer(true);
    press("Button2");
    EXPECT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(rows().mid(4), (QStringList{QStringLiteral("王五(2)"), QStringLiteral("赵六\u3000七(2)")}));

    // One repeated name: the offered entry is edited before it is added; cancelling adds nothing.
    type(QStringLiteral("张三"));
    // A single repeat is offered as editable text. The blanks around the answer are trimmed before
    // the entry is added.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral(" 张三(小) ")));
    press("Button2");
    shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(RosterDialog::kRepeatedQuestion));
    EXPECT_EQ(rows().last(), QStringLiteral("张三(小)"));
    type(QStringLiteral("张三"));
    // An empty optional stands for Cancel: nothing is added and the typed name stays in the box.
    Dialogs::setNextAnswer(std::optional<QString>());
    press("Button2");
    EXPECT_EQ(rows().size(), 7);
    EXPECT_EQ(nameBox()->text(), QStringLiteral("张三")) << "names not added stay in the box";
    // This offer answers with an entry that is already listed. Boxes are not drained since the
    // cancelled offer, so that offer, this offer and the refusal make three.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("张三(小)")));
    press("Button2");
    EXPECT_EQ(shownBoxes().size(), 3) << "two offers, and an entry already listed refused with a message";
    EXPECT_EQ(rows().size(), 7);

    // A click into either box keeps what was typed; Enter in the file box adds as well.
    QTest::keyClick(nameBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(nameBox(), Qt::Key_Delete);
    type(QStringLiteral("李四"));
    click(fileBox());
    click(nameBox());
    EXPECT_EQ(nameBox()->text(), QStringLiteral("李四"));
    // Enter in the file box adds what is in the name box, and the clicks before it show that
    // moving between the boxes does not clear it.
    QTest::keyClick(fileBox(), Qt::Key_Return);
    EXPECT_EQ(rows().last(), QStringLiteral("李四"));

    // Blanks alone add nothing and ask nothing.
    type(QStringLiteral("   "));
    press("Button2");
    EXPECT_EQ(rows().size(), 8);
    EXPECT_TRUE(shownBoxes().isEmpty());
}

TEST_F(RosterDialogTest, importAddsUnselectedAndAsksOnceAboutAClassImportedTwice)
{
    startWith(kTwoStudents);
    open();
    // GBK file with an empty line, a blank-only line and a tab-indented name. Only the two names
    // remain, each trimmed.
    const QString path =
        writeImport(QStringLiteral("名单.txt"), gbk(QStringLiteral("李四\r\n\r\n   \r\n\t王五 \r\n")));
    importFile(path);
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(fileBox()->text(), QDir::toNativeSeparators(path));
    // Imported rows stay unselected, unlike typed ones, and the file box shows the path with
    // native separators.
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(shownBoxes().isEmpty());

    // The same file again repeats both names, which are listed in one question. No keeps the list
    // at four.
    importFile(path, {false});
    QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("“李四”、“王五”已在名单中。"))) << shown[0].toStdString();
    EXPECT_EQ(rows().size(), 4) << "skipped: the class is not doubled";

    // Cancelling the file dialog changes nothing.
    Dialogs::setNextFileName(std::nullopt);
    press("Button1");
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(fileBox()->text(), QDir::toNativeSeparators(path));

    // A file that is no list is refused by name, and nothing of it is added.
    const QString binary =
        writeImport(QStringLiteral("照片.txt"), QByteArray::fromHex("89504e470d0a1a0a00000000ff"));
    importFile(binary);
    shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("“照片.txt”不是文本文件"))) << shown[0].toStdString();
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(RosterDialogTest, spreadsheetColumnsArriveWithTheirNumbersAndGenders)
{
    startWith(kTwoStudents);
    open();
    // The header row is recognised, so its 学号 and 性别 columns fill the number and gender columns
    // rather than becoming names.
    importFile(writeImport(QStringLiteral("class.csv"),
                           gbk(QStringLiteral("学号,姓名,性别\r\n1,李四,女\r\n2,,\r\n3,王五,男\r\n"))));
    EXPECT_EQ(shownBoxes(), QStringList{QStringLiteral("第 3 行没有姓名，没有导入；其余的学生照常导入。")});
    EXPECT_EQ(rows(), (kTwoRows + QStringList{QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(column(RosterDialog::NumberColumn).mid(2),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(column(RosterDialog::GenderColumn).mid(2),
              (QStringList{QStringLiteral("女"), QStringLiteral("男")}));

    // Three columns pasted from a spreadsheet are students, not nine names; the one repeat is offered
    // an entry with its 学号.
    paste(QStringLiteral("11\t赵六\t男\r\n12\t钱七\t女\r\n13\t张三\t男\r\n"));
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("张三(13)")));
    QTest::keyClick(nameBox(), Qt::Key_Return);
    EXPECT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(rows().mid(4),
              (QStringList{QStringLiteral("赵六"), QStringLiteral("钱七"), QStringLiteral("张三(13)")}));
    EXPECT_EQ(column(RosterDialog::NumberColumn).mid(4),
              (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    // Like typed names, pasted students arrive selected.
    EXPECT_EQ(selectedRows(), rows().mid(4));

    // A 学号 another listed student has is asked about; No leaves that student out.
    paste(QStringLiteral("1\t赵九\t男\r\n14\t孙十\t女\r\n"));
    Dialogs::setNextAnswer(false);
    QTest::keyClick(nameBox(), Qt::Key_Return);
    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("“赵九”的学号 1 已是“李四”的学号")))
        << shown[0].toStdString();
    EXPECT_EQ(rows().mid(7), QStringList{QStringLiteral("孙十")});
}

TEST_F(RosterDialogTest, aFirstImportIntoTheSampleClassAsksWhetherItReplacesTheSampleNames)
{
    // The record comes from the shipped data file decoded from GBK, so the dialog opens on the
    // sample class.
    startWith(TestSupport::fromGbk(TestSupport::readFile(
        QDir(QStringLiteral(VELMORA_SHIPPED_DIR)).filePath(QStringLiteral("dezod.dat")))));
    window().show();
    open();
    ASSERT_EQ(rows(), Roster::kSampleNames);
    const QString oldWorkbook = QStringLiteral(CLASS_OLD_WORKBOOK);

    // Cancelling leaves the sample untouched after the one sample question.
    importIntoSample(oldWorkbook, 2); // 取消导入
    EXPECT_EQ(shownBoxes(), QStringList{RosterDialog::kSampleQuestion});
    EXPECT_EQ(rows(), Roster::kSampleNames);

    // Appending keeps the six sample names ahead of the workbook's 45 students.
    importIntoSample(oldWorkbook, 1); // 加在名单后面
    EXPECT_EQ(shownBoxes(), QStringList{RosterDialog::kSampleQuestion});
    ASSERT_EQ(rows().size(), 6 + 45);
    EXPECT_EQ(rows().mid(0, 7), Roster::kSampleNames + QStringList{QStringLiteral("王浩")});

    // Dropped, and shown again: still the untouched sample, so asked again.
    Dialogs::setNextAnswer(true);
    QTest::keyClick(dialog(), Qt::Key_Escape);
    open();
    // Replacing leaves only the workbook's 45 students, whose first row carries its number and
    // gender.
    importIntoSample(oldWorkbook, 0); // 替换示例名单
    EXPECT_EQ(shownBoxes(), (QStringList{RosterDialog::kDiscardQuestion, RosterDialog::kSampleQuestion}));
    ASSERT_EQ(rows().size(), 45);
    EXPECT_EQ(rows().front(), QStringLiteral("王浩"));
    EXPECT_EQ(column(RosterDialog::NumberColumn).front(), QStringLiteral("20230101"));
    EXPECT_EQ(column(RosterDialog::GenderColumn).front(), QStringLiteral("男"));
    press("btnConfirm");
    ASSERT_FALSE(dialog()->isVisible());
    EXPECT_EQ(window().roster().size(), 45);

    // The teacher's own class is never asked about: the same list again only repeats names.
    open();
    // Once confirmed, the class is no longer the sample, so re-importing only raises the
    // repeated-names question, answered No.
    importFile(oldWorkbook, {false});
    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("已在名单中"))) << shown[0].toStdString();
    EXPECT_EQ(rows().size(), 45);
}

TEST_F(RosterDialogTest, rowsAreOrderedEditedAndInsertedAndARenameTakesTheCommentAlong)
{
    // The record gives 王浩 a comment and the numbers 3 and 1. The third student has no number, so
    // his number cell is empty.
    startWith(QStringLiteral(
        "[md]\r\nmd=王浩 李娜 迪丽努尔·艾力\r\n[py]\r\n王浩=王浩：好学生\r\n[xh]\r\n王浩=3\r\n李娜=1\r\n"));
    window().show();
    open();
    EXPECT_EQ(column(RosterDialog::NumberColumn),
              (QStringList{QStringLiteral("3"), QStringLiteral("1"), QString()}));
    // The name cell must be at least as wide as the longest name's text, so it is not cut short.
    const QRect longName = cellRect(2);
    EXPECT_GE(longName.width(),
              rosterList()->fontMetrics().horizontalAdvance(QStringLiteral("迪丽努尔·艾力")))
        << "a long name shows whole";

    // Numbers sort ascending, 1 before 3, and the student without a number comes last.
    press("btnSortByNumber");
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("李娜"), QStringLiteral("王浩"), QStringLiteral("迪丽努尔·艾力")}));
    clickRow(2);
    // Three ups from the last row: two reach the top and the third changes nothing. One down then
    // leaves 李娜 first with the moved row still selected.
    press("btnUp");
    press("btnUp");
    press("btnUp");
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("迪丽努尔·艾力"), QStringLiteral("李娜"), QStringLiteral("王浩")}));
    press("btnDown");
    EXPECT_EQ(rows().first(), QStringLiteral("李娜"));
    EXPECT_EQ(selectedRows(), QStringList{QStringLiteral("迪丽努尔·艾力")});

    // Typed names go in before the selected row.
    type(QStringLiteral("张伟 刘洋"));
    // The selected row is at index 1, so the two typed names take indexes 1 and 2 and push it
    // down.
    press("btnInsert");
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("李娜"), QStringLiteral("张伟"), QStringLiteral("刘洋"),
                                   QStringLiteral("迪丽努尔·艾力"), QStringLiteral("王浩")}));

    // The blanks around the number are trimmed before it is stored, as the recorded "20230103"
    // shows.
    editCell(4, RosterDialog::NumberColumn, QStringLiteral(" 20230103 "));
    editCell(4, RosterDialog::GenderColumn, QStringLiteral("男"));
    // Renaming 张伟 to a name already listed is refused with one message and the cell keeps 张伟.
    editCell(1, RosterDialog::NameColumn, QStringLiteral("李娜"));
    EXPECT_EQ(shownBoxes().size(), 1) << "a name already listed is refused";
    EXPECT_EQ(rows()[1], QStringLiteral("张伟"));
    // 王浩 is a stored student, so his rename is asked about first. No restores the old name in the
    // cell.
    Dialogs::setNextAnswer(false);
    editCell(4, RosterDialog::NameColumn, QStringLiteral("王浩然"));
    EXPECT_EQ(rows()[4], QStringLiteral("王浩")) << "the rename was not wanted";
    Dialogs::setNextAnswer(true);
    editCell(4, RosterDialog::NameColumn, QStringLiteral("王浩然"));
    EXPECT_EQ(shownBoxes().size(), 2) << "a listed student's rename is asked first";
    press("btnConfirm");

    // After confirming, the comment moves to the new key with its leading name rewritten, the
    // number and gender are stored under the new name, and the old comment key is gone.
    EXPECT_EQ(storedRoster(), QStringLiteral("李娜 张伟 刘洋 迪丽努尔·艾力 王浩然"));
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("王浩然")), QStringLiteral("王浩然：好学生"));
    EXPECT_EQ(recordValue(QStringLiteral("xh"), QStringLiteral("王浩然")), QStringLiteral("20230103"));
    EXPECT_EQ(recordValue(QStringLiteral("xb"), QStringLiteral("王浩然")), QStringLiteral("男"));
    EXPECT_TRUE(recordValue(QStringLiteral("py"), QStringLiteral("王浩")).isEmpty());
    EXPECT_EQ(window().students().last(),
              (Student{QStringLiteral("王浩然"), QStringLiteral("20230103"), QStringLiteral("男")}));
}

TEST_F(RosterDialogTest, aRenameWhoseNotesCannotBeRewrittenIsRefusedWholeAndTheDialogKeepsIt)
{
    startWith(QStringLiteral("[md]\r\nmd=王浩 李娜\r\n[py]\r\n王浩=王浩：好学生\r\n"));
    // A notes file saved from two editors: one half GBK, the other UTF-8.
    const QByteArray mixed = gbk(QStringLiteral("[王浩]\r\n2026-10-01 GBK 的一行\r\n")) +
                             QStringLiteral("[李娜]\r\n2026-10-02 UTF-8 的一行\r\n").toUtf8();
    TestSupport::writeFile(filePath(QStringLiteral("czjl.txt")), mixed);
    const QByteArray record = TestSupport::readFile(recordPath());
    open();
    Dialogs::setNextAnswer(true);
    editCell(0, RosterDialog::NameColumn, QStringLiteral("王浩然"));
    // Drains the rename question so that only the confirm's message is examined below.
    shownBoxes();
    press("btnConfirm");
    // The whole confirm is refused: record and notes file keep their bytes, the main list keeps
    // the old names, and the dialog stays open with the edit.
    EXPECT_TRUE(shownBoxes().value(0).contains(QStringLiteral("czjl.txt")));
    EXPECT_TRUE(dialog()->isVisible()) << "the teacher's edit is still there to try again";
    EXPECT_EQ(TestSupport::readFile(recordPath()), record);
    EXPECT_EQ(TestSupport::readFile(filePath(QStringLiteral("czjl.txt"))), mixed);
    EXPECT_EQ(rowTexts(studentList()), (QStringList{QStringLiteral("王浩"), QStringLiteral("李娜")}));
}

TEST_F(RosterDialogTest, namesWithInnerBlanksAreAskedAboutOnce)
{
    startWith(QStringLiteral("[md]\r\nmd=\r\n"));
    open();
    // The md entry is empty, and that empty value yields no row.
    EXPECT_TRUE(rows().isEmpty()) << "the empty entry of an empty roster is no name";
    const QString path = writeImport(QStringLiteral("aligned.txt"),
                                     gbk(QStringLiteral("张 三\r\n欧阳\u3000娜娜\r\n李四\r\n")));
    // Two of three lines have an inner blank, one ASCII and one ideographic. A single question
    // counts them, and Yes removes the blanks.
    importFile(path, {true});
    QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("2 个姓名中间含有空格"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("是否去掉这些空格？")));
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("张三"), QStringLiteral("欧阳娜娜"), QStringLiteral("李四")}));

    Dialogs::setNextAnswer(true); // clear
    // BitBtn1 clears the list after its question, answered Yes.
    press("BitBtn1");
    // The tab keeps "张 三" as one cell, so it is one name with an inner blank. No keeps it as
    // typed.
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
    // Names containing '=' or brackets are refused together in one message, while 李四 is still
    // added.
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
    // No to the clear question keeps both rows, and Yes then empties the list.
    press("BitBtn1");
    EXPECT_EQ(shownBoxes(), QStringList{RosterDialog::kClearQuestion});
    EXPECT_EQ(rows(), kTwoRows);
    Dialogs::setNextAnswer(true);
    press("BitBtn1");
    EXPECT_TRUE(rows().isEmpty());

    press("btnConfirm");
    EXPECT_FALSE(dialog()->isVisible());
    // As at a start with an empty roster: one empty entry, which is nobody.
    ASSERT_EQ(studentList()->count(), 1);
    EXPECT_TRUE(studentList()->item(0)->text().isEmpty());
    EXPECT_TRUE(
        TestSupport::fromGbk(TestSupport::readFile(recordPath())).contains(QStringLiteral("md=\r\n")));
    // Removing a student does not delete the comment stored under his name.
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张三")), QStringLiteral("张三：好学生"))
        << "a removed student's comment stays";

    // Added back, the student finds the old comment.
    open();
    // Adding 张三 back and confirming links him to his kept comment, which shows in suiMemo1 once
    // his row is clicked. The main list starts with no selection.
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

TEST_F(RosterDialogTest, closingWithChangesAsksAndWithoutChangesDoesNot)
{
    startWith(kTwoStudents);
    const QByteArray record = TestSupport::readFile(recordPath());
    window().show();
    open();
    // With nothing changed, Escape closes the dialog without asking.
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_TRUE(shownBoxes().isEmpty()) << "nothing changed, nothing asked";

    open();
    paste(QStringLiteral("李四\r\n王五\r\n"));
    QTest::keyClick(nameBox(), Qt::Key_Return);
    // After the paste, Escape asks about discarding, and No keeps the dialog with four rows. The
    // close box behaves the same way, which gives two identical questions.
    Dialogs::setNextAnswer(false); // keep the pasted class
    QTest::keyClick(dialog(), Qt::Key_Escape);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(rows().size(), 4);
    Dialogs::setNextAnswer(false);
    dialog()->close(); // the close box
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(shownBoxes(), QStringList(2, RosterDialog::kDiscardQuestion));

    // Yes discards. The record file keeps its bytes, the main window keeps its roster, and
    // reopening shows the stored names again.
    Dialogs::setNextAnswer(true);
    dialog()->close();
    EXPECT_FALSE(dialog()->isVisible());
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
    // kMaxNames − 1 lines plus the two stored names give one row more than the limit, as the row
    // count assertion checks.
    for (int i = 0; i < NameList::kMaxNames - 1; ++i)
        lines += QStringLiteral("学生%1\r\n").arg(i);
    importFile(writeImport(QStringLiteral("big.txt"), gbk(lines)));
    ASSERT_EQ(rosterList()->rowCount(), NameList::kMaxNames + 1);
    // Confirm is refused with a message, the dialog stays, and neither the record nor the main
    // window changes.
    press("btnConfirm");
    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("1001"))) << shown[0].toStdString();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(TestSupport::readFile(recordPath()), record);
    EXPECT_EQ(window().roster(), kTwoRows);

    // Scrolling to the bottom makes the last row clickable. btn2 then removes it, leaving exactly
    // kMaxNames rows, which confirm accepts.
    rosterList()->scrollToBottom();
    clickRow(rosterList()->rowCount() - 1);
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
    // Importing the program folder itself fails with a message that names the folder, and the rows
    // stay as before.
    importFile(programDir());
    QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("无法打开文件“%1”：这是一个文件夹，不是文件。")
                            .arg(QDir::toNativeSeparators(programDir())));
    EXPECT_EQ(rows(), kTwoRows);

    // The test is skipped where the file system cannot set the attribute. The attribute is cleared
    // right after the confirm, before any check runs.
    if (!TestSupport::makeImmutable(recordPath(), true))
        GTEST_SKIP() << "the file system cannot make the record file unchangeable";
    type(QStringLiteral("李四"));
    press("Button2");
    press("btnConfirm");
    TestSupport::makeImmutable(recordPath(), false);
    EXPECT_EQ(
        shownBoxes(),
        QStringList{
            QStringLiteral("无法写入文件“%1”：文件是只读的。").arg(QDir::toNativeSeparators(recordPath()))});
    EXPECT_TRUE(dialog()->isVisible());
    // The failed write keeps the dialog open and leaves both the main window's roster and the
    // stored md value as before.
    EXPECT_EQ(window().roster(), kTwoRows) << "a roster that was not stored does not reach the student list";
    EXPECT_EQ(storedRoster(), QStringLiteral("张三 Tom"));
}

TEST_F(RosterDialogTest, shutDownKeepsUnconfirmedChangesAsADraftThatTheNextStartOffers)
{
    startWith(kTwoStudents + QStringLiteral("[py]\r\n张三=张三：好学生\r\n"));
    // The helper's own ASSERTs only return from the helper, so the wrapper stops this test when
    // one of them fails.
    ASSERT_NO_FATAL_FAILURE(openAndAdd(QStringLiteral("李四")));
    Dialogs::setNextAnswer(true); // the rename
    editCell(0, RosterDialog::NameColumn, QStringLiteral("张珊"));
    shownBoxes();
    // The shut-down asks nothing, the dialog then closes without its discard question, and the
    // stored roster stays unchanged.
    sendCloseEvent();
    EXPECT_TRUE(shownBoxes().isEmpty()) << "a shut-down asks nothing";
    EXPECT_TRUE(dialog()->close()) << "and the dialog then closes unasked";
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_EQ(storedRoster(), QStringLiteral("张三 Tom")) << "the draft is no part of the class";
    const QString draft = filePath(QStringLiteral("mingdan-caogao.txt"));
    // The draft is GBK and tab-separated under a header. Each row holds number, name, gender, the
    // stored name it came from, and the last column. 张珊 keeps 张三 as her former name, and the newly
    // added 李四 has none.
    EXPECT_EQ(TestSupport::readFile(draft),
              gbk(QStringLiteral("学号\t姓名\t性别\t原名\t学籍姓名\r\n\t张珊\t\t张三\t\r\n\tTom\t\tTom\t\r\n"
                                 "\t李四\t\t\t\r\n")));

    // "放弃" deletes the draft; nothing is opened.
    const QByteArray kept = TestSupport::readFile(draft);
    // Choice 0 drops the draft at start-up after one question, and no roster dialog is created.
    Dialogs::setNextChoice(0);
    restart();
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(window().findChild<RosterDialog*>(), nullptr);
    EXPECT_FALSE(QFile::exists(draft));

    // "恢复" opens the roster dialog holding the changes, still to be confirmed.
    TestSupport::writeFile(draft, kept);
    // Choice 1 restores the draft. The offer mentions the three students, the dialog opens with
    // them, the draft file is deleted, and the record stays as it was until confirm.
    Dialogs::setNextChoice(1);
    restart();
    const QStringList offered = shownBoxes();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].contains(QStringLiteral("共 3 人"))) << offered[0].toStdString();
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("张珊"), QStringLiteral("Tom"), QStringLiteral("李四")}));
    EXPECT_EQ(control<QLabel>("lblCount")->text(), QStringLiteral("共 3 人"));
    EXPECT_FALSE(QFile::exists(draft)) << "the changes live in the dialog again";
    EXPECT_EQ(storedRoster(), QStringLiteral("张三 Tom"));
    // Because the draft kept 张三 as 张珊's former name, confirming still moves his comment to 张珊.
    press("btnConfirm");
    EXPECT_EQ(storedRoster(), QStringLiteral("张珊 Tom 李四"));
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("张珊")), QStringLiteral("张珊：好学生"))
        << "the rename kept in the draft takes the comment along";
}

TEST_F(RosterDialogTest, draftThatHoldsTheStoredRosterIsDroppedUnasked)
{
    startWith(kTwoStudents);
    ASSERT_NO_FATAL_FAILURE(openAndAdd(QStringLiteral("李四")));
    sendCloseEvent();
    const QString draft = filePath(QStringLiteral("mingdan-caogao.txt"));
    ASSERT_TRUE(QFile::exists(draft));
    // The record now already holds the draft's names, so the next start deletes the draft without
    // asking.
    writeRecord(QStringLiteral("[md]\r\nmd=张三 Tom 李四\r\n")); // confirmed since, say by hand
    restart();
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_FALSE(QFile::exists(draft));
}

TEST_F(RosterDialogTest, shutDownThatCannotWriteReportsOnceAndCloses)
{
    startWith(kTwoStudents);
    ASSERT_NO_FATAL_FAILURE(openAndAdd(QStringLiteral("李四")));
    shownBoxes();
    // Neither the draft nor the setup values can be written.
    if (!TestSupport::makeImmutable(recordPath(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    TestSupport::makeImmutable(programDir(), true);
    sendCloseEvent();
    // The attributes are cleared straight after the close event, before the checks.
    TestSupport::makeImmutable(programDir(), false);
    TestSupport::makeImmutable(recordPath(), false);
    const QStringList shown = shownBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(
        QStringLiteral("无法写入文件“%1”：")
            .arg(QDir::toNativeSeparators(filePath(QStringLiteral("mingdan-caogao.txt"))))))
        << shown[0].toStdString();
    EXPECT_TRUE(dialog()->close()) << "nothing holds the program up";
    EXPECT_TRUE(shownBoxes().isEmpty());
    EXPECT_EQ(storedRoster(), QStringLiteral("张三 Tom"));
}

TEST_F(RosterDialogTest, typedGbkNamesThatLookLikeUtf8SurviveARestart)
{
    start();
    open();
    // These names are stored as GBK, and after the restart the main list and the dialog show the
    // same names, so the stored bytes were read back as GBK.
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

TEST_F(RosterDialogTest, aClassOf45WithTwoStudentsOfOneNameShowsAndOutputsEachByNameWithItsOwnNumber)
{
    startWith(QStringLiteral("[md]\r\nmd=\r\n"));
    window().show();
    open();
    // The second 王浩 gets the entry offered; the school's name stays his.
    Dialogs::setNextFileName(QStringLiteral(CLASS_WORKBOOK));
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("王浩(20230143)")));
    press("Button1");
    ASSERT_EQ(rows().size(), 45) << shownBoxes().join(u'\n').toStdString();
    EXPECT_EQ(control<QLabel>("lblCount")->text(), QStringLiteral("共 45 人"));
    press("btnConfirm");
    ASSERT_FALSE(dialog()->isVisible());

    // The list shows both by name with the 学号 beside; each comment begins with the name alone.
    QListWidget* students = studentList();
    const QStringList labels = rowTexts(students);
    const QString longName = QStringLiteral("迪丽努尔·艾力");
    // Each 王浩 is labelled with his number to tell them apart, while the long name appears alone.
    // Row 1 serves as a short name.
    const int first = static_cast<int>(labels.indexOf(QStringLiteral("王浩 20230101")));
    const int second = static_cast<int>(labels.indexOf(QStringLiteral("王浩 20230143")));
    const int longRow = static_cast<int>(labels.indexOf(longName));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const int shortRow = 1;
    ASSERT_GE(longRow, 0);
    auto* editor = find<QPlainTextEdit>(QStringLiteral("suiMemo1"));
    // For each row, clicking shows a comment that starts with the name's prefix for the label's
    // first word. The committed text is then stored under that row's entry.
    for (const auto& [row, comment] :
         {std::pair{first, QStringLiteral("热爱劳动")}, std::pair{second, QStringLiteral("乐于助人")},
          std::pair{longRow, QStringLiteral("能歌善舞")}, std::pair{shortRow, QStringLiteral("认真")}}) {
        students->scrollToItem(students->item(row));
        WindowFixture::clickRow(students, row);
        EXPECT_EQ(editor->toPlainText(), Comment::namePrefix(labels[row].section(u' ', 0, 0)));
        QInputMethodEvent event;
        event.setCommitString(comment);
        QApplication::sendEvent(editor, &event);
    }
    // The second 王浩's comment is stored under his numbered entry, but its text begins with 王浩
    // alone.
    EXPECT_EQ(recordValue(QStringLiteral("py"), QStringLiteral("王浩(20230143)")),
              QStringLiteral("王浩：乐于助人"));

    // At the smallest window the long name ends before its 字数 and shows whole as the tooltip; a
    // short one does not.
    const auto tooltipOf = [&](int row) {
        students->scrollToItem(students->item(row));
        const QPoint at = students->visualItemRect(students->item(row)).center();
        QHelpEvent help(QEvent::ToolTip, at, students->viewport()->mapToGlobal(at));
        QApplication::sendEvent(students->viewport(), &help);
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        return tip;
    };
    // At this size the long name is cut short and its tooltip starts with the whole name. The
    // short name's tooltip does not repeat its label.
    window().resize(824, 563);
    QApplication::processEvents();
    const int narrow = students->width();
    EXPECT_TRUE(tooltipOf(longRow).startsWith(longName)) << tooltipOf(longRow).toStdString();
    EXPECT_FALSE(tooltipOf(shortRow).contains(labels[shortRow])) << tooltipOf(shortRow).toStdString();
    // The list takes part of what a larger window gives.
    window().resize(1340, 700);
    QApplication::processEvents();
    // The second pass is needed because the list's width limit is applied one pass after the
    // resize.
    QApplication::processEvents(); // the list's new limit is laid out in the next pass
    EXPECT_GT(students->width(), narrow + 40);

    // Both go out with their own 学号 before the name, as the box is checked at first.
    click(find<QPushButton>(QStringLiteral("btn4")));
    // The output dialog has a suiListBox1 of its own, so it is looked up under TForm4, not under
    // the roster dialog.
    auto* output = find<QDialog>(QStringLiteral("TForm4"));
    auto* outputList = output->findChild<QListWidget*>(QStringLiteral("suiListBox1"));
    auto* withNumbers = output->findChild<QCheckBox*>(QStringLiteral("suiCheckBox3"));
    ASSERT_NE(withNumbers, nullptr);
    EXPECT_TRUE(withNumbers->isChecked());
    EXPECT_EQ(rowTexts(outputList), labels);
    for (const int row : {first, second}) {
        outputList->scrollToItem(outputList->item(row));
        // Ctrl-clicks add both 王浩 rows to the selection without dropping the other.
        QTest::mouseClick(outputList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          outputList->visualItemRect(outputList->item(row)).center());
    }
    // Queues the file name together with the filter of the given format, clicks the output button,
    // and returns the path for reading.
    const auto outputAs = [&](const QString& name, OutputFormat format) {
        const QString path = filePath(name);
        Dialogs::setNextFileAnswer(path, OutputFormats::filters().at(static_cast<int>(format)));
        click(output->findChild<QPushButton*>(QStringLiteral("btn2")));
        return path;
    };
    QStringList written;
    // Each workbook row's cells are joined with '|', so a written row can be compared as one
    // string.
    for (const auto& cells :
         XlsxSheet::read(TestSupport::readFile(outputAs(QStringLiteral("评语.xlsx"), OutputFormat::Workbook)))
             .rows) {
        QStringList texts;
        for (const RosterImport::Cell& cell : cells)
            texts.append(cell.text);
        written.append(texts.join(u'|'));
    }
    EXPECT_TRUE(written.contains(QStringLiteral("20230101|王浩|热爱劳动|4")))
        << written.join(u'\n').toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("20230143|王浩|乐于助人|4")))
        << written.join(u'\n').toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(TestSupport::readFile(outputAs(QStringLiteral("评语.txt"), OutputFormat::Text)))
            .contains(QStringLiteral("20230101 王浩：热爱劳动\r\n\r\n20230143 王浩：乐于助人")));

    // Left out, and still left out after a restart.
    click(withNumbers);
    EXPECT_EQ(
        QString::fromUtf8(TestSupport::readFile(outputAs(QStringLiteral("无学号.txt"), OutputFormat::Text))),
        QStringLiteral("王浩：热爱劳动\r\n\r\n王浩：乐于助人\r\n\r\n班主任：\r\n") +
            output->findChild<QLineEdit*>(QStringLiteral("suiEdit2"))->text() + QStringLiteral("\r\n"));
    // After the restart, the output box is still unchecked.
    restart();
    click(find<QPushButton>(QStringLiteral("btn4")));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("suiCheckBox3"))->isChecked());
}
