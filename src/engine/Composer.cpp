#include "engine/Composer.h"

#include "engine/BandDecks.h"
#include "engine/LibraryCheck.h"

#include "store/Comment.h"
#include "store/CommentLibraries.h"
#include "store/NameList.h"
#include "store/RecordBackup.h"
#include "store/RecordFile.h"
#include "store/VelmoraError.h"

#include <QHash>

#include <chrono>
#include <optional>

namespace {

struct Band
{
    int first;
    int size;
};

// The composition plan: within a category the first set that holds the student decides the band.
// Only class cadres get a Duty sentence.
std::optional<Band> bandFor(Category category, const StudentSets& sets, QStringView name)
{
    using Set = StudentSets::Set;
    const auto member = [&](Set set) { return sets.contains(set, name); };
    switch (category) {
    case Category::Impression:
        return member(Set::GoodImpression)   ? Band{0, 25}
               : member(Set::PoorImpression) ? Band{25, 25}
                                             : Band{50, 50};
    case Category::Discipline:
        return member(Set::SchoolRulesLax) ? Band{0, 25} : Band{25, 75};
    case Category::Classroom:
        return member(Set::ClassRulesLax) ? Band{0, 40} : Band{40, 60};
    case Category::Speaking:
        return member(Set::ClassActive) ? Band{0, 45} : Band{45, 55};
    case Category::Homework:
        return member(Set::HomeworkLax) ? Band{0, 30} : Band{30, 70};
    case Category::Duty:
        return member(Set::GoodCadre) ? std::optional(Band{0, 40}) : std::nullopt;
    case Category::Grades:
    case Category::Expectation:
        return member(Set::TopGrades) ? Band{0, 35} : member(Set::PoorGrades) ? Band{35, 25} : Band{60, 40};
    }
    Q_UNREACHABLE();
    return std::nullopt;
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

bool hasWrittenComment(const QString& name, const IniDocument& record)
{
    return !name.isEmpty() &&
           !Comment::body(name, record.value(RecordFile::kCommentSection, name)).trimmed().isEmpty();
}

} // namespace

StudentSets StudentSets::read(const IniDocument& record)
{
    StudentSets sets;
    for (int set = GoodImpression; set <= PoorGrades; ++set) {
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

Composer::Composer(const CommentLibraries& libraries, quint64 seed)
    : m_libraries(libraries), m_generator(seed)
{
}

quint64 Composer::clockSeed()
{
    return static_cast<quint64>(std::chrono::system_clock::now().time_since_epoch().count());
}

const QString& Composer::sentenceAt(Category category, int position) const
{
    // compose() refused libraries shorter than their bands.
    return m_libraries.sentences(category)[position];
}

QList<IniDocument::Entry> Composer::compose(const QStringList& roster, const StudentSets& sets,
                                            const Progress& progress)
{
    if (const QString shortfall = LibraryCheck::shortfall(m_libraries); !shortfall.isEmpty())
        throw VelmoraError(shortfall);
    // Names that differ only in letter case share one record-file key, hence one comment.
    QList<IniDocument::Entry> comments;
    QHash<QString, qsizetype> commentIndexByName;
    QList<qsizetype> commentIndexOfEntry; // -1 for the empty entry, which has no comment
    commentIndexOfEntry.reserve(roster.size());
    for (const QString& name : roster) {
        if (name.isEmpty()) {
            commentIndexOfEntry.append(-1);
            continue;
        }
        IniDocument::checkKey(name);
        const QString folded = NameList::foldName(name);
        auto it = commentIndexByName.find(folded);
        if (it == commentIndexByName.end()) {
            it = commentIndexByName.insert(folded, comments.size());
            comments.append({name, QString()});
        }
        // Every occurrence writes its own prefix, so the last spelling is the one that stays.
        comments[*it].second = Comment::namePrefix(name);
        commentIndexOfEntry.append(*it);
    }

    BandDecks decks(m_generator);
    for (const Category category : kAllCategories) {
        for (qsizetype entry = 0; entry < roster.size(); ++entry) {
            if (commentIndexOfEntry[entry] < 0)
                continue;
            const std::optional<Band> band = bandFor(category, sets, roster[entry]);
            if (!band)
                continue;
            QString& comment = comments[commentIndexOfEntry[entry]].second;
            settleAsStored(comment);
            comment += sentenceAt(category, decks.draw(category, band->first, band->size));
        }
        if (const int percent = kProgressAfterRow[static_cast<std::size_t>(indexOf(category))]; percent > 0)
            report(progress, percent);
    }
    return comments;
}

QString Composer::run(const QStringList& roster, const RecordFile& recordFile, const QString& backupDirectory,
                      const Progress& progress)
{
    report(progress, 10);
    report(progress, 20);
    IniDocument record = recordFile.loadForUpdate();
    const StudentSets sets = StudentSets::read(record);
    report(progress, 30);
    const QList<IniDocument::Entry> comments = compose(roster, sets, progress);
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
    for (const QString& name : roster) {
        if (hasWrittenComment(name, record))
            written.insert(NameList::foldName(name));
    }
    return static_cast<int>(written.size());
}

QStringList Composer::withoutWrittenComment(const QStringList& roster, const IniDocument& record)
{
    QStringList kept;
    for (const QString& name : roster) {
        if (!hasWrittenComment(name, record))
            kept.append(name);
    }
    return kept;
}
