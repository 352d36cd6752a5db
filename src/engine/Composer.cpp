#include "engine/Composer.h"

#include "engine/BandDecks.h"
#include "engine/LibraryCheck.h"

#include "store/VelmoraError.h"
#include "store/folder/RecordBackup.h"
#include "store/folder/TermArchive.h"
#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"
#include "store/record/Comment.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"
#include "store/record/Roster.h"

#include <QHash>

#include <chrono>
#include <optional>

namespace {

// The composition plan: within a category the first set that holds the student decides the band.
// Only class cadres get a Duty sentence. A student who left a good impression or has top grades draws
// the Discipline, Classroom and Homework sentences of a kept rule from the stronger first 25 lines of
// the default band, so the best students are not praised faintly.
std::optional<Band> bandFor(Category category, const StudentSets& sets, QStringView name)
{
    using Set = StudentSets::Set;
    const auto member = [&](Set set) { return sets.contains(set, name); };
    const bool strong = member(Set::GoodImpression) || member(Set::TopGrades);
    const auto kept = [strong](int first, int size) { return Band{first, size, true, strong ? 25 : 0}; };
    switch (category) {
    case Category::Impression:
        return member(Set::GoodImpression)   ? Band{0, 25}
               : member(Set::PoorImpression) ? Band{25, 25}
                                             : Band{50, 50};
    case Category::Discipline:
        return member(Set::SchoolRulesLax) ? Band{0, 25} : kept(25, 75);
    case Category::Classroom:
        return member(Set::ClassRulesLax) ? Band{0, 40} : kept(40, 60);
    case Category::Speaking:
        return member(Set::ClassActive) ? Band{0, 45} : Band{45, 55, true};
    case Category::Homework:
        return member(Set::HomeworkLax) ? Band{0, 30} : kept(30, 70);
    case Category::Duty:
        return member(Set::GoodCadre) ? std::optional(Band{0, 40}) : std::nullopt;
    case Category::Grades:
    case Category::Expectation:
        return member(Set::TopGrades) ? Band{0, 35} : member(Set::PoorGrades) ? Band{35, 25} : Band{60, 40};
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

// Every band of a category, for a sentence that stands in a comment outside the student's own band.
QList<Band> bandsOf(Category category)
{
    QList<Band> bands;
    for (const SentenceBand& band : SentenceBands::of(category, categoryInfo(category).requiredCount)) {
        if (!band.isHandPick())
            bands.append({band.first, band.size});
    }
    return bands;
}

// Words that a teacher notices when they come twice in one comment; the words of a group count as one.
const QList<QStringList>& stockWords()
{
    static const QList<QStringList> groups = {
        {QStringLiteral("聪明")},
        {QStringLiteral("认真")},
        {QStringLiteral("有想法")},
        {QStringLiteral("直爽"), QStringLiteral("爽快")},
        {QStringLiteral("收获")},
        {QStringLiteral("灵活")},
        {QStringLiteral("踏实")},
        {QStringLiteral("出色")},
        {QStringLiteral("积极")},
        {QStringLiteral("优秀")},
        {QStringLiteral("可贵")},
        {QStringLiteral("善良")},
        {QStringLiteral("纪律")},
        {QStringLiteral("专注"), QStringLiteral("专心")},
        {QStringLiteral("方面")},
        {QStringLiteral("还需要"), QStringLiteral("还要")},
        {QStringLiteral("这学期"), QStringLiteral("这个学期"), QStringLiteral("本学期")},
        {QStringLiteral("主动")},
        {QStringLiteral("扎实")},
        {QStringLiteral("习惯")},
        {QStringLiteral("规矩")},
        {QStringLiteral("进步")},
    };
    return groups;
}

// A comment names its writer at most this often.
const QString kTeacher = QStringLiteral("老师");
constexpr qsizetype kTeacherMentions = 2;

const QString kFirstly = QStringLiteral("首先");
const QString kFirstlyComma = QStringLiteral("首先，");

// Two sentences open alike when their first two characters agree, an opening "首先，" not counted.
QStringView opening(QStringView sentence)
{
    if (sentence.startsWith(kFirstly))
        sentence = sentence.sliced(kFirstly.size()).trimmed();
    if (sentence.startsWith(u'，'))
        sentence = sentence.sliced(1);
    return sentence.first(std::min<qsizetype>(2, sentence.size()));
}

bool opensAlike(QStringView a, QStringView b)
{
    const QStringView first = opening(a);
    return !first.isEmpty() && first == opening(b);
}

bool isSentenceEnd(QChar c)
{
    return c == u'。' || c == u'！' || c == u'？' || c == u'!' || c == u'?';
}

bool isClosingMark(QChar c)
{
    return c == u'”' || c == u'’' || c == u'）' || c == u'」' || c == u'"' || c == u')';
}

// The sentences of a text as ranges, each with its end punctuation and closing quotes.
QList<std::pair<qsizetype, qsizetype>> sentenceRanges(QStringView text, qsizetype from)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype start = from;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (!isSentenceEnd(text[i]))
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && (isSentenceEnd(text[end]) || isClosingMark(text[end])))
            ++end;
        ranges.append({start, end - start});
        start = end;
        i = end - 1;
    }
    if (start < text.size())
        ranges.append({start, text.size() - start});
    return ranges;
}

// The glue of two joined sentences: the first loses its full stop, the second follows the connective.
const QString kAlsoGlue = QStringLiteral("；同时，");
const QString kBesidesGlue = QStringLiteral("；另外，");
const std::array<const QString*, 2> kGlues = {&kAlsoGlue, &kBesidesGlue};
// A sentence this short reads better joined to its neighbour than standing alone.
constexpr int kShortSentence = 20;

// Only the middle of a comment is joined: the opening, the note, a cadre's work, Grades and
// Expectation stand alone.
bool isJoinableCategory(Category category)
{
    return category == Category::Discipline || category == Category::Classroom ||
           category == Category::Speaking || category == Category::Homework;
}

bool opensWithConnective(QStringView sentence)
{
    static const QStringList kConnectives = {
        QStringLiteral("同时"), QStringLiteral("另外"), QStringLiteral("此外"), QStringLiteral("而且"),
        QStringLiteral("不过"), QStringLiteral("但"),   QStringLiteral("可"),   QStringLiteral("如果"),
        QStringLiteral("若"),   QStringLiteral("只是"), QStringLiteral("虽然"), QStringLiteral("还"),
    };
    return std::any_of(kConnectives.begin(), kConnectives.end(),
                       [&](const QString& connective) { return sentence.startsWith(connective); });
}

// An exchange for length first looks for a sentence that lands the comment this close inside the range.
constexpr int kSnugMargin = 15;

// How many characters a length lies outside the range.
int distanceFrom(const LengthRange& range, int length)
{
    return length < range.min ? range.min - length : length > range.max ? length - range.max : 0;
}

// Percent reached after each category's row; Duty leaves the bar where it stands.
constexpr std::array<int, kCategoryCount> kProgressAfterRow = {40, 50, 60, 65, 70, 0, 80, 90};

void report(const Composer::Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

// A read of the record file drops blanks and tabs around a value and one pair of matching quotes.
// Comments were once extended in the file sentence by sentence and lost exactly that at every step;
// composing in memory must leave the same text. A comment begins with a name, so this is rare.
bool changesWhenReadBack(const QString& value)
{
    if (value.isEmpty())
        return false;
    const QChar first = value.front();
    const QChar last = value.back();
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    return isBlank(first) || isBlank(last) ||
           (value.size() >= 2 && first == last && (first == u'\'' || first == u'"'));
}

void settleAsStored(QString& comment)
{
    if (!changesWhenReadBack(comment))
        return;
    IniDocument document;
    document.setValue(RecordFile::kCommentSection, u"k", comment);
    comment = document.value(RecordFile::kCommentSection, u"k");
}

bool hasWrittenComment(const Student& student, const IniDocument& record)
{
    return !student.name.isEmpty() &&
           !Comment::body(student.shownName(), record.value(RecordFile::kCommentSection, student.name))
                .trimmed()
                .isEmpty();
}

} // namespace

StudentSets StudentSets::read(const IniDocument& record)
{
    StudentSets sets;
    for (int set = GoodImpression; set <= kSetCount; ++set) {
        const QString text = record.value(RecordFile::kSetSection, QString::number(set));
        for (const QString& name : NameList::split(text))
            sets.m_foldedNames[static_cast<std::size_t>(set - 1)].insert(NameList::foldName(name));
    }
    return sets;
}

bool StudentSets::contains(Set set, QStringView name) const
{
    return m_foldedNames[static_cast<std::size_t>(set - 1)].contains(NameList::foldName(name));
}

// One sentence of a comment under construction: drawn from a band, or the note sentence.
struct Composer::Piece
{
    std::optional<Category> category; // none for the note sentence
    Band band;
    int position = -1;
    QString text;
    // Joins the sentence to the next one: its final mark gives way to this connective.
    const QString* glue = nullptr;
    bool concern = false; // the 待改进 sentence, which has no category either

    bool isHighlight() const { return !category && !concern; }
};

struct Composer::Draft
{
    QString prefix;
    // The note sentences, empty when the student has none, until they stand among the pieces.
    QString highlight;
    QString concern;
    std::optional<Category> coveredByHighlight;
    std::optional<Category> concernReplaces; // none: the concern stands before the closing
    bool noted = false;                      // a note or a concern stands in the comment
    QList<Piece> pieces;

    int length() const
    {
        int total = 0;
        for (const Piece& piece : pieces)
            total += Comment::characterCount(piece.text) +
                     (piece.glue ? Comment::characterCount(*piece.glue) - 1 : 0);
        return total;
    }
};

Composer::Composer(const CommentLibraries& libraries, quint64 seed)
    : m_libraries(libraries), m_generator(seed)
{
}

Composer::~Composer() = default;

quint64 Composer::clockSeed()
{
    return static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count());
}

QString Composer::sentenceAt(Category category, int position) const
{
    if (Band::isAlternate(position)) {
        const auto [first, index] = Band::alternateAt(position);
        return m_alternates.of(category, first).value(index);
    }
    // compose() refused libraries shorter than their bands.
    return m_libraries.sentences(category)[position];
}

Band Composer::dealt(Category category, Band band) const
{
    band.alternates = static_cast<int>(m_alternates.of(category, band.first).size());
    return band;
}

QString Composer::placed(Category category, int position, qsizetype index)
{
    const QString sentence = sentenceAt(category, position);
    if (!sentence.startsWith(kFirstlyComma))
        return sentence;
    if (index == 0 && m_firstlyLeft > 0) {
        --m_firstlyLeft;
        return sentence;
    }
    return sentence.sliced(kFirstlyComma.size());
}

// Whether `candidate` may stand at `index` of the draft, in place of the piece at `replacing` (or
// inserted there when `replacing` is -1).
bool Composer::fits(const Draft& draft, qsizetype index, const QString& candidate, qsizetype replacing) const
{
    qsizetype teacherMentions = candidate.count(kTeacher);
    for (qsizetype i = 0; i < draft.pieces.size(); ++i) {
        if (i == replacing)
            continue;
        const QString& other = draft.pieces[i].text;
        teacherMentions += other.count(kTeacher);
        if (draft.pieces[i].isHighlight() && NoteWording::refutes(other, candidate))
            return false;
        for (const QStringList& group : stockWords()) {
            const auto holds = [&group](const QString& text) {
                return std::any_of(group.begin(), group.end(),
                                   [&](const QString& word) { return text.contains(word); });
            };
            if (holds(candidate) && holds(other))
                return false;
        }
    }
    if (teacherMentions > kTeacherMentions)
        return false;
    const qsizetype previous = index - 1;
    const qsizetype next = replacing >= 0 ? index + 1 : index;
    if (previous >= 0 && opensAlike(draft.pieces[previous].text, candidate))
        return false;
    if (next < draft.pieces.size() && opensAlike(draft.pieces[next].text, candidate))
        return false;
    // "首先，" can be left off where it may not stand; any other 首先 opening cannot.
    if (candidate.startsWith(kFirstly) && !candidate.startsWith(kFirstlyComma)) {
        const bool wasFirstly = replacing >= 0 && draft.pieces[replacing].text.startsWith(kFirstly);
        if (index != 0 || (!wasFirstly && m_firstlyLeft <= 0))
            return false;
    }
    return true;
}

void Composer::leaveOutDefaults(Draft& draft, const LengthRange& range, BandDecks& decks,
                                bool keepOpeningsApart)
{
    const auto distance = [&range](int length) { return distanceFrom(range, length); };
    // Leave out the default sentence whose absence lands nearest the range.
    while (draft.length() > range.max) {
        qsizetype best = -1;
        int bestDistance = distance(draft.length());
        for (qsizetype i = 0; i < draft.pieces.size(); ++i) {
            const Piece& piece = draft.pieces[i];
            // A sentence joined to a neighbour stays: the connective would be left dangling. Beside
            // the teacher's notes, which say something particular, any sentence of the middle may go.
            const bool mayGo = piece.category && (piece.band.mayBeLeftOut ||
                                                  (draft.noted && isJoinableCategory(*piece.category)));
            if (!mayGo || piece.glue || (i > 0 && draft.pieces[i - 1].glue))
                continue;
            // Leaving a sentence out must not bring two that open alike together.
            if (keepOpeningsApart && i > 0 && i + 1 < draft.pieces.size() &&
                opensAlike(draft.pieces[i - 1].text, draft.pieces[i + 1].text))
                continue;
            const int d = distance(draft.length() - Comment::characterCount(piece.text));
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (best < 0)
            break;
        const Piece& dropped = draft.pieces[best];
        decks.giveBack(*dropped.category, dropped.band, dropped.position);
        draft.pieces.removeAt(best);
    }
}

void Composer::fitLength(Draft& draft, const LengthRange& range, BandDecks& decks)
{
    // Exchanges change which sentences may go without bringing two alike openings together, so a
    // comment still too long tries leaving one out again.
    leaveOutDefaults(draft, range, decks);
    exchangeForLength(draft, range, decks, false);
    leaveOutDefaults(draft, range, decks);
    joinShortSentences(draft, range);
    joinFurtherSentences(draft, range, decks);
    // A comment outside the range shows red to the teacher; a sentence shared with a classmate is the
    // last resort.
    exchangeForLength(draft, range, decks, true);
    leaveOutDefaults(draft, range, decks);
    // Two neighbours that open alike read better than a comment the counter shows red.
    leaveOutDefaults(draft, range, decks, false);
}

void Composer::exchangeForLength(Draft& draft, const LengthRange& range, BandDecks& decks, bool mayRepeat)
{
    const auto distance = [&range](int length) { return distanceFrom(range, length); };
    for (int pass = 0; pass < 3; ++pass)
        for (qsizetype i = draft.pieces.size() - 1; i >= 0 && distance(draft.length()) > 0; --i) {
            Piece& piece = draft.pieces[i];
            if (!piece.category)
                continue;
            // A sentence joined to a neighbour is exchanged only for one that joins as well.
            const QString* glueBefore = i > 0 ? draft.pieces[i - 1].glue : nullptr;
            const auto joinsAsWell = [&](const QString& candidate) {
                return (!piece.glue || candidate.endsWith(u'。')) &&
                       (!glueBefore || !opensWithConnective(candidate)) &&
                       ((!piece.glue && !glueBefore) || !candidate.contains(u'；'));
            };
            // A few exchanges per sentence; each one must bring the comment nearer.
            for (int attempt = 0; attempt < 3 && distance(draft.length()) > 0; ++attempt) {
                const int others = draft.length() - Comment::characterCount(piece.text);
                const int before = distance(draft.length());
                const bool firstlyFree = i == 0 && (m_firstlyLeft > 0 || piece.text.startsWith(kFirstly));
                // The bound the comment is outside of: a sentence that lands just inside it leaves the
                // longest (or shortest) lines of the band to the classmates who need them.
                const int bound = draft.length() < range.min ? range.min : range.max;
                const auto accepts = [&](bool snug) {
                    return [&, snug](int position) {
                        if (!Band::isAlternate(position) && position >= m_libraries.count(*piece.category))
                            return false;
                        const QString candidate = sentenceAt(*piece.category, position);
                        const bool shortened = candidate.startsWith(kFirstlyComma) && !firstlyFree;
                        const int length =
                            Comment::characterCount(candidate) - (shortened ? int(kFirstlyComma.size()) : 0);
                        const int result = others + length;
                        if (snug && (distance(result) > 0 || std::abs(result - bound) > kSnugMargin))
                            return false;
                        return distance(result) < before && fits(draft, i, candidate, i) &&
                               joinsAsWell(candidate);
                    };
                };
                const auto draw = [&](const BandDecks::Accept& accept) {
                    return mayRepeat ? decks.drawAccepted(*piece.category, piece.band, accept)
                                     : decks.drawFromDeck(*piece.category, piece.band, accept);
                };
                std::optional<int> position = draw(accepts(true));
                if (!position)
                    position = draw(accepts(false));
                if (!position)
                    break;
                decks.giveBack(*piece.category, piece.band, piece.position);
                if (piece.text.startsWith(kFirstly))
                    ++m_firstlyLeft;
                piece.position = *position;
                piece.text = placed(*piece.category, *position, i);
            }
        }
}

void Composer::joinShortSentences(Draft& draft, const LengthRange& range)
{
    const auto joinable = [&draft](qsizetype i) {
        const Piece& piece = draft.pieces[i];
        const bool joinedBefore = i > 0 && draft.pieces[i - 1].glue;
        return piece.category && isJoinableCategory(*piece.category) && !piece.glue && !joinedBefore &&
               piece.text.endsWith(u'。') && !piece.text.contains(u'；') && !opensWithConnective(piece.text);
    };
    const auto isReminder = [this](const Piece& piece) {
        return SentenceBands::at(*piece.category, m_libraries.count(*piece.category), piece.band.first)
                   .kind == SentenceBand::Kind::Reminder;
    };
    QList<const QString*> usedGlues;
    for (qsizetype i = 0; i + 1 < draft.pieces.size(); ++i) {
        const bool runsShort = draft.length() < range.min;
        if (!usedGlues.isEmpty() && !runsShort)
            return;
        Piece& first = draft.pieces[i];
        const Piece& second = draft.pieces[i + 1];
        if (!joinable(i) || !joinable(i + 1) || isReminder(first) != isReminder(second))
            continue;
        if (!runsShort && (Comment::characterCount(first.text) > kShortSentence ||
                           Comment::characterCount(second.text) > kShortSentence))
            continue;
        // The joined sentence opens as the first did, next to the sentence after the second.
        if (i + 2 < draft.pieces.size() && opensAlike(first.text, draft.pieces[i + 2].text))
            continue;
        // A reminder joined to another takes "另外"; praise or a statement "同时" or "另外". The two
        // sentences speak of different things, so no connective that says the second follows from the first.
        QList<const QString*> glues;
        if (isReminder(first))
            glues = {&kBesidesGlue};
        else
            glues = {&kAlsoGlue, &kBesidesGlue};
        glues.removeIf([&](const QString* glue) { return usedGlues.contains(glue); });
        if (glues.isEmpty())
            continue;
        const QString& glue =
            *glues[std::uniform_int_distribution<qsizetype>(0, glues.size() - 1)(m_generator)];
        if (draft.length() + Comment::characterCount(glue) - 1 > range.max)
            continue;
        first.glue = &glue;
        usedGlues.append(&glue);
    }
}

void Composer::joinFurtherSentences(Draft& draft, const LengthRange& range, BandDecks& decks)
{
    const auto stands = [&draft](qsizetype i) {
        const Piece& piece = draft.pieces[i];
        return piece.category && isJoinableCategory(*piece.category) && !piece.glue &&
               !(i > 0 && draft.pieces[i - 1].glue) && piece.text.endsWith(u'。') &&
               !piece.text.contains(u'；');
    };
    for (qsizetype i = 0; i < draft.pieces.size() && draft.length() < range.min; ++i) {
        if (!stands(i))
            continue;
        const Piece& piece = draft.pieces[i];
        const bool reminder =
            SentenceBands::at(*piece.category, m_libraries.count(*piece.category), piece.band.first).kind ==
            SentenceBand::Kind::Reminder;
        const QString& glue = reminder ? kBesidesGlue : kAlsoGlue;
        const int room = range.max - draft.length() - (Comment::characterCount(glue) - 1);
        const auto accept = [&](int position) {
            const QString candidate = sentenceAt(*piece.category, position);
            return Comment::characterCount(candidate) <= room && candidate.endsWith(u'。') &&
                   !candidate.contains(u'；') && !candidate.startsWith(kFirstly) &&
                   !opensWithConnective(candidate) && fits(draft, i + 1, candidate, -1);
        };
        const std::optional<int> position = decks.drawFromDeck(*piece.category, piece.band, accept);
        if (!position)
            continue;
        draft.pieces[i].glue = &glue;
        draft.pieces.insert(i + 1,
                            {piece.category, piece.band, *position, sentenceAt(*piece.category, *position)});
        ++i;
    }
}

bool Composer::isAvoided(const QString& sentence, const QString& lastComment) const
{
    if (!lastComment.isEmpty() && lastComment.contains(sentence))
        return true;
    // A sentence may stand in a comment without its "首先，".
    const QStringView core =
        sentence.startsWith(kFirstlyComma) ? QStringView(sentence).sliced(kFirstlyComma.size()) : sentence;
    return std::any_of(m_avoided.begin(), m_avoided.end(),
                       [&](const QString& comment) { return comment.contains(core); });
}

Composer::Draft Composer::draftFor(const QString& name, const StudentSets& sets,
                                   const CompositionRules& rules, NoteWording::Frames& frames) const
{
    const QString folded = NameList::foldName(name);
    // The first category named whose sentence the student would get.
    const auto namedCategory = [&](const QString& text,
                                   std::optional<Category> taken) -> std::optional<Category> {
        for (const Category category : NoteWording::subjectsOf(text)) {
            if (category != taken && bandFor(category, sets, name))
                return category;
        }
        return std::nullopt;
    };
    Draft draft;
    QString concernNote;
    for (const QString& note : rules.concerns.value(folded)) {
        if (const std::optional<QString> said = NoteWording::addressed(note, name)) {
            draft.concern = frames.concern(*said, rules.stage);
            concernNote = note;
            break;
        }
    }
    QStringList highlights;
    for (const QString& note : rules.highlights.value(folded)) {
        if (const std::optional<QString> said = NoteWording::addressed(note, name))
            highlights.append(*said);
    }
    draft.highlight = frames.highlight(highlights, !draft.concern.isEmpty());
    // Without a 亮点 the term's exams may give the one sentence of the student's own; it is already worded.
    if (draft.highlight.isEmpty())
        draft.highlight = rules.dataSentences.value(folded);
    if (!draft.highlight.isEmpty())
        draft.coveredByHighlight = namedCategory(draft.highlight, std::nullopt);
    if (!draft.concern.isEmpty())
        draft.concernReplaces = namedCategory(concernNote, draft.coveredByHighlight);
    draft.noted = !draft.highlight.isEmpty() || !draft.concern.isEmpty();
    return draft;
}

QList<IniDocument::Entry> Composer::compose(const QStringList& roster, const StudentSets& sets,
                                            const CompositionRules& rules, const Progress& progress)
{
    if (const QString shortfall = LibraryCheck::shortfall(m_libraries); !shortfall.isEmpty())
        throw VelmoraError(shortfall);
    const int commentCount = static_cast<int>(roster.size() - roster.count(QString()));
    NoteWording::Frames frames(m_generator, commentCount);
    // Names that differ only in letter case share one record-file key, hence one comment.
    QList<QString> names;
    QList<Draft> drafts;
    QHash<QString, qsizetype> draftIndexByName;
    QList<qsizetype> draftIndexOfEntry; // -1 for the empty entry, which has no comment
    draftIndexOfEntry.reserve(roster.size());
    for (const QString& name : roster) {
        if (name.isEmpty()) {
            draftIndexOfEntry.append(-1);
            continue;
        }
        IniDocument::checkKey(name);
        const QString folded = NameList::foldName(name);
        auto it = draftIndexByName.find(folded);
        if (it == draftIndexByName.end()) {
            it = draftIndexByName.insert(folded, drafts.size());
            names.append(name);
            drafts.append(draftFor(name, sets, rules, frames));
        }
        // Every occurrence writes its own prefix, so the last spelling is the one that stays.
        drafts[*it].prefix = Comment::namePrefix(shownName(name));
        draftIndexOfEntry.append(*it);
    }
    m_firstlyLeft = commentCount / 5;

    const auto placeConcern = [](Draft& draft) {
        draft.pieces.append({std::nullopt, {}, -1, draft.concern, nullptr, true});
        draft.concern.clear();
    };
    BandDecks decks(m_generator);
    for (const Category category : kAllCategories) {
        for (qsizetype entry = 0; entry < roster.size(); ++entry) {
            if (draftIndexOfEntry[entry] < 0)
                continue;
            std::optional<Band> band = bandFor(category, sets, roster[entry]);
            if (!band)
                continue;
            band = dealt(category, *band);
            Draft& draft = drafts[draftIndexOfEntry[entry]];
            if (category == draft.coveredByHighlight)
                continue;
            if (!draft.concern.isEmpty() && (category == draft.concernReplaces ||
                                             (category == Category::Expectation && !draft.concernReplaces))) {
                placeConcern(draft);
                if (category != Category::Expectation)
                    continue;
            }
            // A sentence must also suit the note sentences still to come: the 亮点 follows the opening.
            Draft context = draft;
            for (const QString* pending : {&draft.highlight, &draft.concern}) {
                if (!pending->isEmpty())
                    context.pieces.append(
                        {std::nullopt, {}, -1, *pending, nullptr, pending == &draft.concern});
            }
            const qsizetype index = draft.pieces.size();
            // compose() refused libraries shorter than their bands. A sentence the student received last
            // term comes again only when the band has nothing else that fits.
            const QString lastComment = m_lastTerm.value(RecordFile::kCommentSection, roster[entry]);
            const auto accept = [&](int position) {
                const QString sentence = sentenceAt(category, position);
                return fits(context, index, sentence, -1) && !isAvoided(sentence, lastComment);
            };
            const int position = decks.draw(category, *band, accept);
            const Piece piece{category, *band, position, placed(category, position, index)};
            draft.pieces.append(piece);
        }
        if (category == Category::Impression) {
            for (Draft& draft : drafts) {
                if (!draft.highlight.isEmpty())
                    draft.pieces.insert(std::min<qsizetype>(1, draft.pieces.size()),
                                        {std::nullopt, {}, -1, draft.highlight});
                draft.highlight.clear();
            }
        }
        if (const int percent = kProgressAfterRow[static_cast<std::size_t>(indexOf(category))]; percent > 0)
            report(progress, percent);
    }

    QList<IniDocument::Entry> comments;
    comments.reserve(drafts.size());
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        Draft& draft = drafts[i];
        if (rules.length)
            fitLength(draft, *rules.length, decks);
        QString comment = draft.prefix;
        for (const Piece& piece : draft.pieces) {
            settleAsStored(comment);
            comment += piece.glue ? piece.text.chopped(1) + *piece.glue : piece.text;
        }
        comments.append({names[i], comment});
    }
    return comments;
}

std::optional<SentenceRedraw> Composer::redrawSentence(const QString& name, const QString& comment,
                                                       qsizetype cursor, const StudentSets& sets,
                                                       const std::optional<LengthRange>& length)
{
    const qsizetype bodyStart = comment.size() - Comment::body(shownName(name), comment).size();
    const QList<std::pair<qsizetype, qsizetype>> ranges = sentenceRanges(comment, bodyStart);
    Draft draft;
    qsizetype target = -1;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const auto [start, size] = ranges[i];
        draft.pieces.append({std::nullopt, {}, -1, comment.sliced(start, size)});
        // A cursor right after a sentence's final mark still counts as in that sentence.
        if (target < 0 && cursor >= start && cursor <= start + size)
            target = i;
    }
    if (target < 0)
        return std::nullopt;
    auto [start, size] = ranges[target];
    // A joined sentence holds two library sentences; the one under the cursor is redrawn and the glue
    // stays. The first of them stands without its final mark.
    QString current = draft.pieces[target].text;
    bool beforeGlue = false;
    for (const QString* glue : kGlues) {
        const qsizetype at = current.indexOf(*glue);
        if (at < 0)
            continue;
        if (cursor - start <= at) {
            size = at;
            current = current.first(at) + u'。';
            beforeGlue = true;
        } else {
            const qsizetype from = at + glue->size();
            start += from;
            size -= from;
            current = current.sliced(from);
        }
        break;
    }
    const int othersLength = Comment::characterCount(Comment::body(shownName(name), comment)) -
                             Comment::characterCount(comment.sliced(start, size));
    for (const Category category : kAllCategories) {
        const QStringList& sentences = m_libraries.sentences(category);
        int position = static_cast<int>(sentences.indexOf(current));
        if (position < 0)
            position = static_cast<int>(sentences.indexOf(kFirstlyComma + current));
        for (const Band& b : bandsOf(category)) {
            if (const qsizetype index = m_alternates.of(category, b.first).indexOf(current);
                position < 0 && index >= 0)
                position = b.alternatePosition(static_cast<int>(index));
        }
        if (position < 0)
            continue;
        std::optional<Band> band = bandFor(category, sets, name);
        if (band)
            band = dealt(category, *band);
        if (!band || !band->contains(position)) {
            band.reset();
            for (const Band& b : bandsOf(category)) {
                if (dealt(category, b).contains(position))
                    band = dealt(category, b);
            }
            if (!band)
                continue;
        }
        // One comment alone may open with "首先".
        m_firstlyLeft = 1;
        const auto replacement = [&](int p) {
            QString text = placed(category, p, target);
            if (beforeGlue)
                text.chop(1);
            m_firstlyLeft = 1;
            return text;
        };
        const QString currentSentence = sentenceAt(category, position);
        const auto differs = [&](int p) {
            return p != position && (Band::isAlternate(p) || p < sentences.size()) &&
                   sentenceAt(category, p) != currentSentence;
        };
        const auto fitting = [&](int p) {
            return differs(p) && fits(draft, target, sentenceAt(category, p), target);
        };
        const auto fresh = [&](int p) { return fitting(p) && !isAvoided(sentenceAt(category, p), {}); };
        const auto inRange = [&](int p) {
            return fresh(p) &&
                   (!length || length->contains(othersLength + Comment::characterCount(replacement(p))));
        };
        BandDecks decks(m_generator);
        std::optional<int> chosen;
        for (const BandDecks::Accept& accept : {BandDecks::Accept(inRange), BandDecks::Accept(fresh),
                                                BandDecks::Accept(fitting), BandDecks::Accept(differs)}) {
            if (!chosen)
                chosen = decks.drawAccepted(category, *band, accept);
        }
        if (!chosen)
            return std::nullopt;
        return SentenceRedraw{start, size, replacement(*chosen)};
    }
    return std::nullopt;
}

QString Composer::shownName(const QString& entry) const
{
    return m_officialNames.value(NameList::foldName(entry), entry);
}

QString Composer::recompose(const QString& name, const StudentSets& sets, const CompositionRules& rules)
{
    return compose({name}, sets, rules).first().second;
}

QString Composer::run(const QStringList& roster, const RecordFile& recordFile, const QString& backupDirectory,
                      const CompositionRules& rules, const Progress& progress)
{
    report(progress, 10);
    report(progress, 20);
    IniDocument record = recordFile.loadForUpdate();
    const StudentSets sets = StudentSets::read(record);
    useOfficialNames(Roster::officialNamesByEntry(Roster::details(record, roster)));
    if (const std::optional<RecordFile> lastTerm = TermArchive::lastTerm(recordFile.path()))
        avoidLastTerm(lastTerm->load());
    report(progress, 30);
    const QList<IniDocument::Entry> comments = compose(roster, sets, rules, progress);
    if (comments.isEmpty())
        return {};
    const QString backup = RecordBackup::make(recordFile.path(), backupDirectory);
    record.setValues(RecordFile::kCommentSection, comments);
    recordFile.store(record);
    return backup;
}

int Composer::writtenCommentCount(const QStringList& roster, const IniDocument& record)
{
    // Case variants of a name share one comment.
    QSet<QString> written;
    for (const Student& student : Roster::details(record, roster)) {
        if (hasWrittenComment(student, record))
            written.insert(NameList::foldName(student.name));
    }
    return static_cast<int>(written.size());
}

int Composer::sharedSentenceCount(const QStringList& roster, const IniDocument& record)
{
    QHash<QString, QSet<QString>> studentsBySentence;
    for (const QString& name : roster) {
        if (name.isEmpty())
            continue;
        const QString comment = record.value(RecordFile::kCommentSection, name);
        const qsizetype bodyStart = comment.size() - Comment::body(name, comment).size();
        for (const auto& [start, size] : sentenceRanges(comment, bodyStart)) {
            const QString sentence = comment.sliced(start, size).trimmed();
            if (!sentence.isEmpty())
                studentsBySentence[sentence].insert(NameList::foldName(name));
        }
    }
    return static_cast<int>(std::count_if(studentsBySentence.cbegin(), studentsBySentence.cend(),
                                          [](const QSet<QString>& students) { return students.size() > 1; }));
}

QStringList Composer::withoutWrittenComment(const QStringList& roster, const IniDocument& record)
{
    QStringList kept;
    for (const Student& student : Roster::details(record, roster)) {
        if (!hasWrittenComment(student, record))
            kept.append(student.name);
    }
    return kept;
}
