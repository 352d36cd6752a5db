/*
 * Checks the window that shows finished terms. The fixture writes this term's record, two archived
 * term files and one notes file into the archive folder, then starts and shows the main window.
 * Each test opens the archive window through the label under the comment editor. The first test
 * walks through terms and students and compares what is shown. The second outputs a term from its
 * own window. Both tests snapshot every archive file, and the second also the record, before and
 * after, so reading or outputting a term must write nothing.
 */
#include "support/TestSupport.h"
#include "support/WindowFixture.h"

#include "output/OutputFormat.h"
#include "ui/common/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using TestSupport::gbk;
using TestSupport::readFile;

// This term's class beside two finished terms: the newer archived with its notes, the older before
// notes went with a term. Each term has a signature of its own.
class ArchiveWindowTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // This term's record names its own teacher, so a signature of 王老师 or 赵老师 seen later can
        // only have come from an archive.
        writeRecord(
            QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：这学期。\r\n李四=李四：这学期。\r\n"
                           "[setup]\r\nteacher=李老师\r\n"));
        // Only 张三 has a number and a sex in this term, so his heading carries them and 李四's is his
        // bare name.
        writeArchive(QStringLiteral("dezod-20261213-160509.ini"),
                     QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：上学期很努力。\r\n"
                                    "李四=李四：上学期进步大。\r\n[xh]\r\n张三=01\r\n[xb]\r\n张三=男\r\n"
                                    "[setup]\r\nteacher=王老师\r\n"));
        // The notes file carries the same stamp as the December record archive. The tests expect
        // these notes with that term and none with the July term, which has no notes file of its
        // own.
        writeArchive(
            QStringLiteral("czjl-20261213-160509.txt"),
            QStringLiteral("[张三]\r\n2026-10-20 ★ 运动会800米第二名\r\n2026-11-02 当上了纪律委员\r\n"));
        writeArchive(QStringLiteral("dezod-20260705-080000.ini"),
                     QStringLiteral("[md]\r\nmd=张三\r\n[py]\r\n张三=张三：初一下学期。\r\n"
                                    "[setup]\r\nteacher=赵老师\r\n"));
        // Shown, so that the line below the editor has the width the window gives it.
        start().show();
    }

    void writeArchive(const QString& name, const QString& text)
    {
        // mkpath succeeds whether or not the folder already exists, so every call of writeArchive
        // can make it.
        QDir(programDir()).mkpath(QStringLiteral("archive"));
        // The text goes to disk as GBK bytes, the encoding the record files are read in.
        TestSupport::writeFile(filePath(QStringLiteral("archive/") + name), gbk(text));
    }
    // Every file of the archive folder with its bytes.
    QList<std::pair<QString, QByteArray>> archiveFiles() const
    {
        // Names are paired with their bytes, so two snapshots compare equal only when the same
        // files hold the same contents: a file added, removed or rewritten makes them differ.
        QList<std::pair<QString, QByteArray>> files;
        const QDir archive(filePath(QStringLiteral("archive")));
        for (const QString& name : archive.entryList(QDir::Files))
            files.append({name, readFile(archive.filePath(name))});
        return files;
    }

    // "上学期" below the comment editor.
    QDialog* openArchive()
    {
        auto* link = find<QLabel>(QStringLiteral("lblLastTerm"));
        // The click lands 6 pixels in from the left edge at mid-height, so it hits the start of
        // the link text whatever width the layout gives the label.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(6, link->height() / 2));
        auto* archive = find<QDialog>(QStringLiteral("ArchiveWindow"));
        EXPECT_TRUE(archive->isVisible());
        return archive;
    }
    template <typename T> T* in(QWidget* window, const char* name)
    {
        // findChild searches the whole tree below the window, so controls inside nested layouts
        // and group boxes are found too. A missing name is reported, and the caller gets null.
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << "no control named " << name;
        return widget;
    }
    // The student's heading, comment and notes as the archive window shows them.
    QStringList shown(QDialog* archive)
    {
        // The result is heading, comment, then one entry per row of the notes list. A student
        // without notes gives three entries, the last being the list's placeholder row.
        return QStringList{in<QLabel>(archive, "lblArchiveStudent")->text(),
                           in<QPlainTextEdit>(archive, "edtArchiveComment")->toPlainText()} +
               rowTexts(in<QListWidget>(archive, "lstArchiveNotes"));
    }
    QDialog* outputWindowOf(QDialog* archive)
    {
        // The output window is looked up among the archive window's children, so the later count
        // can tell whether a second term made a second window.
        QTest::mouseClick(in<QPushButton>(archive, "btnArchiveOutput"), Qt::LeftButton);
        auto* output = archive->findChild<QDialog*>(QStringLiteral("TermOutputWindow"));
        EXPECT_NE(output, nullptr);
        EXPECT_TRUE(output->isVisible());
        return output;
    }
};

TEST_F(ArchiveWindowTest, aChosenTermShowsEachStudentsCommentWithTheNotesOfThatTerm)
{
    // Taken before the window opens, so the final comparison covers everything the archive window
    // does.
    const auto before = archiveFiles();
    QDialog* archive = openArchive();
    auto* terms = in<QComboBox>(archive, "cmbArchive");
    // The newest archive is chosen first, its stamp shown as a date and time.
    EXPECT_EQ(terms->currentText(), QStringLiteral("2026年12月13日 16:05 存档"));
    EXPECT_TRUE(in<QPlainTextEdit>(archive, "edtArchiveComment")->isReadOnly());
    // The notes' dates are shown as 2026年10月20日 and 2026年11月2日, with the ★ kept after the date.
    EXPECT_EQ(shown(archive),
              QStringList({QStringLiteral("张三　学号 01　男"), QStringLiteral("张三：上学期很努力。"),
                           QStringLiteral("2026年10月20日 ★ 运动会800米第二名"),
                           QStringLiteral("2026年11月2日 当上了纪律委员")}));

    // Row 1 is 李四: no number or sex in this archive and no notes section, so the list shows only
    // its placeholder row.
    clickRow(in<QListWidget>(archive, "lstArchiveStudents"), 1);
    EXPECT_EQ(shown(archive), QStringList({QStringLiteral("李四"), QStringLiteral("李四：上学期进步大。"),
                                           QStringLiteral("（没有记录）")}));

    // The older term was archived before its notes went with it.
    QTest::keyClick(terms, Qt::Key_Down);
    // Down moves to the older July archive, whose roster holds 张三 alone.
    EXPECT_EQ(terms->currentText(), QStringLiteral("2026年7月5日 08:00 存档"));
    EXPECT_EQ(rowTexts(in<QListWidget>(archive, "lstArchiveStudents")), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(shown(archive), QStringList({QStringLiteral("张三"), QStringLiteral("张三：初一下学期。"),
                                           QStringLiteral("（没有记录）")}));
    EXPECT_EQ(archiveFiles(), before);
}

TEST_F(ArchiveWindowTest, anArchivedTermIsOutputAgainAsItWasWithoutWritingIntoTheArchive)
{
    const auto before = archiveFiles();
    const QByteArray record = readFile(recordPath());
    QDialog* archive = openArchive();
    QDialog* output = outputWindowOf(archive);
    // The title names the term by its archive date.
    EXPECT_EQ(output->windowTitle(), QStringLiteral("输出评语 — 2026年12月13日存档的学期"));
    EXPECT_EQ(rowTexts(in<QListWidget>(output, "suiListBox1")),
              QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
    // The signature is the archived term's teacher and the date is the archive's stamp, not
    // today's.
    EXPECT_EQ(in<QLineEdit>(output, "suiEdit1")->text(), QStringLiteral("王老师"));
    EXPECT_EQ(in<QLineEdit>(output, "suiEdit2")->text(), QStringLiteral("2026年12月13日"));
    // Its layout dialog would store into the archive.
    EXPECT_FALSE(in<QPushButton>(output, "btn5")->isVisible());

    // A signature typed here goes out with this output and is stored nowhere.
    auto* signature = in<QLineEdit>(output, "suiEdit1");
    signature->setFocus();
    // Ctrl+A selects the whole signature so the committed text replaces it. Return then confirms
    // the box.
    QTest::keyClick(signature, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("王芳"));
    QApplication::sendEvent(signature, &typed);
    QTest::keyClick(signature, Qt::Key_Return);

    QTest::mouseClick(in<QPushButton>(output, "btn1"), Qt::LeftButton);
    const QString written = filePath(QStringLiteral("上学期评语.txt"));
    // The file dialog's answer is set before btn2 is pressed: it returns this path with the
    // plain-text filter.
    Dialogs::setNextFileAnswer(written, OutputFormats::filters().at(static_cast<int>(OutputFormat::Text)));
    QTest::mouseClick(in<QPushButton>(output, "btn2"), Qt::LeftButton);
    // The first three bytes of the written file are left out of the comparison. The student number
    // 01 comes from the archive's xh section, and the signature is the one typed above.
    EXPECT_EQ(
        QString::fromUtf8(readFile(written).mid(3)),
        QStringLiteral(
            "01 张三：上学期很努力。\r\n\r\n李四：上学期进步大。\r\n\r\n班主任：王芳\r\n2026年12月13日\r\n"));

    output->hide();
    // The typed signature went into neither the archive folder nor the record: both match their
    // snapshots byte for byte.
    EXPECT_EQ(archiveFiles(), before);
    EXPECT_EQ(readFile(recordPath()), record);

    // Another term gets a window of its own.
    QTest::keyClick(in<QComboBox>(archive, "cmbArchive"), Qt::Key_Down);
    output = outputWindowOf(archive);
    EXPECT_EQ(output->windowTitle(), QStringLiteral("输出评语 — 2026年7月5日存档的学期"));
    EXPECT_EQ(in<QLineEdit>(output, "suiEdit1")->text(), QStringLiteral("赵老师"));
    // After outputting two terms, the archive window still has exactly one output window among its
    // children.
    EXPECT_EQ(archive->findChildren<QDialog*>(QStringLiteral("TermOutputWindow")).size(), 1);
}
