/*
 * Builds the synthetic classes and libraries the benchmarks read: a roster of generated names, a
 * record file with sets and either cycled filler comments or engine-composed ones, and library
 * files either generated or copied from the shipped folder. Both record builders start from
 * classWithoutComments, so they differ only in their comments. Any failed write, copy or library
 * load stops the process with qFatal instead of returning an error.
 */
#include "BenchSupport.h"

#include "engine/Composer.h"
#include "store/format/IniDocument.h"
#include "store/library/CommentLibraries.h"
#include "store/record/NameList.h"
#include "store/record/RecordFile.h"
#include "store/record/SchoolStage.h"

#include <QDir>
#include <QFile>

namespace BenchSupport {

namespace {

constexpr int kSentenceLength = 30;
constexpr int kCommentLength = 300;
constexpr int kSetCount = 9;
constexpr quint64 kComposerSeed = 1;

const QString kCharacters =
    QStringLiteral("你的学习态度认真课堂上积极发言作业按时完成老师希望继续努力取得更好成绩同学们都喜欢"
                   "和你相处纪律方面做得很好是班级的好榜样");

QString chineseText(int seed, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += kCharacters[(seed * 7 + i * 13) % kCharacters.size()];
    return text;
}

// Three-character names, all different, from the unified ideographs that GBK holds.
QString studentName(int index)
{
    // The second character cycles through 40 code points and the third counts the groups of 40;
    // index 41 gives 0x5B51 then 0x6588.
    return QStringLiteral("林") + QChar(0x5B50 + index % 40) + QChar(0x6587 + index / 40);
}

// The roster and a few students in every set, without comments.
IniDocument classWithoutComments(const QStringList& roster)
{
    IniDocument record;
    record.setValue(RecordFile::kRosterSection, RecordFile::kRosterKey, NameList::joinRoster(roster));
    QList<IniDocument::Entry> sets;
    for (int set = 1; set <= kSetCount; ++set) {
        QStringList members;
        // Set s takes students s, s+10, s+20 and so on; student 0 and every tenth student are in
        // no set, and 1000 students give 100 per set.
        for (int i = set; i < roster.size(); i += 10)
            members.append(roster[i]);
        sets.append({QString::number(set), NameList::joinSet(members)});
    }
    record.setValues(RecordFile::kSetSection, sets);
    return record;
}

} // namespace

QStringList largeRoster(int students)
{
    QStringList roster;
    for (int i = 0; i < students; ++i)
        roster.append(studentName(i));
    return roster;
}

QByteArray largeClassRecord(int students)
{
    const QStringList roster = largeRoster(students);
    IniDocument record = classWithoutComments(roster);
    QList<IniDocument::Entry> comments;
    for (int i = 0; i < roster.size(); ++i)
        comments.append({roster[i], roster[i] + u'：' + chineseText(i, kCommentLength)});
    record.setValues(RecordFile::kCommentSection, comments);
    return record.bytes();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure as well.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void writeLibraries(const QString& directory)
{
    for (const Category category : kAllCategories) {
        QStringList sentences;
        for (int i = 0; i < categoryInfo(category).requiredCount; ++i)
            sentences.append(chineseText(i + 100 * indexOf(category), kSentenceLength - 1) + u'。');
        writeFile(QDir(directory).filePath(categoryInfo(category).fileName),
                  LibraryFormat::serialize(sentences));
    }
}

QByteArray composedClassRecord(int students)
{
    CommentLibraries libraries{QStringLiteral(VELMORA_SHIPPED_DIR)};
    if (const QStringList errors = libraries.loadAll(); !errors.isEmpty())
        qFatal("%s", qPrintable(errors.join(u'\n')));
    const QStringList roster = largeRoster(students);
    IniDocument record = classWithoutComments(roster);
    const CompositionRules rules{schoolStageInfo(SchoolStage::Junior).defaultLength, {}, {}, SchoolStage::Junior, {}};
    record.setValues(RecordFile::kCommentSection,
                     Composer(libraries, kComposerSeed).compose(roster, StudentSets::read(record), rules));
    return record.bytes();
}

void writeShippedLibraries(const QString& directory)
{
    const CommentLibraries shipped{QStringLiteral(VELMORA_SHIPPED_DIR)};
    for (const Category category : kAllCategories) {
        const QString copy = QDir(directory).filePath(categoryInfo(category).fileName);
        // QFile::copy does not overwrite, so the directory must not already hold these files.
        if (!QFile::copy(shipped.filePath(category), copy))
            qFatal("cannot copy to %s", qPrintable(copy));
    }
}

} // namespace BenchSupport
