/*
 * Tests the comment composer against generated libraries whose sentences carry their own position,
 * so every comment can be parsed back into the category and library position of each draw. The
 * fixture writes one library per category into a temporary directory, with the record file beside
 * it. The helpers build a plan of bands for each student, and the tests compare those plans with
 * what compose and run produce. run is checked end to end: its file must match a
 * sentence-by-sentence reference, it must report progress and back up the old file, and every
 * failure must leave the file byte-identical. Other cases cover seeds, deck exhaustion,
 * uniformity, set membership and sentences used last term.
 */
#include "engine/Composer.h"
#include "engine/ClassFolder.h"

#include "engine/BandDecks.h"

#include "store/VelmoraError.h"
#include "store/folder/TermArchive.h"
#include "store/library/CommentLibraries.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

using TestSupport::gbk;

namespace {

// An inclusive range of library positions, with both ends drawable; {25, 99} covers 75 sentences.
struct Positions
{
    int first;
    int last;
};

// The band every category draws from, in plan order; no band means no sentence of that category.
using Plan = std::array<std::optional<Positions>, kCategoryCount>;

// The bands for a student in no set, in plan order. The sixth entry (Duty, which the cadre cases
// fill) is empty, so such a student gets seven sentences.
const Plan kStudentInNoSet = {Positions{50, 99}, Positions{25, 99}, Positions{40, 99}, Positions{45, 99},
                              Positions{30, 99}, std::nullopt,      Positions{60, 99}, Positions{60, 99}};

// Starts from the no-set plan and overwrites only the named categories. Pairs are applied in list
// order, so a later pair for the same category wins.
Plan planWith(std::initializer_list<std::pair<Category, Positions>> changed)
{
    Plan plan = kStudentInNoSet;
    for (const auto& [category, band] : changed)
        plan[static_cast<std::size_t>(indexOf(category))] = band;
    return plan;
}

// A good impression or top grades: the rules kept are praised from the stronger part of their bands.
Plan strongPlanWith(std::initializer_list<std::pair<Category, Positions>> changed)
{
    // The three stronger bands are set after the changes, so they override any change passed for
    // those categories. Each is the first 25 positions of its default band; for example,
    // Discipline 25..99 becomes 25..49.
    Plan plan = planWith(changed);
    plan[static_cast<std::size_t>(indexOf(Category::Discipline))] = Positions{25, 49};
    plan[static_cast<std::size_t>(indexOf(Category::Classroom))] = Positions{40, 64};
    plan[static_cast<std::size_t>(indexOf(Category::Homework))] = Positions{30, 54};
    return plan;
}

// One expected student. The name is both the roster entry and the set member, sets holds the xs
// keys that list it, and plan holds the bands the composer must draw from.
struct MembershipCase
{
    QString name;
    QList<int> sets;
    Plan plan;
};

// Kept in a function-local static so the returned reference stays valid. Cases in two opposite
// sets (1 and 2, 8 and 9) expect the same plan as the favourable set alone.
const QList<MembershipCase>& membershipCases()
{
    static const QList<MembershipCase> cases = {
        {QStringLiteral("普通"), {}, kStudentInNoSet},
        {QStringLiteral("好印象"), {1}, strongPlanWith({{Category::Impression, {0, 24}}})},
        {QStringLiteral("差印象"), {2}, planWith({{Category::Impression, {25, 49}}})},
        {QStringLiteral("好差印象"), {1, 2}, strongPlanWith({{Category::Impression, {0, 24}}})},
        {QStringLiteral("违校纪"), {3}, planWith({{Category::Discipline, {0, 24}}})},
        {QStringLiteral("违课纪"), {6}, planWith({{Category::Classroom, {0, 39}}})},
        {QStringLiteral("爱发言"), {4}, planWith({{Category::Speaking, {0, 44}}})},
        {QStringLiteral("作业马虎"), {5}, planWith({{Category::Homework, {0, 29}}})},
        {QStringLiteral("班干部"), {7}, planWith({{Category::Duty, {0, 39}}})},
        {QStringLiteral("优等生"),
         {8},
         strongPlanWith({{Category::Grades, {0, 34}}, {Category::Expectation, {0, 34}}})},
        {QStringLiteral("后进生"),
         {9},
         planWith({{Category::Grades, {35, 59}}, {Category::Expectation, {35, 59}}})},
        {QStringLiteral("优差生"),
         {8, 9},
         strongPlanWith({{Category::Grades, {0, 34}}, {Category::Expectation, {0, 34}}})},
    };
    return cases;
}

// The xs values that put every case's student into its sets.
QList<IniDocument::Entry> setsOf(const QList<MembershipCase>& cases)
{
    // Writes an entry for every set number from 1 to kSetCount, including sets that no case names.
    QList<IniDocument::Entry> sets;
    for (int set = 1; set <= StudentSets::kSetCount; ++set) {
        QStringList members;
        for (const MembershipCase& c : cases) {
            if (c.sets.contains(set))
                members.append(c.name);
        }
        sets.append({QString::number(set), NameList::joinSet(members)});
    }
    return sets;
}

struct DrawnSentence
{
    Category category;
    int position;
};

struct ParsedComment
{
    QString prefixName;
    QList<DrawnSentence> sentences;
};

// Reads a comment made of numbered sentences ("张三：印象37。纪律80。…") back into its draws.
ParsedComment parseComment(const QString& comment)
{
    // Each sentence is a run of non-digits, then its position, then a full stop. The lazy \D+?
    // stops at the first digit, so "印象37。" yields the caption "印象" and 37.
    static const QRegularExpression sentencePattern(QStringLiteral("(\\D+?)(\\d+)。"));
    const qsizetype colon = comment.indexOf(u'：');
    EXPECT_GE(colon, 0) << comment.toStdString();
    ParsedComment parsed{comment.first(colon), {}};
    // Holds the end of the previous match. Each match must start exactly there, so any stray text
    // before or between sentences is reported.
    qsizetype consumed = colon + 1;
    for (const QRegularExpressionMatch& match : sentencePattern.globalMatch(comment, consumed)) {
        EXPECT_EQ(match.capturedStart(), consumed) << "stray text in " << comment.toStdString();
        // Maps the caption back to a category through each category's tab caption. An unknown
        // caption is reported and its sentence dropped, and matching carries on.
        const auto category = std::find_if(kAllCategories.begin(), kAllCategories.end(), [&](Category c) {
            return categoryInfo(c).tabCaption == match.captured(1);
        });
        EXPECT_NE(category, kAllCategories.end()) << comment.toStdString();
        if (category != kAllCategories.end())
            parsed.sentences.append({*category, match.captured(2).toInt()});
        consumed = match.capturedEnd();
    }
    // Text after the last numbered sentence leaves consumed short of the length, so it fails here.
    EXPECT_EQ(consumed, comment.size()) << "stray text at the end of " << comment.toStdString();
    return parsed;
}

// Lists categories in sentence order with duplicates kept, so the result can be compared with a
// plan or with a doubled list.
QList<Category> categoriesOf(const ParsedComment& comment)
{
    QList<Category> categories;
    for (const DrawnSentence& sentence : comment.sentences)
        categories.append(sentence.category);
    return categories;
}

// Lists the categories that have a band, in kAllCategories order. Comparing this with categoriesOf
// checks both which sentences appear and their order.
QList<Category> categoriesIn(const Plan& plan)
{
    QList<Category> categories;
    for (const Category category : kAllCategories) {
        if (plan[static_cast<std::size_t>(indexOf(category))])
            categories.append(category);
    }
    return categories;
}

} // namespace

// Each test gets a fresh temporary directory holding all libraries and the record file. SetUp
// makes every library requiredCount + 20 lines long.
class ComposerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Longer than the bands, so a draw past a band's end would show.
        for (const Category category : kAllCategories)
            writeLibrary(category, categoryInfo(category).requiredCount + 20);
    }

    // Numbered sentences ("印象0。" …) so that the drawn position can be read from a comment.
    void writeLibrary(Category category, int count)
    {
        TestSupport::writeFile(QDir(dir.path()).filePath(categoryInfo(category).fileName),
                               TestSupport::numberedLibrary(categoryInfo(category).tabCaption, count));
    }

    CommentLibraries loadedLibraries() const
    {
        // loadAll returns the problems it found, and an empty list means every library loaded.
        CommentLibraries libraries(dir.path());
        EXPECT_TRUE(libraries.loadAll().isEmpty());
        return libraries;
    }

    // Reads a student's stored comment from the comment section of the record.
    QString comment(const QString& name) const { return record.read(RecordFile::kCommentSection, name); }
    // The backup folder lies inside the temporary directory. Tests check that it does not exist
    // whenever nothing was stored.
    QString backupDirectory() const { return dir.filePath(QStringLiteral("backup")); }

    // A class with an old comment, sets and settings, as a teacher's file looks before a run.
    void writeTypicalRecord()
    {
        // The text is GBK-encoded with CRLF line ends. One student is in set 1 and the other in
        // set 8, and the setup section lets tests check that sections other than the comments
        // survive.
        TestSupport::writeFile(record.path(),
                               gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n"
                                                  "[py]\r\n张三=张三：旧评语\r\n李四=李四：手改的评语\r\n"
                                                  "[xs]\r\n1=张三 \r\n8=李四 \r\n"
                                                  "[setup]\r\nteacher=王老师\r\n")));
    }

    // Runs expecting a failure whose message matches `message`, and checks that nothing was stored.
    void expectRunFailsStoringNothing(const QStringList& roster, const QString& message,
                                      const QString& backupDirectory)
    {
        // The raw bytes are kept so that the later comparison proves the file is byte-identical,
        // not just equivalent.
        const QByteArray before = TestSupport::readFile(record.path());
        const CommentLibraries libraries = loadedLibraries();
        try {
            // Any run that returns normally counts as a failure here.
            Composer(libraries, 1).run(roster, record, backupDirectory);
            ADD_FAILURE() << "the run reported success";
        } catch (const VelmoraError& error) {
            // The message is a regular expression searched anywhere in the error text, so callers
            // use ^ and $ to pin its ends.
            EXPECT_TRUE(QRegularExpression(message).match(error.message()).hasMatch())
                << error.message().toStdString();
        }
        // Checked outside the try, so it also runs when the run wrongly succeeded or the message
        // did not match.
        EXPECT_EQ(TestSupport::readFile(record.path()), before);
    }

    QTemporaryDir dir;
    // Built from dir.path(). This works because dir is declared first and therefore constructed
    // first.
    RecordFile record = RecordFile::inDirectory(dir.path());
};

TEST_F(ComposerTest, everyMembershipDrawsFromEveryBandOfItsPlanAndNothingElse)
{
    const QList<MembershipCase>& cases = membershipCases();
    // Writes the sets into the record and reads them back, so membership comes from the stored xs
    // values.
    record.write(RecordFile::kSetSection, setsOf(cases));
    const StudentSets sets = StudentSets::read(record.load());
    QStringList roster;
    for (const MembershipCase& c : cases)
        roster.append(c.name);

    // Enough rounds that each edge of every band is drawn; a fixed seed keeps the outcome fixed.
    const CommentLibraries libraries = loadedLibraries();
    Composer composer(libraries, 20240611);
    // Each student's minimum and maximum per category start at 1000 and -1, outside any position,
    // so the first draw sets both.
    QHash<QString, std::array<Positions, kCategoryCount>> drawnRange;
    for (const MembershipCase& c : cases)
        drawnRange[c.name].fill(Positions{1000, -1});
    // One composer serves every round, so its generator advances and each round draws afresh.
    for (int round = 0; round < 1500; ++round) {
        const QList<IniDocument::Entry> comments = composer.compose(roster, sets);
        ASSERT_EQ(comments.size(), cases.size());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const MembershipCase& c = cases[i];
            ASSERT_EQ(comments[i].first, c.name);
            const ParsedComment parsed = parseComment(comments[i].second);
            EXPECT_EQ(parsed.prefixName, c.name);
            // ASSERT stops at the first round whose categories differ from the plan, because the
            // range bookkeeping below assumes they match.
            ASSERT_EQ(categoriesOf(parsed), categoriesIn(c.plan)) << c.name.toStdString();
            for (const DrawnSentence& sentence : parsed.sentences) {
                Positions& range = drawnRange[c.name][static_cast<std::size_t>(indexOf(sentence.category))];
                range.first = std::min(range.first, sentence.position);
                range.last = std::max(range.last, sentence.position);
            }
        }
    }
    // Each band must be hit exactly at both ends. A smaller minimum or larger maximum means a draw
    // outside the band; a larger minimum or smaller maximum means an edge was never drawn.
    for (const MembershipCase& c : cases) {
        for (const Category category : kAllCategories) {
            const std::size_t index = static_cast<std::size_t>(indexOf(category));
            if (!c.plan[index])
                continue;
            EXPECT_EQ(drawnRange[c.name][index].first, c.plan[index]->first)
                << c.name.toStdString() << " " << categoryInfo(category).tabCaption.toStdString();
            EXPECT_EQ(drawnRange[c.name][index].last, c.plan[index]->last)
                << c.name.toStdString() << " " << categoryInfo(category).tabCaption.toStdString();
        }
    }
}

TEST(StudentSets, membershipIsByWholeNameIgnoringLatinCaseWithinTheFirstThousandNames)
{
    // kMaxNames - 1 generated names, so the first name added after them is name number kMaxNames
    // and the second falls past the limit.
    QStringList crowd;
    for (int i = 0; i < NameList::kMaxNames - 1; ++i)
        crowd.append(QStringLiteral("学生%1").arg(i));
    IniDocument record;
    // Set 1 has a trailing blank and an upper-case Latin name. "Tom" must match it, while prefixes
    // such as "To" must not.
    record.setValues(
        RecordFile::kSetSection,
        {
            {QStringLiteral("1"), QStringLiteral("TOM 张三 ")},
            {QStringLiteral("8"),
             NameList::joinSet(crowd + QStringList{QStringLiteral("李四"), QStringLiteral("王五")})},
        });
    const StudentSets sets = StudentSets::read(record);
    struct Case
    {
        StudentSets::Set set;
        QString name;
        bool member;
    };
    const Case cases[] = {
        {StudentSets::GoodImpression, QStringLiteral("Tom"), true},
        {StudentSets::GoodImpression, QStringLiteral("张三"), true},
        {StudentSets::GoodImpression, QStringLiteral("To"), false},
        {StudentSets::GoodImpression, QStringLiteral("张"), false},
        {StudentSets::PoorImpression, QStringLiteral("张三"), false},
        {StudentSets::TopGrades, QStringLiteral("李四"), true},  // the 1000th name
        {StudentSets::TopGrades, QStringLiteral("王五"), false}, // the 1001st is ignored
    };
    // Each case checks one set and one name.
    for (const Case& c : cases)
        EXPECT_EQ(sets.contains(c.set, c.name), c.member) << c.set << " " << c.name.toStdString();
}

TEST_F(ComposerTest, duplicatesAreWorkedPerOccurrenceAndCaseVariantsShareOneComment)
{
    // Set 7 names only the upper-case spelling, yet it must cover both case variants in the
    // roster.
    record.write(RecordFile::kSetSection, u"7", u"TOM ");
    const CommentLibraries libraries = loadedLibraries();
    // The roster has the first name twice, an empty entry, and two case variants of one Latin
    // name.
    Composer(libraries, 7)
        .run({QStringLiteral("张三"), QString(), QStringLiteral("Tom"), QStringLiteral("张三"),
              QStringLiteral("tom")},
             record, backupDirectory());

    // Each occurrence draws one sentence of every planned category, and draws are grouped by
    // category. So a name listed twice gets pairs, with both Impression sentences before either
    // Discipline one.
    const QList<Category> twiceEach = {Category::Impression,  Category::Impression, Category::Discipline,
                                       Category::Discipline,  Category::Classroom,  Category::Classroom,
                                       Category::Speaking,    Category::Speaking,   Category::Homework,
                                       Category::Homework,    Category::Grades,     Category::Grades,
                                       Category::Expectation, Category::Expectation};
    const ParsedComment zhangSan = parseComment(comment(QStringLiteral("张三")));
    EXPECT_EQ(zhangSan.prefixName, QStringLiteral("张三"));
    EXPECT_EQ(categoriesOf(zhangSan), twiceEach);

    // Tom and tom are one cadre: Duty twice between Homework and Grades, under the first spelling's
    // key, with the prefix that the last occurrence wrote.
    QList<Category> cadreTwice = twiceEach;
    // Index 10 is right after the two Homework entries, where Duty sits in plan order.
    cadreTwice.insert(10, 2, Category::Duty);
    const ParsedComment tom = parseComment(comment(QStringLiteral("Tom")));
    EXPECT_EQ(tom.prefixName, QStringLiteral("tom"));
    EXPECT_EQ(categoriesOf(tom), cadreTwice);

    // The raw file must hold one key, spelled as the roster first gave it, and no entry for the
    // empty roster name.
    const QString file = TestSupport::fromGbk(TestSupport::readFile(record.path()));
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nTom=tom：")));
    EXPECT_FALSE(file.contains(QStringLiteral("\r\ntom=")));
    EXPECT_FALSE(file.contains(QStringLiteral("\r\n=")));
}

// The deck a plan's range is dealt from: the stronger part of a default band shares the band's deck.
::Band deckBand(Category category, const Positions& range)
{
    // A 25-wide range that starts above 0 in Discipline, Classroom or Homework is the front part
    // of a default band ending at 99. For example, Discipline {25, 49} gives Band{25, 75, true,
    // 25}. Impression {0, 24} or Grades {35, 59} gives Band{first, size}.
    const int size = range.last - range.first + 1;
    const bool strongerPart = size == 25 && range.first > 0 &&
                              (category == Category::Discipline || category == Category::Classroom ||
                               category == Category::Homework);
    return strongerPart ? ::Band{range.first, 100 - range.first, true, 25} : ::Band{range.first, size};
}

// The run as the record file once saw it: every comment stored and read back after each sentence.
// Composing in memory must leave exactly this file.
void composeStepByStep(const QStringList& roster, const QHash<QString, Plan>& planByFoldedName,
                       const RecordFile& record, const CommentLibraries& libraries, quint64 seed)
{
    // Builds its own generator and decks from the seed, drawing categories in the outer loop and
    // names in the inner one. Composer's run must consume draws in this same order for the files
    // to match.
    std::mt19937_64 generator(seed);
    BandDecks decks(generator);
    // Every non-empty name first gets a bare prefix, before any sentence is drawn.
    for (const QString& name : roster) {
        if (!name.isEmpty())
            record.write(RecordFile::kCommentSection, name, name + u'：');
    }
    for (const Category category : kAllCategories) {
        for (const QString& name : roster) {
            if (name.isEmpty())
                continue;
            // Plans are looked up by folded name, so case variants share one plan. A name missing
            // from the hash gets a Plan of empty optionals and draws nothing.
            const std::optional<Positions> band =
                planByFoldedName.value(NameList::foldName(name))[static_cast<std::size_t>(indexOf(category))];
            if (!band)
                continue;
            // Reading the comment back before each append reproduces whatever the record's read
            // does to it, which the run in memory must match.
            const QString current = record.read(RecordFile::kCommentSection, name);
            const int position = decks.draw(category, deckBand(category, *band));
            record.write(RecordFile::kCommentSection, name,
                         current + libraries.sentences(category)[position]);
        }
    }
}

TEST_F(ComposerTest, runLeavesTheFileThatStoringEverySentenceWouldLeave)
{
    // Sentences with a blank at the end lose it whenever the comment is read back; a name in quotes
    // loses them when a sentence ends in a quote. Old comments of other students, key spellings already
    // in the file and the sections after py must come through as well.
    for (const Category category : kAllCategories) {
        // Each library has exactly requiredCount lines, with no spare lines.
        QByteArray library;
        for (int i = 0; i < categoryInfo(category).requiredCount; ++i) {
            const QString tag = categoryInfo(category).tabCaption;
            // i % 3 picks the form: a blank after the full stop, a closing quote with no full
            // stop, or a plain line. Each form is thereby spread over every band.
            library += gbk(i % 3 == 0   ? QStringLiteral("%1%2。 ").arg(tag).arg(i)
                           : i % 3 == 1 ? QStringLiteral("%1%2说“好'").arg(tag).arg(i)
                                        : QStringLiteral("%1%2。").arg(tag).arg(i)) +
                       "\r\n";
        }
        TestSupport::writeFile(QDir(dir.path()).filePath(categoryInfo(category).fileName), library);
    }
    // Holds a student who is not on the roster, an upper-case key for a roster name, sets that mix
    // case and a quoted name, and a setup section after them.
    const QByteArray initial = gbk(QStringLiteral("[md]\r\nmd=王五\r\n"
                                                  "[py]\r\n王五=王五：离校学生的评语\r\nTOM=TOM：旧评语\r\n"
                                                  "[xs]\r\n1=张三 \r\n7=tom 'Amy' \r\n9=张三 李四 \r\n"
                                                  "[setup]\r\nteacher=王老师\r\n"));
    const QStringList roster = {
        QStringLiteral("张三"),  QStringLiteral("李四"), QStringLiteral("Tom"), QString(),
        QStringLiteral("'Amy'"), QStringLiteral("张三"), QStringLiteral("tom")};
    // Keys are folded names that match the sets in initial. The first student is in sets 1 and 9,
    // so the stronger plan comes with the weaker Grades and Expectation bands; the second is in
    // set 9; the Latin and quoted names are in set 7.
    const QHash<QString, Plan> planByFoldedName = {
        {QStringLiteral("张三"), strongPlanWith({{Category::Impression, {0, 24}},
                                                 {Category::Grades, {35, 59}},
                                                 {Category::Expectation, {35, 59}}})},
        {QStringLiteral("李四"), planWith({{Category::Grades, {35, 59}}, {Category::Expectation, {35, 59}}})},
        {QStringLiteral("tom"), planWith({{Category::Duty, {0, 39}}})},
        {QStringLiteral("'amy'"), planWith({{Category::Duty, {0, 39}}})},
    };
    const CommentLibraries libraries = loadedLibraries();

    // Each seed restores the same starting bytes before both runs, so the only difference between
    // them is how they store comments.
    for (const quint64 seed : {1u, 2u, 3u}) {
        TestSupport::writeFile(record.path(), initial);
        composeStepByStep(roster, planByFoldedName, record, libraries, seed);
        const QByteArray stepByStep = TestSupport::readFile(record.path());

        TestSupport::writeFile(record.path(), initial);
        Composer(libraries, seed).run(roster, record, backupDirectory());
        // Compared as decoded text so that a mismatch prints readably.
        EXPECT_EQ(TestSupport::fromGbk(TestSupport::readFile(record.path())).toStdString(),
                  TestSupport::fromGbk(stepByStep).toStdString())
            << "seed " << seed;
    }
}

TEST_F(ComposerTest, aSeedFixesEveryComment)
{
    // With StudentSets read from an empty document, nobody is in any set. Two composers seeded 42
    // must agree, and seed 43 must produce different comments for this roster.
    const CommentLibraries libraries = loadedLibraries();
    const QStringList roster = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    const StudentSets sets = StudentSets::read(IniDocument());
    const QList<IniDocument::Entry> first = Composer(libraries, 42).compose(roster, sets);
    EXPECT_EQ(Composer(libraries, 42).compose(roster, sets), first);
    EXPECT_NE(Composer(libraries, 43).compose(roster, sets), first);
}

// A class where every student is a cadre in no other set, so every category draws from one band.
QStringList cadreClass(int size, QList<IniDocument::Entry>& sets)
{
    // Fills the out-parameter with a single set 7 entry naming the whole roster.
    QStringList roster;
    for (int i = 0; i < size; ++i)
        roster.append(QStringLiteral("学生%1").arg(i));
    sets = {{QStringLiteral("7"), NameList::joinSet(roster)}};
    return roster;
}

TEST_F(ComposerTest, classUsesEverySentenceOfABandBeforeRepeatingOne)
{
    // 20 is below every band; 130 is more than twice the largest band, so every deck is dealt again.
    const Plan cadrePlan = planWith({{Category::Duty, {0, 39}}});
    // With Duty filled, every entry of cadrePlan has a band, so dereferencing the optional below
    // is always valid.
    for (const int classSize : {20, 130}) {
        SCOPED_TRACE(classSize);
        QList<IniDocument::Entry> setValues;
        const QStringList roster = cadreClass(classSize, setValues);
        IniDocument record;
        record.setValues(RecordFile::kSetSection, setValues);
        const CommentLibraries libraries = loadedLibraries();
        const QList<IniDocument::Entry> comments =
            Composer(libraries, 99).compose(roster, StudentSets::read(record));
        ASSERT_EQ(comments.size(), classSize);

        for (const Category category : kAllCategories) {
            const Positions band = *cadrePlan[static_cast<std::size_t>(indexOf(category))];
            const int bandSize = band.last - band.first + 1;
            QList<int> drawn; // in roster order
            for (const IniDocument::Entry& comment : comments) {
                for (const DrawnSentence& sentence : parseComment(comment.second).sentences) {
                    if (sentence.category == category)
                        drawn.append(sentence.position);
                }
            }
            // Each run of bandSize consecutive students is one pass through the deck: no repeats.
            for (qsizetype start = 0; start < drawn.size(); start += bandSize) {
                // Slicing into runs of bandSize assumes each deck is dealt in roster order. For
                // example, Impression (50 wide) with 130 students gives passes of students 0..49
                // and 50..99, then a short pass of 30.
                const QList<int> pass = drawn.mid(start, bandSize);
                const QSet<int> distinct(pass.begin(), pass.end());
                EXPECT_EQ(distinct.size(), pass.size()) << categoryInfo(category).tabCaption.toStdString();
                for (const int position : pass)
                    EXPECT_TRUE(position >= band.first && position <= band.last) << position;
            }
        }
    }
}

TEST_F(ComposerTest, everyStudentsDrawStaysUniformOverTheBand)
{
    // Students 30 and 55 of 60 draw Impression from 50 sentences: one late in the first deal, one in the
    // second. Over many runs each sentence must reach them about equally often (expected 60 each).
    QStringList roster;
    // There are 60 students and the unmarked Impression band holds 50 sentences, so the deck is
    // dealt a second time partway through the class.
    for (int i = 0; i < 60; ++i)
        roster.append(QStringLiteral("学生%1").arg(i));
    const StudentSets sets = StudentSets::read(IniDocument());
    const CommentLibraries libraries = loadedLibraries();
    Composer composer(libraries, 314);
    for (const qsizetype student : {30, 55}) {
        SCOPED_TRACE(student);
        QHash<int, int> timesDrawn;
        // 3000 runs over 50 sentences give 60 expected draws each. The bounds 25 and 100 allow for
        // chance while catching a sentence that is favoured or starved.
        for (int run = 0; run < 3000; ++run) {
            const QList<IniDocument::Entry> comments = composer.compose(roster, sets);
            // An unmarked comment opens with Impression, so its first sentence is the draw being
            // counted.
            ++timesDrawn[parseComment(comments[student].second).sentences.first().position];
        }
        // All 50 positions must occur, and none may lie below 50, the start of the band.
        EXPECT_EQ(timesDrawn.size(), 50);
        for (auto it = timesDrawn.cbegin(); it != timesDrawn.cend(); ++it) {
            EXPECT_GE(it.key(), 50);
            EXPECT_TRUE(it.value() > 25 && it.value() < 100)
                << it.key() << " drawn " << it.value() << " times";
        }
    }
}

TEST(ComposerOnShippedLibraries, classOfFortyFiveWithoutMarksSharesNoSentenceWhereTheBandAllows)
{
    // Uses the shipped libraries and a clock seed, so the draws differ on each run and the check
    // must hold for any seed.
    CommentLibraries libraries{QStringLiteral(VELMORA_SHIPPED_DIR)};
    ASSERT_TRUE(libraries.loadAll().isEmpty());
    QStringList roster;
    for (int i = 0; i < 45; ++i)
        roster.append(QStringLiteral("学生%1").arg(i));
    const QList<IniDocument::Entry> comments =
        Composer(libraries, Composer::clockSeed()).compose(roster, StudentSets::read(IniDocument()));

    // The default bands of a student in no set; Grades and Expectation hold only 40, so they may repeat.
    const QList<std::pair<Category, Positions>> defaultBands = {
        {Category::Impression, {50, 99}}, {Category::Discipline, {25, 99}}, {Category::Classroom, {40, 99}},
        {Category::Speaking, {45, 99}},   {Category::Homework, {30, 99}},
    };
    // Every position of each band at least 45 wide may appear in at most one of the 45 comments,
    // matched as a substring of the whole comment.
    for (const auto& [category, band] : defaultBands) {
        for (int position = band.first; position <= band.last; ++position) {
            const QString& sentence = libraries.sentences(category)[position];
            const auto users =
                std::count_if(comments.begin(), comments.end(),
                              [&](const IniDocument::Entry& c) { return c.second.contains(sentence); });
            EXPECT_LE(users, 1) << sentence.toStdString();
        }
    }
}

TEST_F(ComposerTest, runReportsProgressBackingUpTheOldFileBeforeStoring)
{
    writeTypicalRecord();
    const QByteArray before = TestSupport::readFile(record.path());
    QList<int> progress;
    const CommentLibraries libraries = loadedLibraries();
    // The {} leaves the argument before the progress callback at its default.
    Composer(libraries, 5)
        .run({QStringLiteral("张三"), QStringLiteral("李四")}, record, backupDirectory(), {},
             [&](int percent) { progress.append(percent); });

    // The whole sequence is fixed, so the run must report exactly these steps in this order.
    EXPECT_EQ(progress, (QList<int>{10, 20, 30, 40, 50, 60, 65, 70, 80, 90}));
    EXPECT_TRUE(comment(QStringLiteral("李四")).startsWith(QStringLiteral("李四：印象")));
    EXPECT_EQ(record.read(RecordFile::kSetupSection, u"teacher"), QStringLiteral("王老师"));
    // Exactly one backup, byte-identical to the file before the run, shows the copy was taken
    // before any comment was stored.
    const QStringList backups = QDir(backupDirectory()).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(TestSupport::readFile(QDir(backupDirectory()).filePath(backups.first())), before);
}

TEST_F(ComposerTest, rosterWithoutNamesTouchesNothing)
{
    const CommentLibraries libraries = loadedLibraries();
    // Each roster runs twice. First there is no record file, and none may be created. Then there
    // is a typical file, which must stay unchanged with no backup folder. The file is removed
    // afterwards so the next roster starts without one.
    for (const QStringList& roster : {QStringList(), QStringList{QString()}}) {
        Composer(libraries, 1).run(roster, record, backupDirectory());
        EXPECT_FALSE(QFile::exists(record.path()));

        writeTypicalRecord();
        const QByteArray before = TestSupport::readFile(record.path());
        Composer(libraries, 1).run(roster, record, backupDirectory());
        EXPECT_EQ(TestSupport::readFile(record.path()), before);
        EXPECT_FALSE(QFile::exists(backupDirectory()));
        QFile::remove(record.path());
    }
}

TEST_F(ComposerTest, shortLibraryFailsNamingItsLinesStoringNothing)
{
    // Overwrites the full Expectation library from SetUp with a 60-line one. The expected message
    // names the category, its file and the required count.
    writeLibrary(Category::Expectation, 60);
    writeTypicalRecord();
    expectRunFailsStoringNothing(
        {QStringLiteral("李四"), QStringLiteral("王五")},
        QStringLiteral("^评语库“期望”（文件 qiwa\\.dat）只有 60 行，自动生成需要至少 100 行。\n"),
        backupDirectory());
    // The failure must come before any backup folder is created.
    EXPECT_FALSE(QFile::exists(backupDirectory()));
}

TEST_F(ComposerTest, nameThatCannotBeAKeyFailsStoringNothing)
{
    writeTypicalRecord();
    // A name containing "=" cannot be a key. The error must quote it.
    expectRunFailsStoringNothing({QStringLiteral("张三"), QStringLiteral("a=b")}, QStringLiteral("“a=b”"),
                                 backupDirectory());
}

TEST_F(ComposerTest, recordFileThatCannotBeWrittenFailsStoringNothing)
{
    writeTypicalRecord();
    // Skips where the attribute cannot be set. The scope guard clears it even when an assertion
    // fails, so the temporary directory can still be removed.
    if (!TestSupport::makeImmutable(record.path(), true))
        GTEST_SKIP() << "file system without the immutable attribute";
    const auto unlock = qScopeGuard([&] { TestSupport::makeImmutable(record.path(), false); });
    expectRunFailsStoringNothing({QStringLiteral("张三")}, QStringLiteral("^无法写入文件“"),
                                 backupDirectory());
}

TEST_F(ComposerTest, backupThatCannotBeWrittenFailsStoringNothing)
{
    writeTypicalRecord();
    // A plain file stands where the backup folder's parent should be, so creating the backup
    // folder fails.
    const QString fileInTheWay = dir.filePath(QStringLiteral("not-a-folder"));
    TestSupport::writeFile(fileInTheWay, "x");
    expectRunFailsStoringNothing({QStringLiteral("张三")},
                                 QStringLiteral("^无法把记录文件.*备份.*没有生成评语$"),
                                 QDir(fileInTheWay).filePath(QStringLiteral("backup")));
}

TEST_F(ComposerTest, runAvoidsTheSentencesAStudentGotLastTerm)
{
    // 张三 (good impression) got every praise sentence of Impression but the last one last term.
    QString lastTerm = QStringLiteral("张三：");
    // Positions 0 to 23 of Impression: all of the 0..24 praise band except the last.
    for (int i = 0; i < 24; ++i)
        lastTerm += QStringLiteral("印象%1。").arg(i);
    TestSupport::writeFile(record.path(), gbk(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=%1\r\n"
                                                             "[xs]\r\n1=张三\r\n")
                                                  .arg(lastTerm)));
    // startNewTerm runs after the record is written and before composing, so the written comment
    // counts as last term's.
    ClassFolder(dir.path()).startNewTerm();
    Composer(loadedLibraries(), 7)
        .run({QStringLiteral("张三"), QStringLiteral("李四")}, record, backupDirectory());
    // With 24 of the 25 used last term, position 24 is the only fresh Impression sentence, and it
    // must open the comment.
    EXPECT_TRUE(comment(QStringLiteral("张三")).startsWith(QStringLiteral("张三：印象24。")))
        << comment(QStringLiteral("张三")).toStdString();
}
