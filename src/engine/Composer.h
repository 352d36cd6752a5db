#pragma once

#include "store/Category.h"
#include "store/IniDocument.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <random>

class CommentLibraries;
class RecordFile;

// The nine student sets that steer the composition, as stored in section xs under "1" … "9".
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
    };
    static constexpr int kSetCount = 9;

    // Splits every set by the name list rule, so at most 1000 names of a set count.
    static StudentSets read(const IniDocument& record);

    // Whole names, regardless of the case of Latin letters.
    bool contains(Set set, QStringView name) const;

private:
    std::array<QSet<QString>, kSetCount> m_foldedNames;
};

// Writes a fresh comment for every student on the roster: the name prefix, then one sentence per
// category drawn from the band that the student's sets choose.
//
// The class is composed in memory and stored with one replacement of the record file, so a failing
// run stores nothing; the file it leaves is the one that storing after every single draw would have
// left. Draws are made category by category over the whole class, so a seed fixes every comment.
// Within one composition a band's sentences are dealt without replacement across the class (BandDecks),
// so classmates share a sentence only when a band holds fewer sentences than draws.
class Composer
{
public:
    using Progress = std::function<void(int percent)>;

    // Every student's position is uniform over the band; std::mt19937_64 seeded with `seed` drives it.
    Composer(const CommentLibraries& libraries, quint64 seed);
    // A fresh seed for each run of the teacher's.
    static quint64 clockSeed();

    // The comments keyed by name, in the order of each name's first appearance on the roster. Throws a
    // VelmoraError naming the libraries shorter than their bands, or when a name cannot be a record-file key.
    // Reports 40 … 90 as the rows of the plan finish.
    QList<IniDocument::Entry> compose(const QStringList& roster, const StudentSets& sets,
                                      const Progress& progress = {});

    // Reads the sets, composes the class, backs the record file up into `backupDirectory` and stores
    // every comment. Reports 10, 20 and 30 before composing. A roster without names touches nothing.
    // Returns the backup's path (empty when nothing was stored or there was no file to back up).
    QString run(const QStringList& roster, const RecordFile& recordFile, const QString& backupDirectory,
                const Progress& progress = {});

    // How many of the roster's comments hold text beyond the name prefix, which a run would replace.
    static int writtenCommentCount(const QStringList& roster, const IniDocument& record);
    // The roster without the students whose comment holds such text, for a run that keeps them.
    static QStringList withoutWrittenComment(const QStringList& roster, const IniDocument& record);

private:
    const QString& sentenceAt(Category category, int position) const;

    const CommentLibraries& m_libraries;
    std::mt19937_64 m_generator;
};
