/*
 * Tests the composer's optional composition rules on a synthetic library built to trigger each of
 * them. The rules covered are length ranges, stock words, neighbouring openings, the share of
 * "首先", highlights, concerns, joined sentences, redraws and recomposing. Before each test the
 * fixture writes one library per category in LibraryFormat, each exactly its required length, and
 * loads them into libraries. classIn puts a roster of generated names into the given sets, and
 * sentencesOf splits a comment body back into sentences. Most tests compose a large class for
 * several set profiles and check the rule on every comment.
 */
#include "engine/Composer.h"

#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

// Rules that ask only for a length.
CompositionRules within(LengthRange range)
{
    // Every other rule keeps its default-constructed value.
    CompositionRules rules;
    rules.length = range;
    return rules;
}

// The composer must not repeat these words within one comment. The fixture puts them into half of
// the lines.
const QStringList kStockWords = {QStringLiteral("聪明"), QStringLiteral("认真"), QStringLiteral("有想法"),
                                 QStringLiteral("收获")};
const QStringList kOpenings = {QStringLiteral("你在"), QStringLiteral("课上"), QStringLiteral("老师"),
                               QStringLiteral("同学"), QStringLiteral("平时")};

// Sentences of 8 to 40 characters with few openings, stock words in half of them and "首先，" before
// every third Impression line: a library on which every rule has work to do.
QString fixtureSentence(Category category, int position)
{
    // Fully determined by category and position. The opening steps by 7 through kOpenings, a stock
    // word is added where position + c is even, and filler pads the line to length - 1 before the
    // full stop. With c = 0 and position 1, the opening is kOpenings[2], there is no stock word,
    // and the length is 8 + 13 = 21.
    const int c = indexOf(category);
    QString sentence = kOpenings[(position * 7 + c) % kOpenings.size()];
    if ((position + c) % 2 == 0)
        sentence += kStockWords[(position / 2 + c) % kStockWords.size()];
    // Lengths run from 8 to 40, counting the final full stop. The "首先，" prefix adds 3 on top.
    const int length = 8 + (position * 13 + c * 5) % 33;
    // Filler cycles through seven consecutive characters starting at '学'.
    while (sentence.size() < length - 1)
        sentence += QChar(static_cast<char16_t>(u'学' + (position + sentence.size()) % 7));
    if (category == Category::Impression && position % 3 == 0)
        sentence.prepend(QStringLiteral("首先，"));
    return sentence + u'。';
}

class CompositionRulesTest : public ::testing::Test
{
protected:
    // An ASSERT in SetUp aborts the test when any library fails to load.
    void SetUp() override
    {
        for (const Category category : kAllCategories) {
            QStringList sentences;
            for (int i = 0; i < categoryInfo(category).requiredCount; ++i)
                sentences.append(fixtureSentence(category, i));
            TestSupport::writeFile(QDir(dir.path()).filePath(categoryInfo(category).fileName),
                                   LibraryFormat::serialize(sentences));
        }
        ASSERT_TRUE(libraries.loadAll().isEmpty());
    }

    // A class of `size` students who all belong to `sets`.
    static StudentSets classIn(const QList<int>& sets, int size, QStringList& roster)
    {
        // Clears the roster first and gives every set the whole roster, so every student has the
        // same profile.
        roster.clear();
        for (int i = 0; i < size; ++i)
            roster.append(QStringLiteral("学生%1").arg(i));
        IniDocument record;
        for (const int set : sets)
            record.setValue(u"xs", QString::number(set), NameList::joinSet(roster));
        return StudentSets::read(record);
    }

    // The sentences of a comment after the name prefix.
    QStringList sentencesOf(const QString& name, const QString& comment) const
    {
        // A sentence is a run without 。, ！ or ？, followed by one of them. Any text after the last
        // terminator is dropped.
        static const QRegularExpression sentence(QStringLiteral("[^。！？]+[。！？]"));
        QStringList sentences;
        for (const QRegularExpressionMatch& m : sentence.globalMatch(Comment::body(name, comment)))
            sentences.append(m.captured());
        return sentences;
    }

    QTemporaryDir dir;
    // Built from dir.path(), which works only because dir is declared above it.
    CommentLibraries libraries{dir.path()};
};

// Set combinations shared by the tests: no sets, favourable ones, mixed ones, mostly unfavourable
// ones and single sets.
const QList<QList<int>> kProfiles = {
    {}, {1, 8}, {1, 4, 7, 8}, {2, 3, 5, 6, 9}, {3, 4, 6}, {5, 8}, {7}, {2, 9},
};

TEST_F(CompositionRulesTest, everyCommentLandsInItsStagesLengthRange)
{
    for (const SchoolStage stage : kAllSchoolStages) {
        // Every school stage's default range is tried with 1000 students per profile. The seed
        // changes with the profile size.
        const LengthRange range = schoolStageInfo(stage).defaultLength;
        for (const QList<int>& profile : kProfiles) {
            SCOPED_TRACE(::testing::Message() << schoolStageInfo(stage).key.toStdString() << " profile of "
                                              << profile.size() << " sets");
            QStringList roster;
            const StudentSets sets = classIn(profile, 1000, roster);
            const QList<IniDocument::Entry> comments =
                Composer(libraries, 7 + profile.size()).compose(roster, sets, within(range));
            for (const auto& [name, comment] : comments) {
                // Length counts only the body after the name prefix, using
                // Comment::characterCount.
                const int length = Comment::characterCount(Comment::body(name, comment));
                ASSERT_TRUE(range.contains(length)) << length << " " << comment.toStdString();
            }
        }
    }
}

TEST_F(CompositionRulesTest, noCommentRepeatsAStockWordOrOpensTwoNeighboursAlike)
{
    for (const QList<int>& profile : kProfiles) {
        QStringList roster;
        const StudentSets sets = classIn(profile, 1000, roster);
        for (const auto& [name, comment] :
             Composer(libraries, 11).compose(roster, sets, within({120, 220}))) {
            for (const QString& word : kStockWords)
                ASSERT_LE(comment.count(word), 1) << comment.toStdString();
            // The first two characters of neighbouring sentences must differ. With two-character
            // openings, that means neighbours never share an opening.
            const QStringList sentences = sentencesOf(name, comment);
            for (qsizetype i = 1; i < sentences.size(); ++i)
                ASSERT_NE(sentences[i - 1].first(2), sentences[i].first(2)) << comment.toStdString();
        }
    }
}

TEST_F(CompositionRulesTest, atMostOneCommentInFiveOpensWithFirstly)
{
    // The limits are 0 for 4 students, 4 to 9 for 45, and 100 to 200 for 1000.
    for (const int size : {4, 45, 1000}) {
        QStringList roster;
        const StudentSets sets = classIn({}, size, roster);
        int opening = 0;
        for (const auto& [name, comment] : Composer(libraries, 3).compose(roster, sets)) {
            const QStringList sentences = sentencesOf(name, comment);
            opening += sentences.first().startsWith(QStringLiteral("首先"));
            // "首先" may only open a comment, never appear in a later sentence.
            for (qsizetype i = 1; i < sentences.size(); ++i)
                EXPECT_FALSE(sentences[i].contains(QStringLiteral("首先"))) << comment.toStdString();
        }
        EXPECT_LE(opening, size / 5) << size;
        // The share is used, not avoided: a third of the lines open with "首先，".
        EXPECT_GE(opening, size / 10) << size;
    }
}

TEST_F(CompositionRulesTest, highlightsAreSaidToTheStudentAsTheSecondSentenceInPlaceOfTheirSubject)
{
    QStringList roster;
    // Three cadres in set 7. The first has two notes, one naming a role and one ending in "！"; the
    // second has a note without final punctuation; the third has none.
    const StudentSets sets = classIn({7}, 3, roster);
    CompositionRules rules;
    rules.highlights[NameList::foldName(roster[0])] = {QStringLiteral("他当上了数学课代表，作业收发及时。"),
                                                       QStringLiteral("运动会800米跑了第二名！")};
    rules.highlights[NameList::foldName(roster[1])] = {QStringLiteral("本学期当选区三好学生")};
    const QList<IniDocument::Entry> comments = Composer(libraries, 5).compose(roster, sets, rules);

    // The first note names a cadre's role: it stands in place of the Duty sentence.
    const QList<std::pair<QString, int>> expected = {
        {QStringLiteral("你当上了数学课代表，作业收发及时；你在运动会上800米跑了第二名。"), 7},
        {QStringLiteral("本学期你当选区三好学生。"), 8},
        {QString(), 8},
    };
    const QStringList glues = {QString(), QStringLiteral("这学期，"), QStringLiteral("这个学期，"),
                               QStringLiteral("老师还记得，"), QStringLiteral("让老师印象很深的是，")};
    // expected pairs the note sentence with the number of drawn sentences. The first student's
    // role note replaces Duty, leaving 7, while the others keep all 8. The notes come back
    // addressed to the student and merged into one sentence.
    for (qsizetype i = 0; i < comments.size(); ++i) {
        const QStringList sentences = sentencesOf(comments[i].first, comments[i].second);
        const auto& [note, drawn] = expected[i];
        ASSERT_EQ(sentences.size(), drawn + (note.isEmpty() ? 0 : 1)) << comments[i].second.toStdString();
        if (!note.isEmpty()) {
            ASSERT_TRUE(sentences[1].endsWith(note)) << sentences[1].toStdString();
            EXPECT_TRUE(glues.contains(sentences[1].chopped(note.size()))) << sentences[1].toStdString();
        }
        // The fixture library never contains "学期", so finding it anywhere other than the note
        // sentence means a note or lead-in leaked into a drawn sentence.
        for (qsizetype s = 0; s < sentences.size(); ++s) {
            if (note.isEmpty() || s != 1) {
                EXPECT_FALSE(sentences[s].contains(QStringLiteral("学期"))) << sentences[s].toStdString();
            }
        }
    }
}

TEST_F(CompositionRulesTest, aConcernStandsOnceInPlaceOfItsCategoryOrBeforeTheClosing)
{
    QStringList roster;
    // Set 5 at LowerPrimary. The concerns are bare phrases with no final punctuation.
    const StudentSets sets = classIn({5}, 3, roster);
    CompositionRules rules;
    rules.stage = SchoolStage::LowerPrimary;
    rules.concerns[NameList::foldName(roster[0])] = {QStringLiteral("作业常常拖到最后才交"),
                                                     QStringLiteral("课间爱在走廊追跑")};
    rules.concerns[NameList::foldName(roster[1])] = {QStringLiteral("她上课爱插嘴，他很生气"),
                                                     QStringLiteral("吃饭太慢")};
    const QList<IniDocument::Entry> comments = Composer(libraries, 9).compose(roster, sets, rules);

    // Collects the sentences that open as a suggestion, to count how many concerns a comment
    // holds.
    const auto concernsOf = [&](qsizetype i) {
        QStringList found;
        for (const QString& sentence : sentencesOf(comments[i].first, comments[i].second)) {
            if (sentence.startsWith(QStringLiteral("老师有个小建议：")))
                found.append(sentence);
        }
        return found;
    };
    // The Homework sentence gives way to the concern on homework, the fourth of seven.
    const QStringList first = sentencesOf(comments[0].first, comments[0].second);
    // Seven sentences, since the set 5 plan has no Duty. Homework is index 4 (Impression,
    // Discipline, Classroom, Speaking, Homework), and the concern takes its place, phrased as a
    // question.
    ASSERT_EQ(first.size(), 7) << comments[0].second.toStdString();
    EXPECT_TRUE(first[4].startsWith(QStringLiteral("老师有个小建议：你作业常常拖到最后才交，")))
        << first[4].toStdString();
    EXPECT_TRUE(first[4].endsWith(QStringLiteral("好吗？")));
    EXPECT_EQ(concernsOf(0).size(), 1);
    // A concern that names nobody's category stands before the closing; one that may mean someone else
    // is left out.
    const QStringList second = sentencesOf(comments[1].first, comments[1].second);
    // Seven drawn sentences plus the eating concern at index 6, just before the last sentence. The
    // other concern of this student is absent.
    ASSERT_EQ(second.size(), 8) << comments[1].second.toStdString();
    EXPECT_TRUE(second[6].startsWith(QStringLiteral("老师有个小建议：你吃饭太慢，")))
        << second[6].toStdString();
    // The third student has no concerns, so no suggestion may appear.
    EXPECT_TRUE(concernsOf(2).isEmpty());
}

TEST_F(CompositionRulesTest, redrawingASentenceTakesAnotherOfItsBandNoClassmateHasAndKeepsAConnective)
{
    QStringList roster;
    const StudentSets sets = classIn({3}, 1, roster);
    Composer composer(libraries, 9);
    const QString comment = composer.compose(roster, sets).first().second;
    const QStringList sentences = sentencesOf(roster[0], comment);
    // The Discipline sentence of a student lax in school rules: positions 0 to 24.
    const qsizetype start = comment.indexOf(sentences[1]);
    for (int round = 0; round < 20; ++round) {
        const std::optional<SentenceRedraw> redraw =
            composer.redrawSentence(roster[0], comment, start + 2, sets);
        ASSERT_TRUE(redraw);
        EXPECT_EQ(redraw->start, start);
        EXPECT_EQ(redraw->length, sentences[1].size());
        // Each of the 20 redraws must replace exactly that span with a different sentence from
        // positions 0..24.
        const int position =
            static_cast<int>(libraries.sentences(Category::Discipline).indexOf(redraw->replacement));
        EXPECT_GE(position, 0);
        EXPECT_LT(position, 25);
        EXPECT_NE(redraw->replacement, sentences[1]);
    }
    // The teacher's own words have no band.
    const QString edited = comment + QStringLiteral("老师自己写的一句话。");
    // A position inside text that matches no library sentence yields no redraw.
    EXPECT_FALSE(composer.redrawSentence(roster[0], edited, edited.size() - 3, sets));

    const QStringList& discipline = libraries.sentences(Category::Discipline);
    const int current = static_cast<int>(discipline.indexOf(sentences[1]));
    ASSERT_GE(current, 0);
    // One sentence of the lax band that suits the comment is left to the student; the class has the rest.
    const auto suits = [&](const QString& candidate) {
        // Mirrors what a redraw is expected to keep: no stock word shared with the comment, which
        // still holds the current sentence, and an opening unlike both neighbours.
        for (const QString& word : kStockWords) {
            if (candidate.contains(word) && comment.contains(word))
                return false;
        }
        return candidate.first(2) != sentences[0].first(2) && candidate.first(2) != sentences[2].first(2);
    };
    // The first suitable position other than the current one is left free. Every other position of
    // the band goes into one string of classmates' text, so the redraw has only one choice.
    int free = -1;
    QString classmates;
    for (int position = 0; position < 25; ++position) {
        if (position == current)
            continue;
        if (free < 0 && suits(discipline[position]))
            free = position;
        else
            classmates += discipline[position];
    }
    ASSERT_GE(free, 0);
    // Hands the classmates' text to the composer so that its sentences are avoided in later
    // redraws.
    composer.avoidSentencesOf({classmates});
    // All five rounds must return the one free sentence.
    for (int round = 0; round < 5; ++round) {
        const std::optional<SentenceRedraw> redraw =
            composer.redrawSentence(roster[0], comment, start + 1, sets);
        ASSERT_TRUE(redraw);
        EXPECT_EQ(redraw->replacement, discipline[free]);
    }

    // A joined sentence: each half is redrawn alone and the glue stays.
    const QString first = discipline[30];
    const QString second = libraries.sentences(Category::Classroom)[50];
    const QString joined =
        roster[0] + QStringLiteral("：") + first.chopped(1) + QStringLiteral("；同时，") + second;
    const std::optional<SentenceRedraw> secondHalf =
        composer.redrawSentence(roster[0], joined, joined.size() - 2, StudentSets());
    ASSERT_TRUE(secondHalf);
    // The second half starts after the glue and keeps its full stop, so its span ends at the end
    // of the comment.
    EXPECT_EQ(secondHalf->start, joined.size() - second.size());
    EXPECT_EQ(secondHalf->length, second.size());
    EXPECT_GE(libraries.sentences(Category::Classroom).indexOf(secondHalf->replacement), 40);
    // The first half starts after the name and the full-width colon. Its span excludes the full
    // stop that chopped(1) removed, and the replacement also comes back without one, so "。" is
    // added to look it up.
    const qsizetype firstStart = roster[0].size() + 1;
    const std::optional<SentenceRedraw> firstHalf =
        composer.redrawSentence(roster[0], joined, firstStart + 1, StudentSets());
    ASSERT_TRUE(firstHalf);
    EXPECT_EQ(firstHalf->start, firstStart);
    EXPECT_EQ(firstHalf->length, first.size() - 1);
    EXPECT_GE(discipline.indexOf(firstHalf->replacement + u'。'), 25) << "ends where the glue begins";
}

TEST_F(CompositionRulesTest, shortNeighboursOfTheMiddleAreJoinedWithAConnectiveAndStayWhole)
{
    const QList<Category> middle = {Category::Discipline, Category::Classroom, Category::Speaking,
                                    Category::Homework};
    // Searches each library in turn for the exact sentence. The first category that holds it wins.
    const auto whereIs = [this](const QString& sentence) -> std::optional<std::pair<Category, int>> {
        for (const Category category : kAllCategories) {
            if (const qsizetype position = libraries.sentences(category).indexOf(sentence); position >= 0)
                return std::pair(category, static_cast<int>(position));
        }
        return std::nullopt;
    };
    // Asks SentenceBands which band kind a position falls in, given the size of its library.
    const auto isReminder = [this](Category category, int position) {
        return SentenceBands::at(category, libraries.count(category), position).kind ==
               SentenceBand::Kind::Reminder;
    };
    for (const QList<int>& profile : kProfiles) {
        QStringList roster;
        const StudentSets sets = classIn(profile, 300, roster);
        int joined = 0;
        for (const auto& [name, comment] : Composer(libraries, 21).compose(roster, sets, within({60, 260}))) {
            for (const QString& sentence : sentencesOf(name, comment)) {
                // A sentence containing either glue is split there. The first part gets its full
                // stop back so both halves can be found in a library.
                for (const QString& glue : {QStringLiteral("；同时，"), QStringLiteral("；另外，")}) {
                    const qsizetype at = sentence.indexOf(glue);
                    if (at < 0)
                        continue;
                    ++joined;
                    const auto first = whereIs(sentence.first(at) + u'。');
                    const auto second = whereIs(sentence.sliced(at + glue.size()));
                    ASSERT_TRUE(first && second) << comment.toStdString();
                    EXPECT_TRUE(middle.contains(first->first) && middle.contains(second->first))
                        << comment.toStdString();
                    EXPECT_LT(indexOf(first->first), indexOf(second->first)) << "plan order stays";
                    EXPECT_EQ(isReminder(first->first, first->second),
                              isReminder(second->first, second->second))
                        << "praise is not glued to a reminder: " << comment.toStdString();
                }
            }
        }
        // Each profile must yield more than ten joins over 300 students, so the rule is exercised,
        // not just allowed.
        EXPECT_GT(joined, 10) << profile.size() << " sets";
    }
    // Without a length target the plan stands as it is: one sentence per category.
    QStringList roster;
    // A class in no set plans seven categories, so it gets seven sentences and no joins.
    const StudentSets sets = classIn({}, 50, roster);
    for (const auto& [name, comment] : Composer(libraries, 21).compose(roster, sets))
        EXPECT_EQ(sentencesOf(name, comment).size(), 7) << comment.toStdString();
}

TEST_F(CompositionRulesTest, recomposingOneStudentAvoidsTheSentencesOfTheGivenComments)
{
    QStringList roster;
    const StudentSets sets = classIn({}, 20, roster);
    Composer composer(libraries, 8);
    const QList<IniDocument::Entry> classComments = composer.compose(roster, sets);
    QStringList others;
    for (qsizetype i = 1; i < classComments.size(); ++i)
        others.append(classComments[i].second);
    // The << appends the first student's own comment to others, so the fresh comment must avoid
    // those sentences as well.
    composer.avoidSentencesOf(others << classComments[0].second);
    for (int round = 0; round < 10; ++round) {
        // Each round checks every fresh sentence against the joined text of all given comments, so
        // reusing any of them fails.
        const QString fresh = composer.recompose(roster[0], sets);
        // Every band of an unmarked student holds 40 lines or more: enough for the class and a fresh one
        // that suits its neighbours.
        for (const QString& sentence : sentencesOf(roster[0], fresh))
            EXPECT_FALSE(others.join(QString()).contains(sentence)) << sentence.toStdString();
    }
}

} // namespace
