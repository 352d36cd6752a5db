/*
 * Checks that PendingWrites::finish replays a journal left in a class folder only when the journal
 * is whole and names files inside that folder, and that it removes the journal in every case. The
 * local helper builds journal bytes: a header line, then for each file its name, its size in bytes
 * and its contents on lines of their own, then an END line. Each case gets a fresh temporary
 * parent holding a "class" subfolder with an old record, so paths that escape the folder can be
 * looked for beside it.
 */
#include "store/folder/PendingWrites.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// For {{"a", "xy"}} this gives "VELMORA-PENDING 1\na\n2\nxy\nEND\n"; with whole false the END line
// is left off, which is how the cut-short case is made.
QByteArray journal(const QList<std::pair<QByteArray, QByteArray>>& files, bool whole = true)
{
    QByteArray bytes = "VELMORA-PENDING 1\n";
    for (const auto& [name, contents] : files)
        bytes += name + '\n' + QByteArray::number(contents.size()) + '\n' + contents + '\n';
    return whole ? bytes + "END\n" : bytes;
}

} // namespace

// What the next start does with a journal it finds: a whole one of ours is finished; anything else
// changes no file, and nothing outside the class folder is ever written.
TEST(PendingWrites, theNextStartFinishesOnlyAWholeJournalOfTheClassFolder)
{
    struct Case
    {
        const char* what;
        QByteArray journal;
        bool replayed;
    };
    // The outside-the-folder case puts a valid dezod.ini entry first, yet its record must stay
    // old. A single bad entry therefore refuses the whole journal, not just that entry.
    const Case cases[] = {
        {"whole", journal({{"dezod.ini", "new record"}, {"archive/czjl-1.txt", "notes"}}), true},
        {"cut short", journal({{"dezod.ini", "new record"}}, false), false},
        {"a size beyond its end", QByteArray("VELMORA-PENDING 1\ndezod.ini\n999\nx\nEND\n"), false},
        {"a file outside the folder", journal({{"dezod.ini", "new record"}, {"../outside.txt", "x"}}), false},
        {"an absolute path", journal({{"/tmp/velmora-pending-absolute.txt", "x"}}), false},
        {"not ours", QByteArray("something else\nEND\n"), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QTemporaryDir parent;
        const QString folder = QDir(parent.path()).filePath(QStringLiteral("class"));
        QDir().mkpath(folder);
        TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("dezod.ini")), "old record");
        TestSupport::writeFile(QDir(folder).filePath(PendingWrites::kFileName), test.journal);

        // finish returns true whenever a journal was found, even one it refused; the next line
        // shows that any such journal is gone afterwards.
        EXPECT_TRUE(PendingWrites::finish(folder));
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(PendingWrites::kFileName)));
        EXPECT_EQ(TestSupport::readFile(QDir(folder).filePath(QStringLiteral("dezod.ini"))),
                  test.replayed ? QByteArray("new record") : QByteArray("old record"));
        // Both escaping targets are checked in every case, so a partial replay of a refused
        // journal would also be caught.
        EXPECT_FALSE(QFileInfo::exists(QDir(parent.path()).filePath(QStringLiteral("outside.txt"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/velmora-pending-absolute.txt")));
        if (test.replayed) {
            EXPECT_EQ(TestSupport::readFile(QDir(folder).filePath(QStringLiteral("archive/czjl-1.txt"))),
                      "notes");
        }
    }
    // A folder with no journal file is the only case here where finish returns false.
    QTemporaryDir empty;
    EXPECT_FALSE(PendingWrites::finish(empty.path())) << "no journal, nothing to do";
}
