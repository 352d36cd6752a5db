/*
 * Turns a teacher's 亮点 and 待改进 notes into words addressed to the student, and matches notes
 * against categories and drawn sentences. problemOf rejects a note that holds an exam rank or
 * mark, or third-person pronouns that cannot safely become 你. addressed trims the note and turns
 * the name, 该生 and the pronouns into 你, then adds a subject where the note has none. Frames deals
 * the glue before a highlight and the gentle frame around a concern from the generator it is
 * given, with a quota per frame scaled to the number of comments, so no framing crowds the class.
 */
#include "engine/NoteWording.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace NoteWording {

namespace {

const QString kYou = QStringLiteral("你");

QString withoutFinalMarks(const QString& text)
{
    // Full-width and ASCII marks and spaces are stripped, so the 。 or the frame ending added later
    // does not follow another mark.
    static const QString kEndings = QStringLiteral("。！？；，、,.!?; ");
    QString part = text.trimmed();
    while (!part.isEmpty() && kEndings.contains(part.back()))
        part.chop(1);
    return part;
}

const QRegularExpression& timePattern()
{
    // The (?!饼) keeps 月饼 from reading as a month.
    static const QRegularExpression pattern(
        QStringLiteral("(这个?|本|上|下|一|整个)学期|学期[初中末]|本周|这周|上周|今年|去年|开学|期中|期末|"
                       "寒假|暑假|国庆|元旦|春节|[0-9０-９]{1,2}月(?!饼)|[一二三四五六七八九十]{1,2}月份?"));
    return pattern;
}

// An exam rank or a mark: a contest's placing ("运动会800米第二名") is an achievement, a place in
// the class's results is not for writing.
bool holdsRankOrScore(const QString& note)
{
    static const QRegularExpression score(QStringLiteral("[0-9０-９]+(\\.[0-9]+)?分(?![钟之])|满分"));
    static const QRegularExpression ranking(QStringLiteral("排名|名次"));
    static const QRegularExpression placing(
        QStringLiteral("第[0-9０-９一二三四五六七八九十百]+名|(全班|班级|班里|年级|全校|年段)(第|前)"
                       "[0-9０-９一二三四五六七八九十]+|前[0-9０-９一二三四五六七八九十]+名"));
    static const QRegularExpression exam(QStringLiteral("考|成绩|期中|期末|测验|测试|月考"));
    static const QRegularExpression contest(QStringLiteral("赛|运动会|[0-9０-９]+米|奖"));
    // A mark such as "95分" (but not "5分钟") or the word 排名 counts at once. A placing counts when
    // the note speaks of an exam, or speaks of no contest: "期中考试全班第三" is refused, "运动会800米第二名"
    // passes.
    if (note.contains(score) || note.contains(ranking))
        return true;
    return note.contains(placing) && (note.contains(exam) || !note.contains(contest));
}

bool isClauseMark(QChar c)
{
    return QStringLiteral("，,、；;：: ").contains(c);
}

// The 他/她 of the note that mean a person: not 其他, 吉他, 他们, 他人.
QList<qsizetype> pronounsOf(const QString& note)
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < note.size(); ++i) {
        if (note[i] != u'他' && note[i] != u'她')
            continue;
        const QChar before = i > 0 ? note[i - 1] : QChar();
        const QChar after = i + 1 < note.size() ? note[i + 1] : QChar();
        // Skips 其他, 吉他, 他们 and 他人, so that only a pronoun meaning a person is returned.
        if (before == u'其' || before == u'吉' || after == u'们' || after == u'人')
            continue;
        positions.append(i);
    }
    return positions;
}

// A pronoun that opens its clause, or follows only a time or a place there ("这学期他", "运动会上他"),
// is the clause's subject: the student the note is about.
bool opensClause(const QString& note, qsizetype at)
{
    qsizetype start = at;
    // Walks back to the start of the pronoun's clause.
    while (start > 0 && !isClauseMark(note[start - 1]))
        --start;
    const QString before = note.sliced(start, at - start);
    if (before.isEmpty())
        return true;
    const QRegularExpressionMatch time = timePattern().match(before);
    // A lead that is wholly one time phrase, as in "这学期他", counts.
    if (time.hasMatch() && time.capturedStart() == 0 && time.capturedLength() == before.size())
        return true;
    // Otherwise the lead must be short, end in a place or time suffix, and hold none of the verbs
    // or prepositions that would make the pronoun an object. "运动会上他" passes, "我帮他" does not.
    return before.size() <= 8 && QStringLiteral("上中里时后").contains(before.back()) &&
           !before.contains(QRegularExpression(QStringLiteral("[了给帮和跟让被把对向教陪]")));
}

bool pronounsAreSafe(const QString& note)
{
    const QList<qsizetype> pronouns = pronounsOf(note);
    const bool he =
        std::any_of(pronouns.begin(), pronouns.end(), [&](qsizetype i) { return note[i] == u'他'; });
    const bool she =
        std::any_of(pronouns.begin(), pronouns.end(), [&](qsizetype i) { return note[i] == u'她'; });
    // A note holding both 他 and 她 is about two people, so it cannot simply be turned to 你.
    if (he && she)
        return false;
    return std::all_of(pronouns.begin(), pronouns.end(), [&](qsizetype i) { return opensClause(note, i); });
}

// The name, the given name at the head of the note, 该生 and the pronouns become 你.
QString turnedToYou(QString note, const QString& name)
{
    if (!name.isEmpty())
        note.replace(name, kYou);
    // For a name of three characters or more, a note opening with the name without its first
    // character has those characters replaced by one 你.
    if (name.size() >= 3 && note.startsWith(name.sliced(1)))
        note.replace(0, name.size() - 1, kYou);
    note.replace(QStringLiteral("该生"), kYou);
    // Positions are found on the text after the replacements above, and each pronoun is swapped
    // for one character, so the later positions stay valid.
    for (const qsizetype i : pronounsOf(note))
        note[i] = kYou.front();
    return note;
}

// A note jotted without a subject ("爱问问题", "值日班长管得好", "口算比赛全班第一") gets 你 where
// it reads naturally.
QString withSubject(const QString& note)
{
    if (note.contains(kYou))
        return note;
    static const QRegularExpression role(QStringLiteral(
        "^([^，,；当任选成做是]{0,6}(班长|委员|课代表|组长|队长|旗手|管理员|主持人|领唱))(.*)$"));
    static const QRegularExpression placing(
        QStringLiteral("^([^，,；获得拿夺考跑跳取]+?)(第[0-9０-９一二三四五六七八九十]+名|全班第一|年级第一|"
                       "全校第一|冠军|亚军|季军|[一二三]等奖)$"));
    static const QRegularExpression event(
        QStringLiteral("^([^，,；在参组策主报获]{0,10}(比赛|大赛|运动会|艺术节|科技节|大会|演出|实践|活动|"
                       "联欢会))([上中里])?(.+)$"));
    // "值日班长管得好" becomes "作为值日班长，你管得好". A role with nothing after it, or with a comma after it,
    // becomes "你担任…" instead.
    if (const QRegularExpressionMatch m = role.match(note); m.hasMatch()) {
        const QString rest = m.captured(3);
        if (rest.isEmpty() || rest.front() == u'，' || rest.front() == u',')
            return QStringLiteral("你担任") + m.captured(1) + rest;
        return QStringLiteral("作为%1，你%2").arg(m.captured(1), rest);
    }
    // "口算比赛全班第一" becomes "你在口算比赛中获得了全班第一"; 中 is added only when the place does not already end in
    // 上, 中 or 里.
    if (const QRegularExpressionMatch m = placing.match(note); m.hasMatch()) {
        const QString where = m.captured(1);
        const bool placed = QStringLiteral("上中里").contains(where.back());
        return QStringLiteral("你在%1%2获得了%3")
            .arg(where, placed ? QString() : QStringLiteral("中"), m.captured(2));
    }
    if (const QRegularExpressionMatch m = event.match(note); m.hasMatch()) {
        // One is on a 运动会 or a 大会, in a 比赛 or an 活动.
        static const QRegularExpression gathering(QStringLiteral("会|节$"));
        // The note's own 上, 中 or 里 is kept. Otherwise an event containing 会 or ending in 节 takes
        // 上, so "运动会跑得很快" becomes "你在运动会上跑得很快".
        const QString at = !m.captured(3).isEmpty()            ? m.captured(3)
                           : m.captured(1).contains(gathering) ? QStringLiteral("上")
                                                               : QStringLiteral("中");
        return QStringLiteral("你在%1%2%3").arg(m.captured(1), at, m.captured(4));
    }
    // "这学期当选区三好学生": the subject follows the time.
    const QRegularExpressionMatch time = timePattern().match(note);
    if (time.hasMatch() && time.capturedStart() == 0) {
        qsizetype at = time.capturedEnd();
        while (at < note.size() && isClauseMark(note[at]))
            ++at;
        // Clause marks after the time are dropped: "这学期，当选…" becomes "这学期你当选…".
        return note.first(time.capturedEnd()) + kYou + note.sliced(at);
    }
    return kYou + note;
}

// Deals one of the frames, each at most as often as `left` holds for it; nothing when all are used up.
std::optional<qsizetype> deal(std::mt19937_64& generator, QList<int>& left,
                              const std::function<bool(qsizetype)>& allowed = {})
{
    // Only frames with quota left that pass `allowed` are candidates. One is picked uniformly, and
    // its quota goes down by one.
    QList<qsizetype> open;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i] > 0 && (!allowed || allowed(i)))
            open.append(i);
    }
    if (open.isEmpty())
        return std::nullopt;
    const qsizetype chosen = open[std::uniform_int_distribution<qsizetype>(0, open.size() - 1)(generator)];
    --left[chosen];
    return chosen;
}

// The glue before a note that says no time; the last is none at all.
const QStringList kGlues = {QStringLiteral("这学期，"), QStringLiteral("这个学期，"),
                            QStringLiteral("老师还记得，"), QStringLiteral("让老师印象很深的是，"),
                            QString()};

// A concern said gently, one frame per stage, each with a few endings: a child is asked, an older
// student reminded.
const QList<std::pair<QString, QString>> kPrimaryConcerns = {
    {QStringLiteral("老师有个小建议："), QStringLiteral("，下学期咱们一起改一改，好吗？")},
    {QStringLiteral("老师有个小建议："), QStringLiteral("，以后每天提醒自己一次，好吗？")},
    {QStringLiteral("老师有个小建议："), QStringLiteral("，这一点咱们慢慢改过来，好吗？")},
};
const QList<std::pair<QString, QString>> kSecondaryConcerns = {
    {QStringLiteral("老师也想提醒你："), QStringLiteral("，这一点希望你下学期多留心。")},
    {QStringLiteral("老师也想提醒你："), QStringLiteral("，改起来并不难，难的是每天都记得。")},
    {QStringLiteral("老师也想提醒你："), QStringLiteral("，这件事值得你好好想一想，从小处改起。")},
};

struct Subject
{
    Category category;
    QRegularExpression words;
};

const QList<Subject>& subjects()
{
    static const QList<Subject> table = {
        {Category::Duty, QRegularExpression(QStringLiteral("班长|委员|课代表|组长|队长|班干部|旗手|管理员"))},
        {Category::Homework, QRegularExpression(QStringLiteral("作业|抄袭|订正"))},
        {Category::Grades, QRegularExpression(QStringLiteral("成绩|考试|偏科|计算"))},
        {Category::Discipline, QRegularExpression(QStringLiteral(
                                   "纪律|校规|迟到|早退|走廊|追跑|打闹|校服|手机|违纪|打架|宿舍|就寝"))},
        {Category::Classroom,
         QRegularExpression(QStringLiteral("上课|课上|课堂|听讲|走神|开小差|小动作|插嘴|自习"))},
        {Category::Speaking, QRegularExpression(QStringLiteral("发言|举手|回答问题|问问题"))},
    };
    return table;
}

// A trait the teacher noted, and the words of drawn sentences that deny it.
struct Trait
{
    QRegularExpression noted;
    QRegularExpression denied;
};

const QList<Trait>& traits()
{
    static const QList<Trait> table = {
        {QRegularExpression(QStringLiteral("坚持|吃苦|没有间断|每天|从不放弃")),
         QRegularExpression(QStringLiteral("三分钟热度|难以坚持|坚持得还不够|半途而废|虎头蛇尾|凭兴趣"))},
        {QRegularExpression(QStringLiteral("认真|负责|细心|一丝不苟|及时")),
         QRegularExpression(QStringLiteral("(?<![不少])(马虎|粗心)|敷衍|应付|不够认真|丢三落四"))},
        {QRegularExpression(QStringLiteral("发言|举手|问问题|领唱|演讲|主持|辩论|辩手|朗诵|讲故事")),
         QRegularExpression(QStringLiteral("不爱发言|很少举手|不敢|羞于|胆子小|声音小|沉默|很少听到你"))},
        {QRegularExpression(QStringLiteral("帮助|帮|讲题|热心|关心|照顾|志愿")),
         QRegularExpression(QStringLiteral("只顾自己|不合群|自私|独来独往"))},
        {QRegularExpression(QStringLiteral("按时|准时|及时")),
         QRegularExpression(QStringLiteral("(?<![不少])拖拉|拖到|迟交|不按时"))},
    };
    return table;
}

} // namespace

QList<Category> subjectsOf(const QString& text)
{
    // Each category is found at most once, by its earliest matching word. Sorting by that position
    // puts the subject named first at the front. The list is empty when no word matches.
    QList<std::pair<qsizetype, Category>> found;
    for (const Subject& subject : subjects()) {
        if (const QRegularExpressionMatch m = subject.words.match(text); m.hasMatch())
            found.append({m.capturedStart(), subject.category});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Category> categories;
    for (const auto& [at, category] : found)
        categories.append(category);
    return categories;
}

bool refutes(const QString& note, const QString& sentence)
{
    return std::any_of(traits().begin(), traits().end(), [&](const Trait& trait) {
        // A note of "每天坚持跑步" refutes a sentence that holds "半途而废". The (?<![不少]) lookbehinds keep
        // "不马虎" and "不拖拉" from counting as denials.
        return note.contains(trait.noted) && sentence.contains(trait.denied);
    });
}

Problem problemOf(const QString& note, const QString& name)
{
    const QString text = withoutFinalMarks(note);
    if (holdsRankOrScore(text))
        return Problem::RankOrScore;
    QString named = text;
    // The name becomes 你 before the pronoun check, as addressed will turn it.
    if (!name.isEmpty())
        named.replace(name, kYou);
    return pronounsAreSafe(named) ? Problem::None : Problem::ThirdPerson;
}

QString hint(Problem problem, bool concern)
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::ThirdPerson:
        return concern ? QStringLiteral("待改进会写进评语，请写成对学生说的话：你……")
                       : QStringLiteral("亮点会写进评语，请写成对学生说的话：你……");
    case Problem::RankOrScore:
        return QStringLiteral("名次和分数不写进评语，这条记录不会用上，请改写");
    }
    return {};
}

std::optional<QString> addressed(const QString& note, const QString& name)
{
    if (problemOf(note, name) != Problem::None)
        return std::nullopt;
    // A note that is only marks and spaces yields nothing.
    const QString text = withoutFinalMarks(note);
    if (text.isEmpty())
        return std::nullopt;
    return withSubject(turnedToYou(text, name));
}

bool tellsTime(QStringView text)
{
    return timePattern().match(text).hasMatch();
}

Frames::Frames(std::mt19937_64& generator, int comments) : m_generator(generator)
{
    // No glue at all is one of the choices too, and the one left when the others are used up.
    m_glueLeft = QList<int>(kGlues.size() - 1, std::max(1, comments / 5));
    m_glueLeft.append(std::max(1, comments));
    m_concernLeft = QList<int>(kPrimaryConcerns.size(), std::max(1, comments / 3));
}

QString Frames::highlight(const QStringList& addressedNotes, bool besideConcern)
{
    if (addressedNotes.isEmpty())
        return {};
    // Several notes become one sentence, joined with ；.
    const QString joined = addressedNotes.join(u'；');
    // A note that already says when it happened takes no glue.
    if (tellsTime(joined))
        return joined + u'。';
    // The concern's frame names the teacher already.
    const auto allowed = [&](qsizetype i) { return !besideConcern || !kGlues[i].contains(u"老师"); };
    // The empty glue has no 老师 in it and carries the largest quota, so it stays allowed; value_or
    // falls back to it should nothing be left.
    return kGlues[deal(m_generator, m_glueLeft, allowed).value_or(kGlues.size() - 1)] + joined + u'。';
}

QString Frames::concern(const QString& addressedNote, SchoolStage stage)
{
    // Both primary stages take the frames that ask; every other stage takes the frames that
    // remind.
    const bool primary = stage == SchoolStage::LowerPrimary || stage == SchoolStage::UpperPrimary;
    const auto& frames = primary ? kPrimaryConcerns : kSecondaryConcerns;
    // Once every concern frame's quota is used up, a frame is picked uniformly without a quota.
    const qsizetype chosen =
        deal(m_generator, m_concernLeft)
            .value_or(std::uniform_int_distribution<qsizetype>(0, frames.size() - 1)(m_generator));
    // The note stands between the frame's opening and one of its endings: "老师有个小建议：" + note +
    // "，下学期咱们一起改一改，好吗？".
    return frames[chosen].first + addressedNote + frames[chosen].second;
}

} // namespace NoteWording
