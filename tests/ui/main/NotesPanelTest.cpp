/*
 * Exercises the notes panel beside the editor through real input: its caption, its context menu
 * (edit, delete, move, concern, undo), the Delete and Ctrl+Z keys, and the note-count marks in the
 * student list. SetUp writes three students and a GBK notes file, with two notes for 张三 (the first
 * one ticked ★) and one for 李四. It then shows and activates the window and waits for it. Each test
 * checks the list rows, the exact bytes or text of the notes file, and marks(), which gives the
 * note count of every row in order. The starting marks are {2, 1, 0}.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "store/record/StudentNotes.h"
#include "ui/common/Dialogs.h"
#include "ui/main/StudentList.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

using TestSupport::gbk;

// The notes beside the editor as a teacher corrects them: the caption naming the student, the note's
// menu, the keys in the list, and the marks in the student list; everything through real input.
class NotesPanelTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // 李四 has a comment; 张三 and 王五 do not.
        writeRecord(QStringLiteral("[md]\r\nmd=张三 李四 王五\r\n[py]\r\n李四=李四：印象60。\r\n"));
        // The file is written as GBK; a ★ before the text marks a 亮点.
        TestSupport::writeFile(notesPath(), gbk(QStringLiteral("[张三]\r\n2026-09-15 ★ 当上了数学课代表\r\n"
                                                               "2026-10-20 运动会800米跑了第二名\r\n"
                                                               "[李四]\r\n2026-10-08 上课爱接话\r\n")));
        start();
        window().show();
        window().activateWindow();
        // The window must really be active, because reactivating it later is what makes it reread
        // the notes file.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    // The notes file is named by StudentNotes, so the test follows that name.
    QString notesPath() const { return filePath(StudentNotes::kFileName); }
    QString notesFile() const { return TestSupport::fromGbk(TestSupport::readFile(notesPath())); }
    StudentList* studentList() { return find<StudentList>(QStringLiteral("suiListBox2")); }
    QListWidget* notes() { return find<QListWidget>(QStringLiteral("lstNotes")); }
    QLabel* caption() { return find<QLabel>(QStringLiteral("lblNotesCaption")); }

    static void typeChinese(QWidget* widget, const QString& text)
    {
        // Focus first, then one committed input-method event carrying the whole text.
        widget->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(widget, &event);
    }
    // A right-click on the note's row (or below the rows, for -1), then the platform's menu request.
    QMenu* menuAt(int row)
    {
        QWidget* viewport = notes()->viewport();
        // For -1 the click lands three pixels above the viewport's bottom, below the few rows
        // these tests have.
        const QPoint point = row >= 0 ? notes()->visualItemRect(notes()->item(row)).center()
                                      : QPoint(viewport->width() / 2, viewport->height() - 3);
        QTest::mouseClick(viewport, Qt::RightButton, {}, point);
        // The click alone is not relied on to open the menu, so the request is sent with the same
        // point.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &request);
        auto* menu = find<QMenu>(QStringLiteral("pmNotes"));
        // Uses EXPECT because ASSERT cannot return a value; a null menu still reaches the caller's
        // ASSERT_NE.
        EXPECT_TRUE(menu && menu->isVisible()) << "the right-click opened no menu";
        return menu;
    }
    QAction* entry(QMenu* menu, const char* name)
    {
        auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        // Records a failure naming the action but still returns, so the caller decides whether to
        // stop.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    void choose(int row, const char* name)
    {
        QMenu* menu = menuAt(row);
        ASSERT_NE(menu, nullptr);
        QAction* action = entry(menu, name);
        ASSERT_NE(action, nullptr);
        // A disabled action would ignore the click silently, so it is checked first.
        ASSERT_TRUE(action->isEnabled()) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // Choosing an entry closes the menu.
        EXPECT_FALSE(menu->isVisible());
    }
    QStringList noteTexts() { return rowTexts(notes()); }
    QList<int> marks()
    {
        QList<int> counts;
        // One count per student-list row, in the list's order.
        for (int row = 0; row < studentList()->count(); ++row)
            counts.append(studentList()->noteCount(row));
        return counts;
    }
};

TEST_F(NotesPanelTest, captionNamesTheStudentWhoseNotesAreShown)
{
    // 张三, row 0, is chosen at start. The dates are shown as month and day without the year.
    EXPECT_EQ(caption()->text(), QStringLiteral("张三 的成长记录"));
    EXPECT_EQ(noteTexts(), (QStringList{QStringLiteral("9月15日 当上了数学课代表"),
                                        QStringLiteral("10月20日 运动会800米跑了第二名")}));
    clickRow(studentList(), 1);
    EXPECT_EQ(caption()->text(), QStringLiteral("李四 的成长记录"));
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("10月8日 上课爱接话")});

    // A confirmed roster leaves nobody chosen.
    window().replaceRoster({{QStringLiteral("张三"), {}, {}}, {QStringLiteral("李四"), {}, {}}});
    EXPECT_EQ(caption()->text(), QStringLiteral("成长记录"));
    EXPECT_EQ(notes()->count(), 0);
}

TEST_F(NotesPanelTest, aNoteIsCorrectedInItsDialogWithItsDateAndText)
{
    // An ASSERT inside the lambda returns only from the lambda, so this flag shows whether the
    // dialog was really reached.
    bool dialogSeen = false;
    // The dialog runs modally inside choose(), so these steps are queued to run inside its event
    // loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = window().findChild<QDialog*>(QStringLiteral("dlgNote"));
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        auto* date = dialog->findChild<QDateEdit*>(QStringLiteral("dteNoteDate"));
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("edtNoteText"));
        EXPECT_EQ(date->date(), QDate(2026, 10, 20));
        EXPECT_EQ(text->text(), QStringLiteral("运动会800米跑了第二名"));
        // Five days later, with the day's arrow key; the words typed anew.
        date->setFocus();
        // With the day section current, each Up key adds one day: 20 five times gives 25.
        date->setCurrentSection(QDateTimeEdit::DaySection);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(date, Qt::Key_Up);
        text->setFocus();
        text->selectAll();
        typeChinese(text, QStringLiteral("校运会800米跑了第二名"));
        // An empty text cannot be confirmed.
        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("btnNoteOk"));
        // Ctrl+A then Delete empties the text, which disables OK; Ctrl+Z brings the text back and
        // enables it again.
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Delete);
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(ok->isEnabled());
        click(ok);
    });
    // Row 1 is 张三's note of 10-20.
    choose(1, "actEditNote");
    ASSERT_TRUE(dialogSeen);
    // Only that line changes; the ★ line and 李四's section are kept byte for byte.
    EXPECT_EQ(notesFile(),
              QStringLiteral("[张三]\r\n2026-09-15 ★ 当上了数学课代表\r\n"
                             "2026-10-25 校运会800米跑了第二名\r\n[李四]\r\n2026-10-08 上课爱接话\r\n"));
    EXPECT_EQ(noteTexts()[1], QStringLiteral("10月25日 校运会800米跑了第二名"));

    // Undated, and the 亮点 box stays ticked; cancelling changes nothing.
    QTimer::singleShot(0, [&] {
        auto* dialog = window().findChild<QDialog*>(QStringLiteral("dlgNote"));
        ASSERT_NE(dialog, nullptr);
        // Unticking the date box disables the date. The saved line then loses its date but keeps
        // ★.
        click(dialog->findChild<QCheckBox*>(QStringLiteral("chkNoteDated")));
        EXPECT_FALSE(dialog->findChild<QDateEdit*>(QStringLiteral("dteNoteDate"))->isEnabled());
        click(dialog->findChild<QAbstractButton*>(QStringLiteral("btnNoteOk")));
    });
    choose(0, "actEditNote");
    EXPECT_TRUE(notesFile().startsWith(QStringLiteral("[张三]\r\n★ 当上了数学课代表\r\n")));
    EXPECT_EQ(notes()->item(0)->checkState(), Qt::Checked);
    // A snapshot of the file, to show that the cancelled dialog writes nothing.
    const QString before = notesFile();
    QTimer::singleShot(0, [&] {
        auto* dialog = window().findChild<QDialog*>(QStringLiteral("dlgNote"));
        ASSERT_NE(dialog, nullptr);
        typeChinese(dialog->findChild<QLineEdit*>(QStringLiteral("edtNoteText")), QStringLiteral("不要的字"));
        click(dialog->findChild<QAbstractButton*>(QStringLiteral("btnNoteCancel")));
    });
    choose(0, "actEditNote");
    EXPECT_EQ(notesFile(), before);
}

TEST_F(NotesPanelTest, aDeletedNoteComesBackWithCtrlZOrTheMenuAtItsPlace)
{
    // Starts from the counts SetUp's file gives.
    EXPECT_EQ(marks(), (QList<int>{2, 1, 0}));
    const QStringList shown = noteTexts();

    // The Delete key on the selected note.
    clickRow(notes(), 0);
    // Delete goes to the list itself, while Space in the other test goes to its viewport.
    QTest::keyClick(notes(), Qt::Key_Delete);
    EXPECT_EQ(noteTexts(), shown.mid(1));
    EXPECT_FALSE(notesFile().contains(QStringLiteral("数学课代表")));
    EXPECT_EQ(marks(), (QList<int>{1, 1, 0}));
    QTest::keyClick(notes(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(noteTexts(), shown);
    // The restored note is back at its place, before the 10-20 line, with its ★.
    EXPECT_TRUE(notesFile().contains(QStringLiteral("2026-09-15 ★ 当上了数学课代表\r\n2026-10-20")));
    EXPECT_EQ(marks(), (QList<int>{2, 1, 0}));
    EXPECT_EQ(notes()->item(0)->checkState(), Qt::Checked);

    // The menu's 删除; a menu below the notes offers only the undo.
    choose(1, "actDeleteNote");
    EXPECT_EQ(noteTexts(), shown.mid(0, 1));
    // A click below the rows hits no note, so only the undo of the last deletion can be chosen.
    QMenu* menu = menuAt(-1);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(entry(menu, "actEditNote")->isEnabled());
    EXPECT_FALSE(entry(menu, "actDeleteNote")->isEnabled());
    EXPECT_FALSE(entry(menu, "actMoveNote")->isEnabled());
    QAction* undo = entry(menu, "actUndoDeleteNote");
    ASSERT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("撤销删除"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(undo).center());
    EXPECT_EQ(noteTexts(), shown);

    // Another student's Ctrl+Z does not bring back 张三's note; 张三's does, after coming back.
    clickRow(notes(), 1);
    QTest::keyClick(notes(), Qt::Key_Delete);
    clickRow(studentList(), 1);
    // Clicking the student list moved the focus there, so the notes list takes it back before
    // Ctrl+Z.
    notes()->setFocus();
    QTest::keyClick(notes(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("10月8日 上课爱接话")});
    // 张三's count stays at 1, which shows the undo kept its deletion for 张三.
    EXPECT_EQ(marks(), (QList<int>{1, 1, 0}));
    clickRow(studentList(), 0);
    notes()->setFocus();
    QTest::keyClick(notes(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(noteTexts(), shown);
}

TEST_F(NotesPanelTest, aNoteForTheWrongStudentMovesToTheRightOneWithTheMarks)
{
    // Sets the answer of the student-choice dialog before choose() opens it.
    Dialogs::setNextAnswer(std::optional<QString>(QStringLiteral("王五")));
    choose(0, "actMoveNote");
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("10月20日 运动会800米跑了第二名")});
    // 张三 loses one note and 王五 gains one.
    EXPECT_EQ(marks(), (QList<int>{1, 1, 1}));
    // Moved into a new 王五 section at the end of the file, with its date and ★.
    EXPECT_TRUE(notesFile().endsWith(QStringLiteral("[王五]\r\n2026-09-15 ★ 当上了数学课代表\r\n")));
    clickRow(studentList(), 2);
    EXPECT_EQ(caption()->text(), QStringLiteral("王五 的成长记录"));
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("9月15日 当上了数学课代表")});
    EXPECT_EQ(notes()->item(0)->checkState(), Qt::Checked) << "a 亮点 stays one";

    // Cancelled, nothing moves; adding a note marks its student.
    Dialogs::setNextAnswer(std::optional<QString>());
    choose(0, "actMoveNote");
    EXPECT_EQ(marks(), (QList<int>{1, 1, 1}));
    // 王五 is still selected from the earlier click, so the new note goes to him: 1 becomes 2.
    typeChinese(find<QLineEdit>(QStringLiteral("edtNote")), QStringLiteral("帮同学修好了自行车"));
    QTest::keyClick(find<QLineEdit>(QStringLiteral("edtNote")), Qt::Key_Return);
    EXPECT_EQ(marks(), (QList<int>{1, 1, 2}));
}

// The badge beside a student with notes is drawn in the row, and a long name gives way to the marks.
TEST_F(NotesPanelTest, studentsWithNotesAreMarkedInTheList)
{
    // The badge colour, matched exactly pixel for pixel.
    const QColor badge(0x2E, 0x7D, 0x5B);
    const auto badgePixels = [&](int row) {
        const QImage shown = studentList()->viewport()->grab().toImage();
        const QRect rect = studentList()->visualItemRect(studentList()->item(row));
        int found = 0;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                found += shown.pixelColor(x, y) == badge ? 1 : 0;
        return found;
    };
    // Row 2 is selected, so row 1, with its note, is drawn without the selection's colour.
    clickRow(studentList(), 2);
    EXPECT_GT(badgePixels(1), 10);
    EXPECT_EQ(badgePixels(2), 0);
    // The badge is painted and is not part of the item's text.
    EXPECT_EQ(studentList()->item(1)->text(), QStringLiteral("李四"));

    // The teacher adds a note in an editor, then comes back to Velmora: the notes are shown anew.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    TestSupport::writeFile(notesPath(),
                           TestSupport::readFile(notesPath()) + gbk(QStringLiteral("[王五]\r\n班长\r\n")));
    // Writing the file alone does not change the marks.
    EXPECT_EQ(marks(), (QList<int>{2, 1, 0}));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // Reactivating the window rereads the file; 王五 now has one note.
    EXPECT_EQ(marks(), (QList<int>{2, 1, 1}));
    // An undated line is shown just as its text.
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("班长")});
}

// A notes file mixing GBK and UTF-8 lines: shown line by line in its own encodings, named once for
// this state of the file, and never rewritten.
TEST_F(NotesPanelTest, aFileVelmoraCannotReadCleanlyIsNamedOnceAndLeftAlone)
{
    // 张三's lines as GBK, followed by 王五's lines as UTF-8.
    const QByteArray mixed = gbk(QStringLiteral("[张三]\r\n2026-09-15 ★ 当上了数学课代表\r\n")) +
                             QStringLiteral("[王五]\r\n2026-10-20 运动会跑了第二名\r\n").toUtf8();
    TestSupport::writeFile(notesPath(), mixed);
    // Clears earlier messages.
    Dialogs::takeShownTexts();
    // Selecting 王五 makes the window read the mixed file.
    clickRow(studentList(), 2);
    QStringList shown = Dialogs::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("含有无法识别的字符")));
    // The message names the file with the platform's separators.
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(notesPath())));
    // 王五's UTF-8 line is still decoded and shown.
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("10月20日 运动会跑了第二名")});
    clickRow(studentList(), 0);
    clickRow(studentList(), 2);
    // The same state of the file is not reported twice.
    EXPECT_TRUE(Dialogs::takeShownTexts().isEmpty()) << "said once, not at every student";

    typeChinese(find<QLineEdit>(QStringLiteral("edtNote")), QStringLiteral("新的一条"));
    QTest::keyClick(find<QLineEdit>(QStringLiteral("edtNote")), Qt::Key_Return);
    clickRow(notes(), 0);
    QTest::keyClick(notes(), Qt::Key_Delete);
    // Adding and deleting a note leave the file's bytes unchanged.
    EXPECT_EQ(TestSupport::readFile(notesPath()), mixed);
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("10月20日 运动会跑了第二名")});
    shown = Dialogs::takeShownTexts();
    // The add and the delete bring two messages, and the first names the unreadable characters.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("含有无法识别的字符")));

    // Another broken state of the file is named again.
    TestSupport::writeFile(notesPath(), mixed + QByteArray("\x81\r\n"));
    // Selecting another student rereads the file and reports it again.
    clickRow(studentList(), 1);
    EXPECT_EQ(Dialogs::takeShownTexts().size(), 1);
}

TEST_F(NotesPanelTest, aNoteIsMarkedAsAConcernAndAMarkedNoteThatCannotBeComposedIsNamed)
{
    auto* hint = find<QLabel>(QStringLiteral("lblNoteHint"));
    // The hint line is hidden while no marked note needs it.
    EXPECT_FALSE(hint->isVisible());
    clickRow(studentList(), 1);
    // Row 0 is 李四's only note. The concern is shown as a 待改进 prefix and saved as ▲.
    choose(0, "actNoteConcern");
    EXPECT_EQ(noteTexts(), QStringList{QStringLiteral("10月8日 待改进：上课爱接话")});
    EXPECT_TRUE(notesFile().contains(QStringLiteral("2026-10-08 ▲ 上课爱接话")));
    // The menu's concern entry is checkable and shows the note's state.
    EXPECT_TRUE(menuAt(0)->findChild<QAction*>(QStringLiteral("actNoteConcern"))->isChecked());
    QTest::keyClick(find<QMenu>(QStringLiteral("pmNotes")), Qt::Key_Escape);

    // Ticked as a 亮点 (Space on the chosen note), the note is no longer a concern.
    clickRow(notes(), 0);
    // Ticking it as a 亮点 replaces the ▲ with ★ in the file.
    QTest::keyClick(notes()->viewport(), Qt::Key_Space);
    EXPECT_EQ(notes()->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(notesFile().contains(QStringLiteral("2026-10-08 ★ 上课爱接话")));
    EXPECT_FALSE(hint->isVisible());

    // A 亮点 about 他 and 她 cannot be said to the student: the line under the notes says how to write it.
    QLineEdit* input = find<QLineEdit>(QStringLiteral("edtNote"));
    // The new note follows the 10-08 note, as row 1.
    typeChinese(input, QStringLiteral("同桌生病时，她主动帮他补课"));
    QTest::keyClick(input, Qt::Key_Return);
    // Marking a note that speaks of 他 and 她 as a concern shows the hint line below the notes.
    choose(1, "actNoteConcern");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("待改进会写进评语，请写成对学生说的话：你……"));
}
