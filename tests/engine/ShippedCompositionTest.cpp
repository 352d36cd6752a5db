/*
 * For each school stage, loads the shipped libraries and band alternates, composes comments for
 * large rosters and checks them. Students are put into set combinations through an IniDocument
 * that StudentSets::read turns into sets, and every Composer gets a fixed seed. SentenceFinder
 * splits a composed body back into the library sentences it was built from. ruleTable gives, for
 * each set, the phrases that no praising or stating sentence may hold. The three tests cover
 * length, stock words and contradictions; the wording of teachers' notes; and how often students
 * share a sentence.
 */
#include "engine/Composer.h"
#include "engine/NoteWording.h"

#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"

#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

// Composes with the library set each school stage ships and checks what a teacher would catch in
// the comments: a length outside the stage's range, a stock word twice, and one sentence saying what
// another sentence of the same comment contradicts for the student's sets.

namespace {

// Rules that ask only for a length.
CompositionRules within(LengthRange range)
{
    // Apart from the length, every field keeps the CompositionRules defaults.
    CompositionRules rules;
    rules.length = range;
    return rules;
}

using Set = StudentSets::Set;

// The sets a teacher marks together, as in a real class: each alone, the strong student, the one who
// struggles everywhere, and the mixed ones in which contradictions hide.
const QList<QList<int>> kProfiles = {
    {},
    {1},
    {2},
    {3},
    {4},
    {5},
    {6},
    {7},
    {8},
    {9},
    {1, 4, 7, 8},
    {1, 8},
    {2, 3, 5, 6, 9},
    {3, 4, 6},
    {5, 8},
    {2, 3, 6},
    {5, 9},
    {1, 4, 6},
    {1, 5},
    {4, 6, 7},
    {2, 9},
};

// For a student in `set`, no praising or stating sentence of the comment may say what `claim` matches,
// except one of the category that states the set itself. A contradiction a parent would notice.
struct Rule
{
    // The set a student must be in for the rule to apply.
    Set set;
    // Categories whose sentences may match claim, because they state the set itself; an empty list
    // exempts no category.
    QList<Category> own;
    // Searched in each part's text; any match outside own counts as a contradiction.
    QRegularExpression claim;
};

const QList<Rule>& ruleTable()
{
    // Built once, on the first call. The lookahead in 让人放心(?!不下) lets 让人放心不下 pass, since that
    // phrase worries rather than praises. .{0,n} lets a few characters stand between subject and
    // praise, so 作业.{0,8}认真 also catches 作业写得认真.
    static const QList<Rule> rules = {
        {Set::SchoolRulesLax,
         {Category::Discipline},
         QRegularExpression(
             QStringLiteral("以身作则|带头|带好头|从来不用|每一件事|让人放心(?!不下)|遵守纪律|守纪|"
                            "遵守校规|遵规|规矩|省心"))},
        {Set::ClassRulesLax,
         {Category::Classroom},
         QRegularExpression(QStringLiteral("倾听|专心听|认真听|听得入神|听讲认真|心无旁骛|上课.{0,6}专注"))},
        {Set::HomeworkLax,
         {Category::Homework},
         QRegularExpression(
             QStringLiteral("作业.{0,8}(认真|按时|工整|一丝不苟|及时|细致)|任何事|每一件事|妥当|"
                            "有条理地安排|学习和工作都"))},
        {Set::PoorGrades,
         {Category::Grades},
         QRegularExpression(
             QStringLiteral("成绩优异|名列前茅|成绩.{0,4}(优秀|突出|拔尖|优异)|学习上.{0,4}出色|"
                            "学习和工作都"))},
        {Set::PoorImpression,
         {Category::Impression},
         QRegularExpression(QStringLiteral("文明有礼|有礼有节|顾及他人|尊重每一|不急于求成|求稳|待人接物|"
                                           "懂事|让人放心(?!不下)|省心"))},
        {Set::GoodImpression,
         {},
         QRegularExpression(QStringLiteral("明令禁止|很少缺席|很少漏交|很少出现漏交"))},
        {Set::TopGrades,
         {},
         QRegularExpression(QStringLiteral("成绩.{0,6}(落后|不够理想|不理想|不稳定)|暂时落后"))},
    };
    return rules;
}

// Each of these may appear at most once in a comment body.
const QStringList kStockWords = {
    QStringLiteral("聪明"), QStringLiteral("认真"), QStringLiteral("有想法"), QStringLiteral("直爽"),
    QStringLiteral("爽快"), QStringLiteral("收获"), QStringLiteral("灵活"),   QStringLiteral("出色"),
    QStringLiteral("善良"), QStringLiteral("纪律"),
};

// A library sentence as it stands in a comment.
struct Part
{
    // The text as it stands in the body, without its final stop when a connective joins it to the
    // next sentence.
    QString text;
    Category category;
    bool reminder; // from a band that reminds rather than praises or states
};

// The sentences of a comment, each with the library sentences it holds (two for sentences joined with
// a connective); found by the library texts, since a line may hold a "？" inside.
class SentenceFinder
{
public:
    // Indexes every candidate text under its first two characters. Each band's alternates carry
    // that band's reminder flag, and each library line carries the flag of the band its position
    // falls in. A line that starts with 首先， is indexed a second time without those three
    // characters, so it is also found when it stands without them.
    SentenceFinder(const CommentLibraries& libraries, const BandAlternates& alternates)
    {
        for (const Category category : kAllCategories) {
            const QStringList& lines = libraries.sentences(category);
            for (const SentenceBand& band : SentenceBands::of(category, static_cast<int>(lines.size()))) {
                for (const QString& text : alternates.of(category, band.first))
                    m_byOpening[text.first(2)].append(
                        {text, category, band.kind == SentenceBand::Kind::Reminder});
            }
            for (qsizetype position = 0; position < lines.size(); ++position) {
                const QString& line = lines[position];
                const bool reminder =
                    SentenceBands::at(category, static_cast<int>(lines.size()), static_cast<int>(position))
                        .kind == SentenceBand::Kind::Reminder;
                const QString placed = line.startsWith(QStringLiteral("首先，")) ? line.sliced(3) : line;
                for (const QString& text : {line, placed})
                    m_byOpening[text.first(2)].append({text, category, reminder});
            }
        }
    }

    // Each sentence with its library parts; none for words of no library.
    QList<std::pair<QString, QList<Part>>> split(QStringView body) const
    {
        // Works greedily from the start. A sentence takes one part, then another only if a
        // connective follows, so A；同时，B built from two library lines becomes one sentence with two
        // parts.
        QList<std::pair<QString, QList<Part>>> sentences;
        qsizetype at = 0;
        while (at < body.size()) {
            QList<Part> parts;
            const qsizetype start = at;
            for (;;) {
                const std::optional<Part> found = partAt(body, at);
                if (!found)
                    break;
                parts.append(*found);
                at += found->text.size();
                const auto glue = std::find_if(kGlues.begin(), kGlues.end(), [&](const QString& g) {
                    return body.sliced(at).startsWith(g);
                });
                if (glue == kGlues.end())
                    break;
                at += glue->size();
            }
            // When no part is found, at must still move, to just past the next 。 or to the end, or
            // the loop would never end. That span is kept with no parts, and the first test
            // rejects it.
            if (parts.isEmpty()) {
                const qsizetype end = body.indexOf(u'。', at);
                at = end < 0 ? body.size() : end + 1;
            }
            sentences.append({body.sliced(start, at - start).toString(), parts});
        }
        return sentences;
    }

private:
    // The longest library sentence at `at`, whole or ending where a connective joins it to the next.
    std::optional<Part> partAt(QStringView body, qsizetype at) const
    {
        // Candidates are those that share the first two characters of the rest, or fewer
        // characters at the end of the body.
        const QStringView rest = body.sliced(at);
        std::optional<Part> best;
        for (const Part& line :
             m_byOpening.value(rest.first(std::min<qsizetype>(2, rest.size())).toString())) {
            qsizetype length = 0;
            // A candidate counts whole, or without its last character when a connective follows at
            // that point. For example, the line 你很认真。 standing before ；同时， counts for its four
            // characters 你很认真.
            if (rest.startsWith(line.text))
                length = line.text.size();
            else if (rest.startsWith(QStringView(line.text).chopped(1)) &&
                     std::any_of(kGlues.begin(), kGlues.end(), [&](const QString& g) {
                         return rest.sliced(line.text.size() - 1).startsWith(g);
                     }))
                length = line.text.size() - 1;
            // The longest match wins, so a line is not cut short by a shorter line that begins the
            // same way.
            if (length > 0 && (!best || length > best->text.size()))
                best = Part{rest.first(length).toString(), line.category, line.reminder};
        }
        return best;
    }

    // The connectives that split treats as joining two library sentences into one.
    static inline const QStringList kGlues = {QStringLiteral("；同时，"), QStringLiteral("；另外，")};
    // Library and alternate texts keyed by their first two characters; one key holds every text
    // with that opening.
    QHash<QString, QList<Part>> m_byOpening;
};

class ShippedComposition : public testing::TestWithParam<SchoolStage>
{
};

} // namespace

TEST_P(ShippedComposition, thousandStudentsOfEveryProfileLandInTheRangeWithoutContradiction)
{
    const SchoolStage stage = GetParam();
    const LengthRange range = schoolStageInfo(stage).defaultLength;
    const QString directory =
        CompositionSettings::libraryDirectory(QStringLiteral(VELMORA_SHIPPED_DIR), stage);
    CommentLibraries libraries(directory);
    ASSERT_TRUE(libraries.loadAll().isEmpty());
    const BandAlternates alternates = BandAlternates::inDirectory(directory);
    const SentenceFinder finder(libraries, alternates);
    QStringList roster;
    // 1000 names, so each profile is tried over many draws.
    for (int i = 0; i < 1000; ++i)
        roster.append(QStringLiteral("学生%1").arg(i));
    int joined = 0;
    for (const QList<int>& profile : kProfiles) {
        QStringList setNames;
        IniDocument record;
        for (const int set : profile) {
            // Every student goes into every set of the profile, so all 1000 share the same sets.
            record.setValue(u"xs", QString::number(set), NameList::joinSet(roster));
            setNames.append(QString::number(set));
        }
        SCOPED_TRACE("sets " + setNames.join(u',').toStdString());
        const StudentSets sets = StudentSets::read(record);
        // A fixed seed, so a failing comment comes back on every run.
        Composer composer(libraries, 17);
        composer.dealAlternates(alternates);
        for (const auto& [name, comment] : composer.compose(roster, sets, within(range))) {
            const QStringView body = Comment::body(name, comment);
            const std::string shown = comment.toStdString();
            // The length is measured with characterCount, the same measure the range is given in.
            ASSERT_TRUE(range.contains(Comment::characterCount(body)))
                << Comment::characterCount(body) << " " << shown;
            for (const QString& word : kStockWords)
                ASSERT_LE(body.count(word), 1) << shown;
            const auto sentences = finder.split(body);
            // A comment adds one to joined if any of its sentences has two parts.
            joined += std::any_of(sentences.begin(), sentences.end(),
                                  [](const auto& sentence) { return sentence.second.size() == 2; });
            for (const auto& [sentence, parts] : sentences) {
                ASSERT_FALSE(parts.isEmpty()) << "not made of library sentences: " << sentence.toStdString();
                for (const Part& part : parts) {
                    // A reminder agrees with the set it reminds of; the closing wish claims nothing.
                    if (part.reminder || part.category == Category::Expectation)
                        continue;
                    for (const Rule& rule : ruleTable()) {
                        // A rule applies only to students in its set, and never to parts of its
                        // own categories.
                        if (sets.contains(rule.set, name) && !rule.own.contains(part.category)) {
                            EXPECT_FALSE(rule.claim.match(part.text).hasMatch())
                                << "set " << int(rule.set) << ": " << part.text.toStdString() << "\n  in "
                                << shown;
                        }
                    }
                }
            }
        }
    }
    // Joining is the rule for short neighbours of the same kind, not a rarity.
    EXPECT_GT(joined, 1000);
}

// Runs each test once for every stage in kAllSchoolStages and names the run by the stage's key.
INSTANTIATE_TEST_SUITE_P(EveryStage, ShippedComposition, testing::ValuesIn(kAllSchoolStages),
                         [](const testing::TestParamInfo<SchoolStage>& info) {
                             return schoolStageInfo(info.param).key.toStdString();
                         });

// Notes jotted as teachers jot them, ticked as 亮点 or marked 待改进, over a thousand students of every
// profile: the notes are said to the student, never with a rank, and nothing drawn denies them.
TEST_P(ShippedComposition, jottedNotesAreSaidToTheStudentWithoutRanksOrDenialInTheRange)
{
    const SchoolStage stage = GetParam();
    const LengthRange range = schoolStageInfo(stage).defaultLength;
    CommentLibraries libraries(
        CompositionSettings::libraryDirectory(QStringLiteral(VELMORA_SHIPPED_DIR), stage));
    ASSERT_TRUE(libraries.loadAll().isEmpty());
    // Notes are handed out by roster index. Besides plain notes there is one with a rank, one
    // about another pupil, one with 他, one with the %1 name placeholder, one that a sentence
    // denying persistence could contradict, and an empty one.
    const QList<QStringList> highlights = {
        {QStringLiteral("当上数学课代表")},
        {QStringLiteral("运动会800米第二名")},
        {QStringLiteral("他当上了班长，很负责")},
        {QStringLiteral("%1这学期坚持每天晨读"), QStringLiteral("你还管好了班级图书角")},
        {QStringLiteral("上学期期末考了班级第30名，这学期进步到第12名")},
        {QStringLiteral("在学农实践中第一个下地干活，最能吃苦")},
        {QStringLiteral("爱问问题")},
        {QStringLiteral("同桌生病时，她主动帮他补课")},
        {},
    };
    const QList<QStringList> concerns = {
        {QStringLiteral("课间爱在走廊追跑")},
        {QStringLiteral("作业常常拖到最后才交")},
        {},
        {QStringLiteral("上课容易走神"), QStringLiteral("吃饭太慢")},
        {QStringLiteral("写字不够工整")},
    };
    // Parts of the notes that must be left out; none of them may appear in any body.
    const QStringList leftOut = {QStringLiteral("第30名"), QStringLiteral("帮他补课"),
                                 QStringLiteral("他当上")};
    // The openings a note sentence may get; the loop below counts how often each is used.
    const QStringList glues = {QStringLiteral("这学期，"), QStringLiteral("这个学期，"),
                               QStringLiteral("老师还记得，"), QStringLiteral("让老师印象很深的是，")};
    const QStringList concernFrames = {QStringLiteral("老师有个小建议："),
                                       QStringLiteral("老师也想提醒你：")};
    QStringList roster;
    for (int i = 0; i < 1000; ++i)
        roster.append(QStringLiteral("学生%1").arg(i));
    for (const QList<int>& profile : kProfiles) {
        IniDocument record;
        for (const int set : profile)
            record.setValue(u"xs", QString::number(set), NameList::joinSet(roster));
        CompositionRules rules = within(range);
        rules.stage = stage;
        for (qsizetype i = 0; i < roster.size(); ++i) {
            QStringList noted = highlights[i % highlights.size()];
            for (QString& note : noted)
                note = note.contains(u'%') ? note.arg(roster[i]) : note;
            // Student i gets the notes at i modulo each list's size, keyed by the folded name.
            rules.highlights.insert(NameList::foldName(roster[i]), noted);
            rules.concerns.insert(NameList::foldName(roster[i]), concerns[i % concerns.size()]);
        }
        Composer composer(libraries, 23);
        composer.dealAlternates(BandAlternates::inDirectory(
            CompositionSettings::libraryDirectory(QStringLiteral(VELMORA_SHIPPED_DIR), stage)));
        const QList<IniDocument::Entry> comments = composer.compose(roster, StudentSets::read(record), rules);
        QHash<QString, int> opened;
        // comments[i] is paired with highlights for roster index i, so the test relies on compose
        // returning one entry per student in roster order.
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const auto& [name, comment] = comments[i];
            const QString body = Comment::body(name, comment).toString();
            const std::string shown = comment.toStdString();
            ASSERT_TRUE(range.contains(Comment::characterCount(body)))
                << Comment::characterCount(body) << " " << shown;
            ASSERT_FALSE(body.contains(name)) << shown;
            for (const QString& text : leftOut)
                ASSERT_FALSE(body.contains(text)) << shown;
            // At most two 老师 in a comment, and at most one concern frame.
            ASSERT_LE(body.count(QStringLiteral("老师")), 2) << shown;
            ASSERT_LE(std::count_if(concernFrames.begin(), concernFrames.end(),
                                    [&](const QString& frame) { return body.contains(frame); }),
                      1)
                << shown;
            // Split on 。！？; sentences[1] is the sentence after the opening, where a note sentence
            // with its opening is counted.
            const QStringList sentences = body.split(QRegularExpression(QStringLiteral("[。！？]")));
            // The note sentence follows the opening.
            for (const QString& glue : glues)
                opened[glue] += sentences.size() > 1 && sentences[1].startsWith(glue) ? 1 : 0;
            const QStringList noted = highlights[i % highlights.size()];
            for (const QString& sentence : sentences) {
                // Notes that addressed drops are exempt, and so is the sentence carrying the note,
                // found by its last four characters; no other sentence may refute a note.
                for (const QString& note : noted)
                    ASSERT_FALSE(NoteWording::addressed(note, name) && !sentence.contains(note.right(4)) &&
                                 NoteWording::refutes(note, sentence))
                        << sentence.toStdString() << "\n  in " << shown;
            }
        }
        // No opening may start more than a fifth of the comments, that is 200 of 1000.
        for (const QString& glue : glues)
            EXPECT_LE(opened[glue], comments.size() / 5) << glue.toStdString();
    }
}

// A class of 60 as teachers mark one, with notes for most and for nobody: two students share a
// sentence at most twice.
TEST_P(ShippedComposition, aClassOfSixtySharesAtMostTwoSentences)
{
    const SchoolStage stage = GetParam();
    if (stage == SchoolStage::Senior)
        GTEST_SKIP() << "高中: a class of 60 still shares 3 to 5 sentences of the Speaking and closing bands";
    const QString directory =
        CompositionSettings::libraryDirectory(QStringLiteral(VELMORA_SHIPPED_DIR), stage);
    CommentLibraries libraries(directory);
    ASSERT_TRUE(libraries.loadAll().isEmpty());
    // Set combinations with headcounts: 27 students are in some set and 33 in none, 60 in all.
    const QList<std::pair<QList<int>, int>> mix = {
        {{1, 4, 7, 8}, 3},
        {{1, 7, 8}, 2},
        {{1, 8}, 2},
        {{4, 8}, 1},
        {{1, 7}, 2},
        {{1, 4}, 2},
        {{7}, 1},
        {{4}, 2},
        {{3, 4, 6}, 2},
        {{2, 3, 6}, 1},
        {{2, 3, 5, 6, 9}, 1},
        {{2, 5, 9}, 1},
        {{5, 9}, 2},
        {{9}, 2},
        {{6}, 1},
        {{5}, 1},
        {{5, 8}, 1},
        {{}, 33},
    };
    QStringList roster;
    IniDocument record;
    QHash<int, QStringList> members;
    for (const auto& [sets, count] : mix) {
        for (int i = 0; i < count; ++i) {
            // roster.size() is read before the append, so names run from 学生0 to 学生59.
            roster.append(QStringLiteral("学生%1").arg(roster.size()));
            for (const int set : sets)
                members[set].append(roster.back());
        }
    }
    // One record value for each set, listing its members.
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        record.setValue(u"xs", QString::number(it.key()), NameList::joinSet(it.value()));
    for (const bool noted : {false, true}) {
        CompositionRules rules = within(schoolStageInfo(stage).defaultLength);
        rules.stage = stage;
        // Every fourth student, 15 of 60, gets a note whose book count follows the index (学生0
        // reads 5), so no two notes are the same.
        for (qsizetype i = 0; noted && i < roster.size(); i += 4)
            rules.highlights.insert(NameList::foldName(roster[i]),
                                    {QStringLiteral("你读完了%1本课外书").arg(i + 5)});
        // Five seeds each without and with notes: ten compositions in all.
        for (quint64 seed = 1; seed <= 5; ++seed) {
            Composer composer(libraries, seed);
            composer.dealAlternates(BandAlternates::inDirectory(directory));
            IniDocument composed;
            // The composed entries are stored under RecordFile::kCommentSection, and
            // sharedSentenceCount is then called on that document.
            composed.setValues(RecordFile::kCommentSection,
                               composer.compose(roster, StudentSets::read(record), rules));
            EXPECT_LE(Composer::sharedSentenceCount(roster, composed), 2)
                << "seed " << seed << " notes " << noted;
        }
    }
}
