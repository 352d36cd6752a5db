#pragma once

#include "engine/NoteWording.h"
#include "store/format/IniDocument.h"
#include "store/library/BandAlternates.h"
#include "store/library/Category.h"
#include "store/record/SchoolStage.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <random>

class BandDecks;
class CommentLibraries;
class RecordFile;
struct Band;

// The student sets that steer the composition, as stored in section xs under "1" … "10". Set 10 came
// after the others: files written before it simply have no such key.
class StudentSets
{
public:
    // The set numbers are the record file's keys; they do not follow the order of the wizard's steps.
    enum Set : int
    {
        GoodImpression = 1,
        PoorImpression,
        SchoolRulesLax,
        ClassActive,
        HomeworkLax,
        ClassRulesLax,
        GoodCadre,
        TopGrades,
        PoorGrades,
        ClearProgress, // 进步明显: a sentence of the student's progress
    };
    static constexpr int kSetCount = 10;

    // Splits every set by the name list rule, so at most 1000 names of a set count.
    static StudentSets read(const IniDocument& record);

    // Whole names, regardless of the case of Latin letters.
    bool contains(Set set, QStringView name) const;

private:
    std::array<QSet<QString>, kSetCount> m_foldedNames;
};

// What a composition takes besides the libraries and the sets.
struct CompositionRules
{
    // Characters after the name prefix; none: every comment holds one sentence per category.
    std::optional<LengthRange> length;
    // The 亮点 notes of each student, keyed by NameList::foldName; they become the second sentence.
    QHash<QString, QStringList> highlights;
    // The 待改进 notes of each student, keyed likewise; the first that can be said stands, gently framed,
    // in place of its category's sentence, or before the closing.
    QHash<QString, QStringList> concerns;
    // Chooses how a concern is framed: a child is asked, an older student reminded.
    SchoolStage stage = SchoolStage::Junior;
    // A sentence of what the term's exams show, keyed as the notes; it stands where a student without
    // a 亮点 note would have one.
    QHash<QString, QString> dataSentences;
};

// A sentence of a comment replaced by another from its band: the characters from `start` on, `length`
// of them, become `replacement`.
struct SentenceRedraw
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString replacement;
};

// Writes a fresh comment for every student on the roster: the name prefix, then one sentence per
// category drawn from the band that the student's sets choose, with the student's 亮点 notes as one
// sentence after the first and a 待改进 note said gently (NoteWording words both). A note that names a
// category's subject takes that category's place, and no drawn sentence denies what the note says.
//
// The class is composed in memory and stored with one replacement of the record file, so a failing
// run stores nothing. Draws are made category by category over the whole class, so a seed fixes every
// comment. Within one composition a band's sentences are dealt without replacement across the class
// (BandDecks), so classmates share a sentence only when a band holds fewer sentences than draws.
// Within a comment a draw passes over a sentence that repeats a stock word of the comment or opens as
// its neighbour does, and at most one comment in five opens with "首先". With a length target, a
// comment that runs long first loses default sentences that say nothing particular (Discipline,
// Speaking, Homework, Classroom), and sentences are then exchanged for shorter or longer ones of their
// bands until it lands in the range, as far as the libraries allow; two short sentences of the middle
// are joined with a connective ("；同时，"), so the comment reads as one paragraph.
class Composer
{
public:
    using Progress = std::function<void(int percent)>;

    // std::mt19937_64 seeded with `seed` drives every draw.
    Composer(const CommentLibraries& libraries, quint64 seed);
    ~Composer();
    // A fresh seed for each run of the teacher's.
    static quint64 clockSeed();

    // The comments keyed by name, in the order of each name's first appearance on the roster. Throws a
    // VelmoraError naming the libraries shorter than their bands, or when a name cannot be a record-file key.
    // Reports 40 … 90 as the rows of the plan finish.
    QList<IniDocument::Entry> compose(const QStringList& roster, const StudentSets& sets,
                                      const CompositionRules& rules = {}, const Progress& progress = {});

    // A sentence of the student's comment in `lastTerm` (a record file of an earlier term) is drawn
    // only when its band has nothing else left to deal.
    void avoidLastTerm(IniDocument lastTerm) { m_lastTerm = std::move(lastTerm); }
    // Sentences dealt besides the bands' own lines; none unless given.
    void dealAlternates(BandAlternates alternates) { m_alternates = std::move(alternates); }
    // A redraw takes a sentence of these comments (the classmates' and the student's own) only when
    // its band has nothing else that fits, so the class still shares no sentence.
    void avoidSentencesOf(QStringList comments) { m_avoided = std::move(comments); }
    // The names that comments begin with where they differ from the roster entries, keyed by
    // NameList::foldName of the entry (Roster::officialNamesByEntry). A run reads them itself.
    void useOfficialNames(QHash<QString, QString> namesByEntry) { m_officialNames = std::move(namesByEntry); }

    // Reads the sets, composes the class, backs the record file up into `backupDirectory` and stores
    // every comment, avoiding the sentences of the newest archived term. Reports 10, 20 and 30 before
    // composing. A roster without names touches nothing.
    // Returns the backup's path (empty when nothing was stored or there was no file to back up).
    QString run(const QStringList& roster, const RecordFile& recordFile, const QString& backupDirectory,
                const CompositionRules& rules = {}, const Progress& progress = {});

    // How many of the roster's comments hold text beyond the name prefix, which a run would replace.
    static int writtenCommentCount(const QStringList& roster, const IniDocument& record);
    // How many sentences stand in the comments of two students of the roster or more.
    static int sharedSentenceCount(const QStringList& roster, const IniDocument& record);
    // The roster without the students whose comment holds such text, for a run that keeps them.
    static QStringList withoutWrittenComment(const QStringList& roster, const IniDocument& record);

    // The library sentence of `comment` at character `cursor`, exchanged for another of the same band
    // that fits its neighbours; nothing when the text there is no sentence of the libraries (the
    // teacher's own words) or its band holds no other sentence.
    // A sentence joined to its neighbour with a connective is redrawn alone, the connective kept. A
    // replacement that keeps the comment inside `length` is preferred.
    std::optional<SentenceRedraw> redrawSentence(const QString& name, const QString& comment,
                                                 qsizetype cursor, const StudentSets& sets,
                                                 const std::optional<LengthRange>& length = {});
    // A whole new comment for one student, composed as a run would compose it.
    QString recompose(const QString& name, const StudentSets& sets, const CompositionRules& rules = {});

private:
    struct Piece;
    // The name the student's comment begins with.
    QString shownName(const QString& entry) const;
    struct Draft;
    Draft draftFor(const QString& name, const StudentSets& sets, const CompositionRules& rules,
                   NoteWording::Frames& frames) const;
    // A library line, or an alternate of a band.
    QString sentenceAt(Category category, int position) const;
    // The band with the count of its alternates.
    Band dealt(Category category, Band band) const;
    // The sentence as it stands at `index` of a comment: "首先，" is left off except at the opening of
    // one comment in five.
    QString placed(Category category, int position, qsizetype index);
    bool fits(const Draft& draft, qsizetype index, const QString& candidate, qsizetype replacing) const;
    void fitLength(Draft& draft, const LengthRange& range, BandDecks& decks);
    // While the comment is too long, leaves out a default sentence that says nothing particular (beside
    // a note, any sentence of the middle), unless that brings two that open alike together.
    void leaveOutDefaults(Draft& draft, const LengthRange& range, BandDecks& decks,
                          bool keepOpeningsApart = true);
    // Exchanges sentences for ones that bring the comment into the range, or nearer; a sentence that a
    // classmate already has only with `mayRepeat`.
    void exchangeForLength(Draft& draft, const LengthRange& range, BandDecks& decks, bool mayRepeat);
    // Joins two short neighbouring sentences of the comment's middle with a connective: once for the
    // flow of the paragraph, and again while the comment is still shorter than the range.
    void joinShortSentences(Draft& draft, const LengthRange& range);
    // While the comment is still short, joins a further sentence of a middle category's band, one no
    // classmate has, to that category's sentence: better than fetching the band's longest lines, which
    // the class would then share.
    void joinFurtherSentences(Draft& draft, const LengthRange& range, BandDecks& decks);
    bool isAvoided(const QString& sentence, const QString& lastComment) const;

    const CommentLibraries& m_libraries;
    std::mt19937_64 m_generator;
    IniDocument m_lastTerm;
    BandAlternates m_alternates;
    QStringList m_avoided;
    QHash<QString, QString> m_officialNames;
    int m_firstlyLeft = 0; // comments that may still open with "首先" in this composition
};
