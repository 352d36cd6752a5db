/*
 * Checks LibraryCheck on libraries written into a temporary directory through CommentLibraries.
 * movedSinceLastCheck is called on the same RecordFile before and after each edit, so the record
 * carries what one call saw into the next call. shortfall is checked on a full set of libraries
 * with two of them cut short. Every file write is followed by loadAll before the check is made.
 */
#include "engine/LibraryCheck.h"

#include "store/library/CommentLibraries.h"
#include "store/record/RecordFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives count lines that all differ, so a deletion or insertion shifts visible text; numbered(3)
// is 印象0。, 印象1。, 印象2。.
QStringList numbered(int count)
{
    QStringList sentences;
    for (int i = 0; i < count; ++i)
        sentences.append(QStringLiteral("印象%1。").arg(i));
    return sentences;
}

} // namespace

// Deleting or inserting a line inside the drawn part moves every later sentence into another band.
TEST(LibraryCheck, reportsOnceALibraryWhoseDrawnLinesMovedAndLetsSafeEditsPass)
{
    // Both lambdas take the list by value and return the edited copy through the comma operator,
    // so start stays the same for every case.
    const auto drop = [](QStringList s, int at) { return s.removeAt(at), s; };
    const auto insert = [](QStringList s, int at) { return s.insert(at, QStringLiteral("新句子。")), s; };
    const QStringList start = numbered(120);
    const struct
    {
        const char* what;
        QStringList before;
        QStringList edited;
        // Whether the second check must name the library 印象; the cut to 99 lines and the edits at
        // indexes 110 and 120 are expected to fall outside what is compared.
        bool moved;
    } cases[] = {
        {"a line deleted in the drawn part", start, drop(start, 5), true},
        {"a line inserted in the drawn part", start, insert(start, 50), true},
        {"a line reworded in place", start, QStringList(start).replaceInStrings(u"印象5。", u"改写的句子。"),
         false},
        {"a line added at the end", start, insert(start, 120), false},
        {"a line deleted after the drawn part", start, drop(start, 110), false},
        {"cut short of its bands (reported as too short instead)", start, start.mid(0, 99), false},
        {"a short library filled up", start.mid(0, 30), start, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory for each case, so neither the library nor the record of one case
        // reaches the next.
        QTemporaryDir dir;
        const RecordFile record(dir.filePath(LibraryCheck::kNoteFileName));
        CommentLibraries libraries(dir.path());
        const QString yinx = libraries.filePath(Category::Impression);
        TestSupport::writeFile(yinx, LibraryFormat::serialize(c.before));
        libraries.loadAll();
        // The record holds no earlier state on the first call, so even an unedited library is not
        // reported.
        EXPECT_TRUE(LibraryCheck::movedSinceLastCheck(libraries, record).isEmpty()) << "first start";

        TestSupport::writeFile(yinx, LibraryFormat::serialize(c.edited));
        libraries.loadAll();
        EXPECT_EQ(LibraryCheck::movedSinceLastCheck(libraries, record),
                  c.moved ? QStringList{QStringLiteral("印象")} : QStringList());
        // No edit has happened since the reporting call, so an empty result shows that call stored
        // the new state.
        EXPECT_TRUE(LibraryCheck::movedSinceLastCheck(libraries, record).isEmpty()) << "reported once";
    }
}

TEST(LibraryCheck, namesEveryShortLibraryWithItsLinesAndWhatCompositionNeeds)
{
    QTemporaryDir dir;
    CommentLibraries libraries(dir.path());
    for (const Category category : kAllCategories) {
        TestSupport::writeFile(
            libraries.filePath(category),
            TestSupport::numberedLibrary(QStringLiteral("句"), categoryInfo(category).requiredCount));
    }
    TestSupport::writeFile(libraries.filePath(Category::Speaking),
                           TestSupport::numberedLibrary(QStringLiteral("句"), 78));
    // An empty file counts as a library of 0 lines and is named like a short one; libraries at
    // their requiredCount are left out of the text.
    TestSupport::writeFile(libraries.filePath(Category::Duty), QByteArray());
    libraries.loadAll();
    EXPECT_EQ(
        LibraryCheck::shortfall(libraries),
        QStringLiteral("评语库“发言”（文件 faya.dat）只有 78 行，自动生成需要至少 100 行。\n"
                       "评语库“工作”（文件 gong.dat）只有 0 行，自动生成需要至少 40 行。\n"
                       "请在文件末尾补足句子（每行一句），补足之前无法自动生成评语；常规模式不受影响。"));
    TestSupport::writeFile(libraries.filePath(Category::Speaking),
                           TestSupport::numberedLibrary(QStringLiteral("句"), 100));
    TestSupport::writeFile(libraries.filePath(Category::Duty),
                           TestSupport::numberedLibrary(QStringLiteral("句"), 40));
    libraries.loadAll();
    EXPECT_EQ(LibraryCheck::shortfall(libraries), QString());
}
