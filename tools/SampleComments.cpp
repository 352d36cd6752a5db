// Prints a composed class of 45 for every school stage, with 亮点 notes for some students, as the
// teacher would read them before signing: `sample_comments <data folder> [seed]`.
#include "engine/Composer.h"
#include "store/library/CommentLibraries.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"
#include "store/record/SchoolStage.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

struct Profile
{
    QList<int> sets;
    int students;
};

// A class as teachers mark one: a few strong students, a few who struggle, most unmarked.
const QList<Profile> kClassMix = {
    {{1, 4, 7, 8}, 3}, {{1, 7, 8}, 2}, {{1, 8}, 2},    {{4, 8}, 1},    {{1, 7}, 2},          {{1, 4}, 2},
    {{7}, 1},          {{4}, 2},       {{3, 4, 6}, 2}, {{2, 3, 6}, 1}, {{2, 3, 5, 6, 9}, 1}, {{2, 5, 9}, 1},
    {{5, 9}, 2},       {{9}, 2},       {{6}, 1},       {{5}, 1},       {{5, 8}, 1},          {{}, 18},
};

const QStringList kNames = QStringLiteral("王浩 李娜 张伟 刘洋 陈静 杨帆 赵磊 黄丽 周杰 吴敏 徐峰 孙悦 胡斌 "
                                          "朱琳 高翔 林涛 何雪 郭鹏 马超 罗丹 梁爽 宋佳 "
                                          "郑凯 谢婷 韩冰 唐睿 冯宇 于洁 董浩 萧然 程晨 曹阳 袁媛 邓超 许诺 "
                                          "傅博 沈欣 曾琪 彭亮 吕青 苏航 卢月 蒋毅 蔡萌 贾宁")
                               .split(u' ');

QStringList notesFor(SchoolStage stage, int student)
{
    static const QList<QStringList> primary = {
        {QStringLiteral("你当上了小组长，每天早上帮大家收作业")},
        {QStringLiteral("在学校讲故事比赛中，你得了二等奖")},
        {QStringLiteral("你每天坚持读半小时课外书")},
        {QStringLiteral("运动会上你跑了60米第一名"), QStringLiteral("你还主动给班里的花浇水")},
        {QStringLiteral("你的绘画作品在区里展出了")},
    };
    static const QList<QStringList> junior = {
        {QStringLiteral("你当上了数学课代表，作业收发及时")},
        {QStringLiteral("运动会800米你跑了第二名")},
        {QStringLiteral("你常给同桌讲题，讲得耐心又清楚")},
        {QStringLiteral("你设计的黑板报获得了年级一等奖"), QStringLiteral("你还管好了班级图书角")},
        {QStringLiteral("在合唱比赛中，你担任领唱")},
    };
    static const QList<QStringList> senior = {
        {QStringLiteral("你担任物理课代表，把每次实验都组织得井然有序")},
        {QStringLiteral("在校辩论赛中，你获得了最佳辩手")},
        {QStringLiteral("选科之后，你的化学成绩进步很大")},
        {QStringLiteral("你作为志愿者参加了社区义务讲解")},
        {QStringLiteral("你坚持晨跑，一学期没有间断")},
    };
    const QList<QStringList>& notes = stage == SchoolStage::Senior   ? senior
                                      : stage == SchoolStage::Junior ? junior
                                                                     : primary;
    // Every third student has a note, as a teacher jots them: not everyone, not nobody.
    return student % 3 == 0 ? notes[(student / 3) % notes.size()] : QStringList();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: sample_comments <data folder> [seed]\n";
        return 2;
    }
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    const quint64 seed = argc > 2 ? QString::fromLocal8Bit(argv[2]).toULongLong() : 1;
    for (const SchoolStage stage : kAllSchoolStages) {
        const SchoolStageInfo& info = schoolStageInfo(stage);
        CommentLibraries libraries(CompositionSettings::libraryDirectory(dataDir, stage));
        for (const QString& error : libraries.loadAll())
            out << error << "\n";
        IniDocument record;
        QStringList roster;
        QList<QList<int>> profiles;
        for (const Profile& profile : kClassMix) {
            for (int i = 0; i < profile.students; ++i) {
                roster.append(kNames[roster.size()]);
                profiles.append(profile.sets);
            }
        }
        for (int set = 1; set <= 9; ++set) {
            QStringList members;
            for (qsizetype i = 0; i < roster.size(); ++i) {
                if (profiles[i].contains(set))
                    members.append(roster[i]);
            }
            record.setValue(u"xs", QString::number(set), NameList::joinSet(members));
        }
        CompositionRules rules{info.defaultLength, {}, {}};
        for (qsizetype i = 0; i < roster.size(); ++i) {
            if (const QStringList notes = notesFor(stage, static_cast<int>(i)); !notes.isEmpty())
                rules.highlights.insert(NameList::foldName(roster[i]), notes);
        }
        const QList<IniDocument::Entry> comments =
            Composer(libraries, seed).compose(roster, StudentSets::read(record), rules);
        int outside = 0;
        for (const auto& [name, comment] : comments)
            outside +=
                info.defaultLength.contains(Comment::characterCount(Comment::body(name, comment))) ? 0 : 1;
        int repeated = 0;
        for (const Category category : kAllCategories) {
            for (QString sentence : libraries.sentences(category)) {
                if (sentence.startsWith(QStringLiteral("首先，")))
                    sentence = sentence.sliced(3);
                const auto users =
                    std::count_if(comments.begin(), comments.end(),
                                  [&](const IniDocument::Entry& c) { return c.second.contains(sentence); });
                repeated += users > 1 ? 1 : 0;
            }
        }
        out << "=== " << info.caption << " (" << info.defaultLength.min << "–" << info.defaultLength.max
            << "): outside the range " << outside << ", sentences in two comments or more " << repeated
            << "\n";
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const auto& [name, comment] = comments[i];
            QStringList sets;
            for (const int set : profiles[i])
                sets.append(QString::number(set));
            out << i + 1 << " [" << sets.join(u',') << "] "
                << Comment::characterCount(Comment::body(name, comment)) << " " << comment << "\n";
        }
    }
    return 0;
}
