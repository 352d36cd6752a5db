#include "store/record/StudentNotes.h"

#include "store/VelmoraError.h"
#include "store/record/SchoolStage.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

class StudentNotesTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    StudentNotes notes = StudentNotes::inDirectory(dir.path());
};

namespace {

// What a rename of the roster writes into the notes file.
void rename(const StudentNotes& notes, const QList<StudentNotes::Renaming>& renames)
{
    if (const std::optional<QByteArray> bytes = notes.renamedBytes(renames))
        TestSupport::writeFile(notes.path(), *bytes);
}

} // namespace

TEST_F(StudentNotesTest, notesAreStoredAsReadableLinesAndReadBack)
{
    notes.add(QStringLiteral("张三"),
              {QDate(2026, 9, 15), QStringLiteral("当上了数学课代表\n作业收发及时 "), true});
    notes.add(QStringLiteral("李四"), {QDate(2026, 10, 8), QStringLiteral("上课爱接话"), false});
    notes.add(QStringLiteral("张三"), {QDate(2026, 10, 20), QStringLiteral("运动会800米第二名"), false});
    notes.setHighlight(QStringLiteral("张三"), 1, true);

    EXPECT_EQ(TestSupport::readFile(notes.path()),
              gbk(QStringLiteral("[张三]\r\n2026-09-15 ★ 当上了数学课代表 作业收发及时\r\n"
                                 "2026-10-20 ★ 运动会800米第二名\r\n[李四]\r\n2026-10-08 上课爱接话\r\n")));
    EXPECT_EQ(notes.notesOf(QStringLiteral("李四")),
              (QList<Note>{{QDate(2026, 10, 8), QStringLiteral("上课爱接话"), false}}));
    EXPECT_EQ(
        notes.highlightsByName().value(QStringLiteral("张三")),
        (QStringList{QStringLiteral("当上了数学课代表 作业收发及时"), QStringLiteral("运动会800米第二名")}));
    EXPECT_THROW(notes.add(QStringLiteral("李四"), {QDate(), QStringLiteral(" \n "), false}), VelmoraError);

    notes.remove(QStringLiteral("李四"), 0);
    EXPECT_TRUE(notes.notesOf(QStringLiteral("李四")).isEmpty());
    EXPECT_FALSE(TestSupport::fromGbk(TestSupport::readFile(notes.path())).contains(QStringLiteral("李四")));
}

TEST_F(StudentNotesTest, aConcernIsASecondMarkThatAnOlderReaderTakesForText)
{
    notes.add(QStringLiteral("张三"), {QDate(2026, 10, 8), QStringLiteral("课间爱在走廊追跑"), true});
    notes.setConcern(QStringLiteral("张三"), 0, true);
    const QByteArray written = gbk(QStringLiteral("[张三]\r\n2026-10-08 ▲ 课间爱在走廊追跑\r\n"));
    EXPECT_EQ(TestSupport::readFile(notes.path()), written);
    // A concern is no 亮点: the one mark takes the other off.
    EXPECT_EQ(notes.notesOf(QStringLiteral("张三")),
              (QList<Note>{{QDate(2026, 10, 8), QStringLiteral("课间爱在走廊追跑"), false, true}}));
    EXPECT_EQ(notes.concernsByName().value(QStringLiteral("张三")),
              QStringList{QStringLiteral("课间爱在走廊追跑")});
    EXPECT_TRUE(notes.highlightsByName().isEmpty());
    notes.setHighlight(QStringLiteral("张三"), 0, true);
    EXPECT_TRUE(notes.concernsByName().isEmpty());
}

TEST_F(StudentNotesTest, aFileEditedElsewhereIsReadAsTheTeacherWroteIt)
{
    // UTF-8, LF line ends, a line without a date, blank lines and a note before any student.
    TestSupport::writeFile(notes.path(), QStringLiteral("迷路的一行\n[Tom]\n\n帮同学修好了自行车\n"
                                                        "2026-11-02 ★ 合唱比赛领唱\n")
                                             .toUtf8());
    EXPECT_EQ(notes.notesOf(QStringLiteral("tom")),
              (QList<Note>{{QDate(), QStringLiteral("帮同学修好了自行车"), false},
                           {QDate(2026, 11, 2), QStringLiteral("合唱比赛领唱"), true}}));
}

TEST_F(StudentNotesTest, renamingMovesTheNotesAndJoinsThemToTheNewNamesOwn)
{
    notes.add(QStringLiteral("王小明"), {QDate(2026, 9, 1), QStringLiteral("班长"), true});
    notes.add(QStringLiteral("王晓明"), {QDate(2026, 9, 2), QStringLiteral("爱读书"), false});
    notes.add(QStringLiteral("李娜"), {QDate(2026, 9, 3), QStringLiteral("合唱领唱"), false});
    rename(notes, {{QStringLiteral("王小明"), QStringLiteral("王晓明")}});
    EXPECT_TRUE(notes.notesOf(QStringLiteral("王小明")).isEmpty());
    EXPECT_EQ(notes.notesOf(QStringLiteral("王晓明")),
              (QList<Note>{{QDate(2026, 9, 2), QStringLiteral("爱读书"), false},
                           {QDate(2026, 9, 1), QStringLiteral("班长"), true}}));

    // Two students who trade names at once keep their own notes.
    rename(notes, {{QStringLiteral("王晓明"), QStringLiteral("李娜")},
                   {QStringLiteral("李娜"), QStringLiteral("王晓明")}});
    EXPECT_EQ(notes.notesOf(QStringLiteral("李娜")).size(), 2);
    EXPECT_EQ(notes.notesOf(QStringLiteral("王晓明")),
              (QList<Note>{{QDate(2026, 9, 3), QStringLiteral("合唱领唱"), false}}));

    // A rename of a student without notes leaves the file as it is.
    const QByteArray before = TestSupport::readFile(notes.path());
    rename(notes, {{QStringLiteral("赵六"), QStringLiteral("赵小六")}});
    EXPECT_EQ(TestSupport::readFile(notes.path()), before);
}

TEST_F(StudentNotesTest, aFileThatIsNoCleanTextIsNeverRewritten)
{
    const QByteArray damaged = gbk(QStringLiteral("[张三]\r\n班长\r\n")) + QByteArray("\x81\x20\xff", 3);
    TestSupport::writeFile(notes.path(), damaged);
    EXPECT_THROW(notes.add(QStringLiteral("张三"), {QDate(), QStringLiteral("新的一条"), false}),
                 VelmoraError);
    EXPECT_EQ(TestSupport::readFile(notes.path()), damaged);
    EXPECT_TRUE(notes.read().problem.contains(QStringLiteral("含有无法识别的字符")));
    EXPECT_EQ(notes.notesOf(QStringLiteral("张三")).value(0).text, QStringLiteral("班长"));
}

// The corrections a teacher makes: each one replaces the file once, and what it leaves is what a reader
// of the file finds.
TEST_F(StudentNotesTest, aNoteIsEditedRedatedMovedRemovedAndRestoredAtItsPlace)
{
    notes.add(QStringLiteral("王浩"), {QDate(2026, 9, 1), QStringLiteral("当上了班长"), true});
    notes.add(QStringLiteral("王浩"), {QDate(2026, 9, 2), QStringLiteral("运动会跑了第二名"), false});
    notes.add(QStringLiteral("王浩"), {QDate(2026, 9, 3), QStringLiteral("帮同学修好了自行车"), false});
    notes.add(QStringLiteral("李娜"), {QDate(2026, 9, 4), QStringLiteral("合唱领唱"), false});

    notes.edit(QStringLiteral("王浩"), 1,
               {QDate(2026, 9, 20), QStringLiteral("运动会800米\n跑了第二名 "), true});
    EXPECT_EQ(notes.notesOf(QStringLiteral("王浩"))[1],
              (Note{QDate(2026, 9, 20), QStringLiteral("运动会800米 跑了第二名"), true}));
    notes.edit(QStringLiteral("王浩"), 1, {QDate(), QStringLiteral("运动会800米跑了第二名"), false});
    EXPECT_THROW(notes.edit(QStringLiteral("王浩"), 1, {QDate(), QStringLiteral(" "), false}), VelmoraError);

    // A note typed for the wrong student goes to the right one, 亮点 and date with it.
    notes.move(QStringLiteral("王浩"), 0, QStringLiteral("李娜"));
    notes.move(QStringLiteral("王浩"), 0, QStringLiteral("赵敏")); // a student without notes yet
    EXPECT_EQ(TestSupport::readFile(notes.path()),
              gbk(QStringLiteral("[王浩]\r\n2026-09-03 帮同学修好了自行车\r\n"
                                 "[李娜]\r\n2026-09-04 合唱领唱\r\n2026-09-01 ★ 当上了班长\r\n"
                                 "[赵敏]\r\n运动会800米跑了第二名\r\n")));
    EXPECT_EQ(notes.highlightsByName().value(QStringLiteral("李娜")),
              QStringList{QStringLiteral("当上了班长")});
    EXPECT_TRUE(notes.highlightsByName().value(QStringLiteral("王浩")).isEmpty());

    // The undo of a deletion puts the note back where it stood.
    const Note deleted = notes.notesOf(QStringLiteral("李娜"))[0];
    notes.remove(QStringLiteral("李娜"), 0);
    notes.restore(QStringLiteral("李娜"), 0, deleted);
    EXPECT_EQ(notes.notesOf(QStringLiteral("李娜")).value(0), deleted);
    notes.remove(QStringLiteral("王浩"), 0);
    EXPECT_FALSE(TestSupport::fromGbk(TestSupport::readFile(notes.path())).contains(QStringLiteral("王浩")));
    notes.restore(QStringLiteral("王浩"), 5,
                  {QDate(2026, 9, 3), QStringLiteral("帮同学修好了自行车"), false});
    EXPECT_EQ(notes.countsByName(),
              (QHash<QString, int>{
                  {QStringLiteral("李娜"), 2}, {QStringLiteral("赵敏"), 1}, {QStringLiteral("王浩"), 1}}));
}

TEST_F(StudentNotesTest, aCorrectionOfANoteThatIsNoLongerThereChangesNothing)
{
    notes.add(QStringLiteral("张三"), {QDate(2026, 9, 1), QStringLiteral("班长"), false});
    const QByteArray before = TestSupport::readFile(notes.path());
    EXPECT_THROW(notes.edit(QStringLiteral("张三"), 1, {QDate(), QStringLiteral("新的"), false}),
                 VelmoraError);
    EXPECT_THROW(notes.move(QStringLiteral("张三"), 1, QStringLiteral("李四")), VelmoraError);
    EXPECT_THROW(notes.move(QStringLiteral("李四"), 0, QStringLiteral("张三")), VelmoraError);
    EXPECT_THROW(notes.remove(QStringLiteral("张三"), -1), VelmoraError);
    EXPECT_THROW(notes.move(QStringLiteral("张三"), 0, QString()), VelmoraError);
    notes.move(QStringLiteral("张三"), 0, QStringLiteral("张三"));
    EXPECT_EQ(TestSupport::readFile(notes.path()), before);

    // A file from an editor is left as it is by a change that changes nothing.
    const QByteArray edited = QStringLiteral("[张三]\n班长\n").toUtf8();
    TestSupport::writeFile(notes.path(), edited);
    notes.setHighlight(QStringLiteral("张三"), 0, false);
    rename(notes, {{QStringLiteral("李四"), QStringLiteral("李小四")}});
    EXPECT_EQ(TestSupport::readFile(notes.path()), edited);
}

// Which reading a notes file gets, written by Velmora or saved by an editor; `fresh` reads it as the
// next session does, without this session's memory of what it wrote.
TEST_F(StudentNotesTest, aFileVelmoraWroteReadsBackAsWrittenAndAnEditorsUtf8AsUtf8)
{
    const struct
    {
        const char* what;
        QString name;
        QString text;
    } written[] = {
        // GB18030 bytes that are valid UTF-8, reading "2-綾gb18" there.
        {"the fuzz case", QStringLiteral("tm"), QStringLiteral("2-铳梘b18")},
        {"GB18030 of the UTF-8 of 张三 and 班长", QStringLiteral("寮犱笁"), QStringLiteral("鐝\uE162暱")},
        {"a teacher's note", QStringLiteral("王浩"), QStringLiteral("你当上了数学课代表，作业收发及时")},
        {"a rare name", QStringLiteral("王𠀾"), QStringLiteral("合唱领唱")},
    };
    for (const auto& [what, name, text] : written) {
        SCOPED_TRACE(what);
        QFile::remove(notes.path());
        const StudentNotes copy = notes; // the panel's and the window's copies share what was written
        copy.add(name, {QDate(2026, 10, 20), text, false});
        EXPECT_EQ(notes.notesOf(name), (QList<Note>{{QDate(2026, 10, 20), text, false}}));
        EXPECT_TRUE(notes.read().problem.isEmpty());
    }
    EXPECT_EQ(QString::fromUtf8(gbk(QStringLiteral("2-铳梘b18"))), QStringLiteral("2-\uF957gb18")); // 綾

    const auto fresh = [this] { return StudentNotes(notes.path()); };
    const auto firstNote = [&](const QByteArray& bytes) {
        TestSupport::writeFile(notes.path(), bytes);
        const StudentNotes::Reading reading = fresh().read();
        EXPECT_TRUE(reading.problem.isEmpty()) << reading.problem.toStdString();
        return reading.book.isEmpty()
                   ? std::pair<QString, QString>()
                   : std::pair(reading.book[0].first, reading.book[0].second.value(0).text);
    };
    // The next session: Velmora's own form stays GB18030 where its UTF-8 reading is no everyday Chinese.
    EXPECT_EQ(firstNote(gbk(QStringLiteral("[tm]\r\n2026-10-20 2-铳梘b18\r\n"))),
              std::pair(QStringLiteral("tm"), QStringLiteral("2-铳梘b18")));
    EXPECT_EQ(firstNote(gbk(QStringLiteral("[王浩]\r\n2026-10-20 ★ 班长\r\n"))),
              std::pair(QStringLiteral("王浩"), QStringLiteral("班长")));
    // Files saved as UTF-8 by an editor: a star, LF line ends, and short ones that are our form as GB18030.
    const QString star = QStringLiteral("[张三]\r\n2026-10-20 ★ 运动会800米跑了第二名\r\n");
    const QString editorCases[] = {
        star,
        QStringLiteral("[张三]\r\n班长\r\n"),
        QStringLiteral("[李娜]\r\n2026-09-03 合唱领唱\r\n"),
        QStringLiteral("[张三]\n2026-10-20 班长\n"),
    };
    for (const QString& text : editorCases) {
        SCOPED_TRACE(text.toStdString());
        const NotesFormat::Book expected = NotesFormat::parse(text);
        for (const QByteArray& bytes : {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), gbk(text),
                                        TestSupport::utf16(text, QSysInfo::LittleEndian)}) {
            TestSupport::writeFile(notes.path(), bytes);
            EXPECT_EQ(fresh().read().book, expected);
        }
    }
    // The bytes of "[张三]\r\n班长\r\n" are valid GB18030 and our form too: their reading there is the case
    // above that only this session's memory keeps apart.
    EXPECT_EQ(gbk(QStringLiteral("[寮犱笁]\r\n鐝\uE162暱\r\n")),
              QStringLiteral("[张三]\r\n班长\r\n").toUtf8());
}

// Real notes, one student and one note a file, as a teacher saves them from an editor in UTF-8 (with
// Windows' and Linux's line ends) and as Velmora writes them: each reads as written.
TEST_F(StudentNotesTest, everyOrdinaryNoteReadsRightInUtf8AndInGb18030)
{
    const QStringList names =
        QStringLiteral("张三 李娜 王浩 赵敏 刘洋 陈晨 杨帆 黄磊 周杰 王小明 李晓红 张子涵 "
                       "刘一诺 陈思远 杨梓涵 黄雨萱 周浩然 吴欣怡 欧阳娜娜 Tom")
            .split(u' ');
    const QStringList texts =
        QStringLiteral("班长 合唱领唱 乐于助人 劳动积极 文明礼貌 主动打扫教室 期中考试进步很大 "
                       "作文被选为范文 值日认真负责 运动会800米跑了第二名 拾金不昧，受到表扬 "
                       "你当上了数学课代表，作业收发及时 上课走神，需要提醒 英语演讲比赛获得一等奖")
            .split(u' ');
    int files = 0;
    for (const QString& name : names) {
        for (const QString& text : texts) {
            for (const QString& line : {QStringLiteral("2026-10-20 ") + text, text}) {
                const QString file = u'[' + name + QStringLiteral("]\r\n") + line + QStringLiteral("\r\n");
                const NotesFormat::Book expected = NotesFormat::parse(file);
                for (const QByteArray& bytes :
                     {file.toUtf8(),
                      QString(file).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8(),
                      gbk(file)}) {
                    TestSupport::writeFile(notes.path(), bytes);
                    const StudentNotes::Reading reading = StudentNotes(notes.path()).read();
                    ASSERT_EQ(reading.book, expected) << file.toStdString();
                    ASSERT_TRUE(reading.problem.isEmpty());
                    ++files;
                }
            }
        }
    }
    EXPECT_EQ(files, 20 * 14 * 2 * 3);
}

// A file of GBK lines and UTF-8 lines (an editor added notes in UTF-8): each line is read in its own
// encoding, so no student's notes show under another's name; the file is named and never rewritten.
TEST_F(StudentNotesTest, aFileMixingGbkAndUtf8IsReadLineByLineNamedAndNeverRewritten)
{
    const QByteArray mixed = gbk(QStringLiteral("[张三]\r\n2026-09-15 ★ 当上了数学课代表\r\n")) +
                             QStringLiteral("[王小明]\r\n2026-10-20 运动会跑了第二名\r\n").toUtf8();
    TestSupport::writeFile(notes.path(), mixed);
    const StudentNotes::Reading reading = notes.read();
    EXPECT_TRUE(reading.problem.contains(QStringLiteral("含有无法识别的字符")))
        << reading.problem.toStdString();
    EXPECT_TRUE(reading.problem.contains(QDir::toNativeSeparators(notes.path())));
    EXPECT_EQ(reading.notesOf(QStringLiteral("王小明")),
              (QList<Note>{{QDate(2026, 10, 20), QStringLiteral("运动会跑了第二名"), false}}));
    EXPECT_EQ(reading.notesOf(QStringLiteral("张三")).size(), 1);
    EXPECT_EQ(notes.read().contentsKey, reading.contentsKey);

    EXPECT_THROW(notes.add(QStringLiteral("张三"), {QDate(), QStringLiteral("新的一条"), false}),
                 VelmoraError);
    EXPECT_THROW(notes.remove(QStringLiteral("张三"), 0), VelmoraError);
    EXPECT_THROW(notes.move(QStringLiteral("张三"), 0, QStringLiteral("王小明")), VelmoraError);
    EXPECT_THROW(notes.renamedBytes({{QStringLiteral("张三"), QStringLiteral("张叁")}}), VelmoraError);
    EXPECT_EQ(TestSupport::readFile(notes.path()), mixed);

    // Repaired in an editor, it is another file state and clean again.
    TestSupport::writeFile(notes.path(), gbk(QStringLiteral("[张三]\r\n班长\r\n")));
    EXPECT_TRUE(notes.read().problem.isEmpty());
    EXPECT_NE(notes.read().contentsKey, reading.contentsKey);
}

TEST(CompositionSettingsTest, stageAndLengthTargetsLiveInTheirOwnSection)
{
    QTemporaryDir dir;
    const RecordFile record = RecordFile::inDirectory(dir.path());
    const CompositionSettings settings(record);
    // A record file of an earlier version: the libraries beside it were written for 初中.
    EXPECT_EQ(settings.stage(), SchoolStage::Junior);
    EXPECT_EQ(settings.lengthTarget(SchoolStage::Senior), (LengthRange{170, 250}));

    settings.setStage(SchoolStage::LowerPrimary);
    settings.setLengthTarget(SchoolStage::LowerPrimary, {60, 110});
    EXPECT_THROW(settings.setLengthTarget(SchoolStage::Senior, {200, 150}), VelmoraError);
    EXPECT_EQ(settings.stage(), SchoolStage::LowerPrimary);
    EXPECT_EQ(settings.lengthTarget(SchoolStage::LowerPrimary), (LengthRange{60, 110}));
    EXPECT_EQ(settings.lengthTarget(SchoolStage::UpperPrimary), (LengthRange{120, 180}));
    EXPECT_EQ(record.read(u"pysz", u"xueduan"), QStringLiteral("xiaoxuedi"));

    record.write(u"pysz", u"zishu.gaozhong", u"很长");
    EXPECT_EQ(settings.lengthTarget(SchoolStage::Senior), (LengthRange{170, 250}));
    EXPECT_EQ(CompositionSettings::libraryDirectory(dir.path(), SchoolStage::UpperPrimary),
              QDir(dir.path()).filePath(QStringLiteral("xiaoxue")));
    EXPECT_EQ(CompositionSettings::libraryDirectory(dir.path(), SchoolStage::Junior), dir.path());
}

} // namespace
