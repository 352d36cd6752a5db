#include "store/format/IniDocument.h"
#include "store/library/CommentLibraries.h"
#include "store/record/NameList.h"
#include "store/record/Roster.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>

// Reads the files shipped beside the program with Velmora's own loader and checks what can be
// checked of them; their wording is judged by reading, not here.

namespace {

QDir shippedDir()
{
    return QDir(QStringLiteral(VELMORA_SHIPPED_DIR));
}

void expectStrictGbkWithCrLf(const QByteArray& bytes, const QString& name)
{
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    ASSERT_TRUE(gbk.isValid());
    const QString text = gbk.decode(bytes);
    EXPECT_FALSE(gbk.hasError()) << name.toStdString() << " is not valid GBK";
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << name.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << name.toStdString() << " has a byte-order mark";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name.toStdString() << ": bare LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                << name.toStdString() << ": bare CR at " << i;
        }
    }
    EXPECT_TRUE(bytes.endsWith("\r\n")) << name.toStdString();
}

struct Band
{
    int first;
    int last;
};

// What composition asks of each shipped library beyond its shape. A default band is drawn for every
// student the teacher did not mark, next to whatever the other categories say of that student, so it
// must not claim what may be false of them.
struct LibraryRules
{
    Category category;
    QList<Band> defaultBands;
    QStringList bannedInDefaultBands; // on top of the claims that no default band may make
    bool limitYouOpenings;            // the middle of a comment reads as a list if most lines open with 你
};

const QStringList kTemperamentLabels = {
    QStringLiteral("腼腆"),   QStringLiteral("文静"),   QStringLiteral("活泼"),     QStringLiteral("沉默"),
    QStringLiteral("乖巧"),   QStringLiteral("害羞"),   QStringLiteral("胆怯"),     QStringLiteral("拘谨"),
    QStringLiteral("内向"),   QStringLiteral("安静"),   QStringLiteral("开朗"),     QStringLiteral("沉稳"),
    QStringLiteral("声音小"), QStringLiteral("声音轻"), QStringLiteral("不爱说话"), QStringLiteral("懂事"),
    QStringLiteral("稳当"),   QStringLiteral("放心"),
};

const QList<LibraryRules>& libraryRules()
{
    static const QList<LibraryRules> rules = {
        {Category::Impression, {{50, 99}}, kTemperamentLabels, false},
        {Category::Discipline, {{25, 99}}, {}, true},
        {Category::Classroom, {{40, 99}}, {QStringLiteral("安静"), QStringLiteral("端正")}, true},
        {Category::Speaking, {{45, 99}}, kTemperamentLabels, true},
        {Category::Homework, {{30, 99}}, {QStringLiteral("正确"), QStringLiteral("全对")}, true},
        {Category::Duty, {}, {}, true},
        {Category::Grades, {{60, 99}}, {QStringLiteral("不上不下"), QStringLiteral("原地踏步")}, true},
        {Category::Expectation, {{60, 99}}, {QStringLiteral("少壮")}, false},
    };
    return rules;
}

// Absolutes, role-model titles and invented facts: any of them is false of some unmarked student.
const QRegularExpression kUnsafeClaim(QStringLiteral(
    "总是|从不|从来|从没|无可挑剔|榜样|标兵|之星|第一|最(?!后)|错题本|展示|违纪|正确率|好评|范本|"
    "名列前茅|前列"));
// Closing formulas belong to the last sentence only, opening ones to the first.
const QRegularExpression kCloser(QStringLiteral("最后|加油|吧！|愿你|祝你|老师希望|再接再厉"));
const QRegularExpression kOpener(QStringLiteral("首先"));
// Set phrases that read as a template when two of them meet in one comment: each has one library.
const QStringList kStockPhrases = {
    QStringLiteral("榜样"),       QStringLiteral("看齐"),     QStringLiteral("再接再厉"),
    QStringLiteral("更上一层楼"), QStringLiteral("台阶"),     QStringLiteral("眼前一亮"),
    QStringLiteral("看在眼里"),   QStringLiteral("百尺竿头"), QStringLiteral("持之以恒"),
    QStringLiteral("一丝不苟"),   QStringLiteral("脚踏实地"), QStringLiteral("举一反三"),
    QStringLiteral("名列前茅"),   QStringLiteral("井井有条"),
};
constexpr int kSurplusForManualMode = 20;

// The set of each school stage: the libraries in the shipped folder itself, and one folder per other
// stage holding files of the same names.
class ShippedStageLibraries : public testing::TestWithParam<const char*>
{
protected:
    QDir stageDir() const { return QDir(shippedDir().filePath(QString::fromLatin1(GetParam()))); }
};

} // namespace

TEST_P(ShippedStageLibraries, haveTheShapeAndWordingThatCompositionNeeds)
{
    QHash<QString, QString> libraryOfSentence;
    QHash<QString, QSet<QString>> librariesOfStockPhrase;
    for (const LibraryRules& rules : libraryRules()) {
        const CategoryInfo& info = categoryInfo(rules.category);
        SCOPED_TRACE(info.fileName.toStdString());
        const QByteArray bytes = TestSupport::readFile(stageDir().filePath(info.fileName));
        expectStrictGbkWithCrLf(bytes, info.fileName);

        const QStringList sentences = LibraryFormat::parse(bytes);
        EXPECT_GE(sentences.size(), info.requiredCount + kSurplusForManualMode);
        // Every stage keeps the bands at the same positions, so a stage's file is as long as the default one.
        EXPECT_EQ(sentences.size(),
                  LibraryFormat::parse(TestSupport::readFile(shippedDir().filePath(info.fileName))).size());
        int addressed = 0;
        int openWithYou = 0;
        for (qsizetype position = 0; position < sentences.size(); ++position) {
            const QString& sentence = sentences[position];
            const std::string text = QStringLiteral("%1: %2").arg(position).arg(sentence).toStdString();
            ASSERT_FALSE(sentence.isEmpty());
            EXPECT_TRUE(sentence.endsWith(u'。') || sentence.endsWith(u'！') || sentence.endsWith(u'？'))
                << text;
            EXPECT_FALSE(sentence.startsWith(u' ') || sentence.endsWith(u' ')) << text;
            EXPECT_FALSE(sentence.contains(u'\r') || sentence.contains(u'\n'));
            EXPECT_FALSE(libraryOfSentence.contains(sentence))
                << "also in " << libraryOfSentence.value(sentence).toStdString() << ": " << text;
            libraryOfSentence.insert(sentence, info.fileName);
            addressed += sentence.contains(u'你') ? 1 : 0;
            openWithYou += sentence.startsWith(u'你') ? 1 : 0;

            if (rules.category != Category::Expectation) {
                EXPECT_FALSE(kCloser.match(sentence).hasMatch()) << "closer in the middle: " << text;
            }
            if (rules.category != Category::Impression) {
                EXPECT_FALSE(kOpener.match(sentence).hasMatch()) << "opener in the middle: " << text;
            }
            for (const QString& phrase : kStockPhrases) {
                if (sentence.contains(phrase))
                    librariesOfStockPhrase[phrase].insert(info.fileName);
            }
            const bool inDefaultBand =
                std::any_of(rules.defaultBands.begin(), rules.defaultBands.end(),
                            [&](Band band) { return position >= band.first && position <= band.last; });
            if (!inDefaultBand)
                continue;
            EXPECT_FALSE(kUnsafeClaim.match(sentence).hasMatch()) << "unsafe in a default band: " << text;
            for (const QString& word : rules.bannedInDefaultBands)
                EXPECT_FALSE(sentence.contains(word)) << word.toStdString() << " in a default band: " << text;
        }
        EXPECT_GE(addressed * 10, sentences.size() * 9) << "sentences speak to the student as 你";
        if (rules.limitYouOpenings) {
            EXPECT_LE(openWithYou * 10, sentences.size() * 4) << openWithYou << " sentences open with 你";
        }
    }
    for (auto it = librariesOfStockPhrase.cbegin(); it != librariesOfStockPhrase.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1)
            << it.key().toStdString() << " in " << it.value().values().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ShippedFiles, ShippedStageLibraries,
                         testing::Values("", "xiaoxuedi", "xiaoxue", "gaozhong"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return *info.param != '\0' ? std::string(info.param) : std::string("chuzhong");
                         });

// 一二年级 have no exams, no marks, no written homework at home and mostly no English yet; 五六年级
// are no longer spoken to as little children.
TEST(ShippedFiles, eachPrimaryStageDrawsOnlyWhatFitsItsGrades)
{
    const QList<std::pair<QString, QRegularExpression>> stages = {
        {QStringLiteral("xiaoxuedi"),
         QRegularExpression(
             QStringLiteral("考试|考得|考了|没考|测验|试卷|分数|丢了.{0,4}分|英语|家庭作业|很晚"))},
        {QStringLiteral("xiaoxue"),
         QRegularExpression(QStringLiteral("小手|哦|玩具|哭鼻子|小蜗牛|小蝴蝶|小星星|小树苗"))},
    };
    for (const auto& [folder, misfit] : stages) {
        for (const Category category : kAllCategories) {
            const CategoryInfo& info = categoryInfo(category);
            const QStringList sentences = LibraryFormat::parse(
                TestSupport::readFile(shippedDir().filePath(folder + u'/' + info.fileName)));
            for (qsizetype position = 0; position < info.requiredCount; ++position)
                EXPECT_FALSE(misfit.match(sentences.value(position)).hasMatch())
                    << folder.toStdString() << "/" << info.fileName.toStdString() << ":" << position + 1
                    << " " << sentences.value(position).toStdString();
        }
    }
}

TEST(ShippedFiles, firstStartRecordFileHoldsOnlyASampleClass)
{
    const QByteArray bytes = TestSupport::readFile(shippedDir().filePath(QStringLiteral("dezod.dat")));
    expectStrictGbkWithCrLf(bytes, QStringLiteral("dezod.dat"));
    const IniDocument document(bytes);
    const QStringList roster = NameList::split(document.value(u"md", u"md"));
    EXPECT_EQ(roster.size(), 6);
    EXPECT_FALSE(roster.contains(QString()));
    for (const QString& name : roster)
        EXPECT_EQ(document.value(u"py", name), QString()) << "no comments are shipped";
    for (int set = 1; set <= 9; ++set)
        EXPECT_EQ(document.value(u"xs", QString::number(set)), QString());
    EXPECT_EQ(document.value(u"setup", u"teacher"), QString());
    EXPECT_TRUE(Roster::isUntouchedSample(document)) << "the roster dialog knows the sample class";
}
