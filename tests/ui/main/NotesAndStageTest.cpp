/*
 * Drives the main window through real input (input-method commits, clicks, arrow keys and
 * context-menu requests) to check three things: growth-record notes, the school stage with its
 * comment length range, and the editor menu's sentence redraw and recompose. SetUp writes a second
 * library set under xiaoxue and a record with three students, only 李四 having a comment, and then
 * starts the window. Each test acts on widgets found by object name and checks the widgets, the
 * record file or the notes file. Renaming any of those objects breaks these tests.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/record/Comment.h"
#include "ui/common/Dialogs.h"
#include "ui/main/StudentList.h"
#include "ui/wizard/GenerationWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace {

// The counter's colour for a comment outside the length range.
const QColor kRed(0xD0, 0x10, 0x10);

} // namespace

// The student in the comment: notes beside the editor, the school stage with its length target, and
// "换一条" in the editor's menu.
class NotesAndStageTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        // The fixture's own setup runs first so that programDir() and filePath() point at the test
        // folder before anything is written there.
        WindowFixture::SetUp();
        // The 小学 set, told apart from the 初中 set beside the record file by its wording.
        QDir(programDir()).mkdir(QStringLiteral("xiaoxue"));
        // One file per category, each with info.requiredCount numbered lines. The later check that
        // libraryList0 starts with "小学印象0。" shows that numbering starts at 0.
        for (const Category category : kAllCategories) {
            const CategoryInfo& info = categoryInfo(category);
            TestSupport::writeFile(
                filePath(QStringLiteral("xiaoxue/") + info.fileName),
                TestSupport::numberedLibrary(QStringLiteral("小学") + info.tabCaption, info.requiredCount));
        }
        // Only 李四 has a comment under py. Its 18 characters less the 3 of "李四：" give the 15 the
        // counter shows later.
        writeRecord(
            QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n[py]\r\n李四=李四：印象60。纪律30。课堂50。\r\n"));
        // Called only after every file is in place, so the window starts on them.
        start();
    }
    StudentList* studentList() { return find<StudentList>(QStringLiteral("suiListBox2")); }
    QPlainTextEdit* editor() { return find<QPlainTextEdit>(QStringLiteral("suiMemo1")); }
    QLabel* counter() { return find<QLabel>(QStringLiteral("lblCharacterCount")); }
    // The whole stored comment of `name`, including its "名字：" lead-in, as the py section of the
    // record holds it.
    QString stored(const QString& name) { return recordValue(QStringLiteral("py"), name); }
    void typeChinese(QWidget* widget, const QString& text)
    {
        // Focus comes first so the commit lands where a typing teacher's would.
        widget->setFocus();
        // One committed input-method event carries the finished words, as a Chinese input method
        // hands them to a widget.
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(widget, &event);
    }
    // A real right-click on the editor at a character, then the platform's context menu request.
    QMenu* editorMenuAt(int position)
    {
        QTextCursor cursor(editor()->document());
        cursor.setPosition(position);
        // The centre of the caret rectangle at `position`, one pixel to the right, so the point
        // lies on the character that starts there.
        const QPoint point = editor()->cursorRect(cursor).center() + QPoint(1, 0);
        QWidget* viewport = editor()->viewport();
        QTest::mouseClick(viewport, Qt::RightButton, {}, point);
        // The click alone is not relied on to open the menu, so the request is sent with the same
        // local and global point.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &request);
        // Several pmEditor menus may exist; only the one now shown counts.
        for (QMenu* menu : window().findChildren<QMenu*>(QStringLiteral("pmEditor"))) {
            if (menu->isVisible())
                return menu;
        }
        // ADD_FAILURE is used because ASSERT macros cannot return a value; the caller's ASSERT_NE
        // stops on the null.
        ADD_FAILURE() << "the right-click opened no menu";
        return nullptr;
    }
    void chooseInEditorMenu(int position, const char* action)
    {
        QMenu* menu = editorMenuAt(position);
        // A failed ASSERT here returns only from this helper, not from the test.
        ASSERT_NE(menu, nullptr);
        QAction* chosen = menu->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(chosen, nullptr);
        // Clicks where the action is drawn, as a user would, rather than triggering it directly.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }
    // Chooses the entry `steps` below (or above, when negative) the shown one with the arrow keys.
    static void stepComboBox(QComboBox* box, int steps)
    {
        box->setFocus();
        // Each key press moves one entry and fires the box's change as a user's would. In the
        // stage test, -1 moves from 初中 to the entry above it, 小学中高年级.
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
    static void typeNumber(QSpinBox* box, int value)
    {
        box->setFocus();
        // Selecting first makes the typed digits replace the old value; 40 arrives as "4" then
        // "0".
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
    }
};

TEST_F(NotesAndStageTest, notesAreJottedTickedInsertedAndComposedAsTheSecondSentence)
{
    // Row 0 is 张三, who has no comment yet.
    clickRow(studentList(), 0);
    auto* input = find<QLineEdit>(QStringLiteral("edtNote"));
    auto* notes = find<QListWidget>(QStringLiteral("lstNotes"));
    typeChinese(input, QStringLiteral("你当上了数学课代表"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(notes->count(), 1);
    EXPECT_TRUE(notes->item(0)->text().endsWith(QStringLiteral("你当上了数学课代表")));
    EXPECT_TRUE(input->text().isEmpty());
    // The notes file is read back as GBK. It now opens with 张三's section, and no ★ because nothing
    // is ticked yet.
    const QString file = TestSupport::fromGbk(TestSupport::readFile(filePath(QStringLiteral("czjl.txt"))));
    EXPECT_TRUE(file.startsWith(QStringLiteral("[张三]\r\n"))) << file.toStdString();
    EXPECT_FALSE(file.contains(QStringLiteral("★")));

    // Space on the chosen note ticks it as a 亮点.
    clickRow(notes, 0);
    // The key goes to the viewport, where the list handles key presses.
    QTest::keyClick(notes->viewport(), Qt::Key_Space);
    EXPECT_EQ(notes->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(TestSupport::fromGbk(TestSupport::readFile(filePath(QStringLiteral("czjl.txt"))))
                    .contains(QStringLiteral("★ 你当上了数学课代表")));

    // A double-click puts the note's words at the caret.
    const QPoint row = notes->visualItemRect(notes->item(0)).center();
    // The single click first makes the row current, and the double-click then inserts its words.
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(notes->viewport(), Qt::LeftButton, {}, row);
    // 张三's comment was empty, so it becomes his name lead-in followed by the note.
    EXPECT_EQ(stored(QStringLiteral("张三")), QStringLiteral("张三：你当上了数学课代表"));

    // Another student shows their own notes, none.
    clickRow(studentList(), 2);
    EXPECT_EQ(notes->count(), 0);

    // Answers the next choice dialog in advance, before the button that opens it.
    Dialogs::setNextChoice(1); // replace every comment
    clickButton(QStringLiteral("btn2"));
    clickTab(window().wizard(), 6);
    clickButton(QStringLiteral("btnCompose"));
    // The trailing 。 would leave an empty piece, which SkipEmptyParts drops. Sentence 0 is the
    // first one, so the note has to be sentence 1.
    const QStringList sentences = Comment::body(QStringLiteral("张三"), stored(QStringLiteral("张三")))
                                      .toString()
                                      .split(u'。', Qt::SkipEmptyParts);
    ASSERT_GE(sentences.size(), 2);
    // The lead-in varies over the class; the teacher's words stand whole.
    EXPECT_TRUE(sentences[1].endsWith(QStringLiteral("你当上了数学课代表"))) << sentences[1].toStdString();
    EXPECT_EQ(notes->count(), 1) << "the generation shows the first student, whose notes it left alone";
}

TEST_F(NotesAndStageTest, stageIsChosenInTheWizardAndTheSettingsWithEachStagesLengthRange)
{
    // The stage box in the main window starts on 初中, and so do the wizard and the counter.
    auto* manualChoice = find<QComboBox>(QStringLiteral("cmbStage"));
    EXPECT_EQ(manualChoice->currentText(), QStringLiteral("初中"));
    clickRow(studentList(), 1);
    // 李四's 15 characters against 初中's range of 150 to 220.
    EXPECT_EQ(counter()->text(), QStringLiteral("评语字数：15（150–220）"));

    clickButton(QStringLiteral("btn2"));
    auto* wizardChoice = find<QComboBox>(QStringLiteral("cmbWizardStage"));
    EXPECT_EQ(wizardChoice->currentText(), QStringLiteral("初中"));
    EXPECT_TRUE(wizardChoice->toolTip().contains(QStringLiteral("150–220")));
    stepComboBox(wizardChoice, -1);
    // One step in the wizard updates the stored stage, the main window's box, the library lists
    // and the counter's range.
    EXPECT_EQ(recordValue(QStringLiteral("pysz"), QStringLiteral("xueduan")), QStringLiteral("xiaoxuegao"));
    EXPECT_EQ(manualChoice->currentText(), QStringLiteral("小学中高年级"));
    EXPECT_EQ(find<QListWidget>(QStringLiteral("libraryList0"))->item(0)->text(),
              QStringLiteral("小学印象0。"));
    EXPECT_EQ(counter()->text(), QStringLiteral("评语字数：15（120–180）"));

    // The settings: a range that is none is refused and keeps the dialog open; a real one is stored.
    QTimer::singleShot(0, [this] {
        auto* dialog = window().findChild<QDialog*>(QStringLiteral("dlgSettings"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("cmbSettingsStage"))->currentText(),
                  QStringLiteral("小学中高年级"));
        typeNumber(dialog->findChild<QSpinBox*>(QStringLiteral("spnLengthMin1")), 40);
        // A minimum of 40 above a maximum of 30 gives no range, so OK shows one message and keeps
        // the dialog open.
        typeNumber(dialog->findChild<QSpinBox*>(QStringLiteral("spnLengthMax1")), 30);
        click(dialog->findChild<QAbstractButton*>(QStringLiteral("btnSettingsOk")));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Dialogs::takeShownTexts().size(), 1);
        // A minimum of 10 against the same maximum of 30 is accepted.
        typeNumber(dialog->findChild<QSpinBox*>(QStringLiteral("spnLengthMin1")), 10);
        click(dialog->findChild<QAbstractButton*>(QStringLiteral("btnSettingsOk")));
        // Closes the dialog if it is still open, so clickButton can return even when the checks
        // have failed.
        if (dialog->isVisible())
            dialog->reject();
    });
    clickButton(QStringLiteral("btnSettings"));
    // Stored as "min-max" under the key of the stage that was changed.
    EXPECT_EQ(recordValue(QStringLiteral("pysz"), QStringLiteral("zishu.xiaoxuegao")),
              QStringLiteral("10-30"));
    EXPECT_TRUE(recordValue(QStringLiteral("pysz"), QStringLiteral("zishu.gaozhong")).isEmpty())
        << "an unchanged target is not stored";
    // 15 lies within 10 to 30, so the counter is not red.
    EXPECT_EQ(counter()->text(), QStringLiteral("评语字数：15（10–30）"));
    EXPECT_NE(counter()->palette().color(QPalette::WindowText), kRed);
    EXPECT_FALSE(studentList()->isOutsideTarget(1));

    // Typing past the range turns the counter red and marks the student in the list.
    clickButton(QStringLiteral("btn1"));
    editor()->moveCursor(QTextCursor::End);
    // The appended sentence has 24 characters, so 15 + 24 = 39, beyond the maximum of 30.
    typeChinese(editor(), QStringLiteral("这一学期你进步很大，老师为你高兴，也盼着你更好。"));
    EXPECT_EQ(counter()->palette().color(QPalette::WindowText), kRed);
    EXPECT_TRUE(studentList()->isOutsideTarget(1));
    EXPECT_FALSE(studentList()->isOutsideTarget(0)) << "nothing written is not marked";
}

// The ✓ and 字数 of the selected student stand out from the selection's colour, in and outside the range.
TEST_F(NotesAndStageTest, countBesideTheSelectedStudentStaysReadable)
{
    clickRow(studentList(), 2);
    editor()->moveCursor(QTextCursor::End);
    // Twenty characters repeated eight times gives 160, inside 初中's range of 150 to 220. 李四's 15
    // stays outside it.
    typeChinese(editor(), QStringLiteral("你上课认真听讲，积极思考，作业按时完成。").repeated(8)); // 160
    ASSERT_FALSE(studentList()->isOutsideTarget(2));
    ASSERT_TRUE(studentList()->isOutsideTarget(1));
    // HSL lightness on a 0 to 255 scale, so the result does not depend on hue.
    const auto lightness = [](QColor colour) { return colour.toHsl().lightness(); };
    for (const int row : {1, 2}) {
        clickRow(studentList(), row);
        const QImage shown = studentList()->viewport()->grab().toImage();
        const QRect item = studentList()->visualItemRect(studentList()->item(row));
        // The selection's background, which both rows have when clicked.
        const int ground = lightness(studentList()->palette().color(QPalette::Highlight));
        int contrast = 0;
        // Only the rightmost 40 pixel columns of the row are scanned, where the count and ✓ are
        // drawn.
        for (int x = item.right() - 40; x < item.right(); ++x)
            for (int y = item.top(); y <= item.bottom(); ++y)
                contrast = std::max(contrast, std::abs(lightness(shown.pixelColor(x, y)) - ground));
        // At least one pixel in that strip must differ from the highlight's lightness by 90 or
        // more.
        EXPECT_GE(contrast, 90) << "row " << row;
    }
}

TEST_F(NotesAndStageTest, changingASentenceOrTheWholeCommentIsUndoneInTheEditor)
{
    const QString original = QStringLiteral("李四：印象60。纪律30。课堂50。");
    clickRow(studentList(), 1);
    // One past the start of 纪律 falls inside the second sentence, so only that sentence is redrawn.
    chooseInEditorMenu(original.indexOf(QStringLiteral("纪律")) + 1, "actRedrawSentence");
    const QString redrawn = stored(QStringLiteral("李四"));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^李四：印象60。纪律(\\d+)。课堂50。$")).match(redrawn);
    ASSERT_TRUE(match.hasMatch()) << redrawn.toStdString();
    // A student keeping the school rules: the default band, lines 26 to 100.
    EXPECT_GE(match.captured(1).toInt(), 25);
    // A redraw that gave back the same number would count as no change.
    EXPECT_NE(match.captured(1).toInt(), 30);
    // The new sentence is left selected, including its 。.
    EXPECT_EQ(editor()->textCursor().selectedText(), QStringLiteral("纪律%1。").arg(match.captured(1)));

    // The undo also rewrites the stored comment, not just the editor's text.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(QStringLiteral("李四")), original);

    // Positions 0 to 2 are "李四：", so 3 is the first character of the 印象 sentence.
    chooseInEditorMenu(3, "actRecomposeComment");
    const QString recomposed = stored(QStringLiteral("李四"));
    EXPECT_TRUE(recomposed.startsWith(QStringLiteral("李四：印象"))) << recomposed.toStdString();
    EXPECT_NE(recomposed, original);
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored(QStringLiteral("李四")), original);

    // The teacher's own words are no library sentence: nothing to change, and the comment stays.
    editor()->moveCursor(QTextCursor::End);
    typeChinese(editor(), QStringLiteral("老师的话。"));
    // Clears earlier messages so that the count below covers only this redraw.
    Dialogs::takeShownTexts();
    // The size less two is the 话 of the teacher's own sentence, just before its closing 。.
    chooseInEditorMenu(static_cast<int>(editor()->toPlainText().size()) - 2, "actRedrawSentence");
    EXPECT_EQ(Dialogs::takeShownTexts().size(), 1);
    EXPECT_EQ(stored(QStringLiteral("李四")), original + QStringLiteral("老师的话。"));
}
