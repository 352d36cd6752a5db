// Prints a composed class of 45 for every school stage, with 亮点 and 待改进 notes, as the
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
    // Numbers 1–9 of the student sets these students belong to.
    QList<int> sets;
    // How many students of the class share this profile; the counts in kClassMix add up to 45.
    int students;
};

// A class as teachers mark one: a few strong students, a few who struggle, most unmarked.
const QList<Profile> kClassMix = {
    {{1, 4, 7, 8}, 3}, {{1, 7, 8}, 2}, {{1, 8}, 2},    {{4, 8}, 1},    {{1, 7}, 2},          {{1, 4}, 2},
    {{7}, 1},          {{4}, 2},       {{3, 4, 6}, 2}, {{2, 3, 6}, 1}, {{2, 3, 5, 6, 9}, 1}, {{2, 5, 9}, 1},
    {{5, 9}, 2},       {{9}, 2},       {{6}, 1},       {{5}, 1},       {{5, 8}, 1},          {{}, 18},
};

// 45 names, one for each student made from kClassMix, taken in order.
const QStringList kNames = QStringLiteral("王浩 李娜 张伟 刘洋 陈静 杨帆 赵磊 黄丽 周杰 吴敏 徐峰 孙悦 胡斌 "
                                          "朱琳 高翔 林涛 何雪 郭鹏 马超 罗丹 梁爽 宋佳 "
                                          "郑凯 谢婷 韩冰 唐睿 冯宇 于洁 董浩 萧然 程晨 曹阳 袁媛 邓超 许诺 "
                                          "傅博 沈欣 曾琪 彭亮 吕青 苏航 卢月 蒋毅 蔡萌 贾宁")
                               .split(u' ');

struct Notes
{
    // Notes written into rules.highlights for the composer.
    QStringList highlights;
    // Notes written into rules.concerns for the composer.
    QStringList concerns;
};

// Notes as teachers jot them: some written to the student, some in a hurry (no subject, 他/她, the
// name), a few concerns, one with a rank that must stay out.
Notes notesFor(SchoolStage stage, const QString& name, int student)
{
    static const QList<Notes> primary = {
        {{QStringLiteral("你当上了小组长，每天早上帮大家收作业")}, {}},
        {{QStringLiteral("讲故事比赛得了二等奖")}, {QStringLiteral("课间爱在走廊追跑")}},
        {{QStringLiteral("你每天坚持读半小时课外书")}, {}},
        {{QStringLiteral("她运动会上跑了60米第一名"), QStringLiteral("还主动给班里的花浇水")}, {}},
        {{QStringLiteral("爱问问题")}, {QStringLiteral("写字总是歪歪扭扭")}},
        {{QStringLiteral("值日班长管得好")}, {}},
        {{}, {QStringLiteral("上课爱插嘴")}},
        {{QStringLiteral("口算比赛全班第一")}, {}},
        {{QStringLiteral("期末考了98分")}, {}},
    };
    static const QList<Notes> junior = {
        {{QStringLiteral("你当上了数学课代表，作业收发及时")}, {}},
        {{QStringLiteral("运动会800米第二名")}, {QStringLiteral("作业常常拖到最后才交")}},
        {{QStringLiteral("他常给同桌讲题，讲得耐心又清楚")}, {}},
        {{QStringLiteral("你设计的黑板报获得了年级一等奖"), QStringLiteral("你还管好了班级图书角")}, {}},
        {{QStringLiteral("在学农实践中第一个下地干活，最能吃苦")}, {QStringLiteral("上课容易走神")}},
        {{QStringLiteral("%1这学期坚持每天晨读")}, {}},
        {{}, {QStringLiteral("课间爱和同学打闹")}},
        {{QStringLiteral("宣传委员，黑板报获年级一等奖")}, {}},
        {{QStringLiteral("上学期期末考了班级第30名，这学期进步到第12名")}, {}},
    };
    static const QList<Notes> senior = {
        {{QStringLiteral("你担任物理课代表，把每次实验都组织得井然有序")}, {}},
        {{QStringLiteral("在校辩论赛中，你获得了最佳辩手")}, {QStringLiteral("晚自习常说话")}},
        {{QStringLiteral("选科之后，化学成绩进步很大")}, {}},
        {{QStringLiteral("她作为志愿者参加了社区义务讲解")}, {}},
        {{QStringLiteral("你坚持晨跑，一学期没有间断")}, {QStringLiteral("作业有时抄同学的")}},
        {{QStringLiteral("爱读哲学书")}, {}},
        {{}, {QStringLiteral("上课偶尔玩手机")}},
        {{QStringLiteral("模拟联合国大会上获“杰出代表”")}, {}},
        {{QStringLiteral("月考年级排名前50")}, {}},
    };
    // Senior and Junior have their own lists; every other stage falls back to the primary notes.
    const QList<Notes>& notes = stage == SchoolStage::Senior   ? senior
                                : stage == SchoolStage::Junior ? junior
                                                               : primary;
    // Four students in five have something noted: not everyone, not nobody.
    if (student % 5 == 4)
        return {};
    // Cycles through the nine entries by position. For example, student 5 gets junior entry 5, and
    // the name replaces %1 to read 杨帆这学期坚持每天晨读.
    Notes chosen = notes[student % notes.size()];
    for (QString& note : chosen.highlights)
        note = note.contains(QStringLiteral("%1")) ? note.arg(name) : note;
    return chosen;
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
    // The default seed is 1. A seed that does not parse gives 0, because toULongLong returns 0 on
    // failure.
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
                // Each student takes the next unused name, so the total of kClassMix must not
                // exceed the size of kNames.
                roster.append(kNames[roster.size()]);
                profiles.append(profile.sets);
            }
        }
        // Stores each of the nine sets under xs as the students whose profile lists it; a set
        // nobody is in is stored empty.
        for (int set = 1; set <= 9; ++set) {
            QStringList members;
            for (qsizetype i = 0; i < roster.size(); ++i) {
                if (profiles[i].contains(set))
                    members.append(roster[i]);
            }
            record.setValue(u"xs", QString::number(set), NameList::joinSet(members));
        }
        CompositionRules rules{info.defaultLength, {}, {}, stage, {}};
        QList<Notes> notesOfStudent;
        for (qsizetype i = 0; i < roster.size(); ++i) {
            notesOfStudent.append(notesFor(stage, roster[i], static_cast<int>(i)));
            // Notes are keyed by the folded name, the same form NameList uses to match names.
            rules.highlights.insert(NameList::foldName(roster[i]), notesOfStudent.back().highlights);
            rules.concerns.insert(NameList::foldName(roster[i]), notesOfStudent.back().concerns);
        }
        Composer composer(libraries, seed);
        composer.dealAlternates(
            BandAlternates::inDirectory(CompositionSettings::libraryDirectory(dataDir, stage)));
        // From here on, comments[i] is paired with profiles[i] and notesOfStudent[i], taking the
        // comments to come back in roster order.
        const QList<IniDocument::Entry> comments = composer.compose(roster, StudentSets::read(record), rules);
        int outside = 0;
        for (const auto& [name, comment] : comments)
            outside +=
                info.defaultLength.contains(Comment::characterCount(Comment::body(name, comment))) ? 0 : 1;
        int repeated = 0;
        for (const Category category : kAllCategories) {
            for (QString sentence : libraries.sentences(category)) {
                // A library sentence is looked for without a leading 首先，, three characters sliced
                // off.
                if (sentence.startsWith(QStringLiteral("首先，")))
                    sentence = sentence.sliced(3);
                const auto users =
                    std::count_if(comments.begin(), comments.end(),
                                  [&](const IniDocument::Entry& c) { return c.second.contains(sentence); });
                // Counts library sentences that appear in two or more comments of the class, not
                // how often they appear.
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
            // Each line gives the position, the sets, the body length and the comment, followed by
            // ★ highlights and ▲ concerns.
            out << i + 1 << " [" << sets.join(u',') << "] "
                << Comment::characterCount(Comment::body(name, comment)) << " " << comment << "\n";
            for (const QString& note : notesOfStudent[i].highlights)
                out << "    ★ " << note << "\n";
            for (const QString& note : notesOfStudent[i].concerns)
                out << "    ▲ " << note << "\n";
        }
    }
    return 0;
}
