/*
 * Checks the comment libraries against what automatic composition needs. shortfall compares each
 * category's line count with its required count and builds the message the teacher sees.
 * movedSinceLastCheck fingerprints every loaded library as "<line count> <first 16 hex characters
 * of a SHA-1 over its drawn lines>" and compares each fingerprint with the one stored in the note
 * file's section. It then writes back the current fingerprint of every loaded library, so the next
 * start compares against this one.
 */
#include "engine/LibraryCheck.h"

#include "store/VelmoraError.h"
#include "store/library/CommentLibraries.h"
#include "store/record/RecordFile.h"

#include <QCryptographicHash>

namespace {

// "<line count> <digest of the drawn lines>".
QString noteOf(const CommentLibraries& libraries, Category category)
{
    const QStringList& sentences = libraries.sentences(category);
    // Only the first requiredCount lines are hashed, so lines appended after them leave the digest
    // unchanged; a library shorter than that hashes all of its lines.
    const QStringList drawn = sentences.mid(0, categoryInfo(category).requiredCount);
    const QByteArray digest =
        QCryptographicHash::hash(drawn.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // For example, a library of 120 lines gives "120 " followed by 16 hex characters.
    return QStringLiteral("%1 %2").arg(sentences.size()).arg(QString::fromLatin1(digest));
}

} // namespace

namespace LibraryCheck {

QString shortfall(const CommentLibraries& libraries)
{
    QStringList lines;
    for (const Category category : kAllCategories) {
        const CategoryInfo& info = categoryInfo(category);
        if (libraries.count(category) >= info.requiredCount)
            continue;
        lines.append(QStringLiteral("评语库“%1”（文件 %2）只有 %3 行，自动生成需要至少 %4 行。")
                         .arg(info.tabCaption, info.fileName)
                         .arg(libraries.count(category))
                         .arg(info.requiredCount));
    }
    if (lines.isEmpty())
        return {};
    // This closing line is added only when at least one library fell short.
    lines.append(
        QStringLiteral("请在文件末尾补足句子（每行一句），补足之前无法自动生成评语；常规模式不受影响。"));
    return lines.join(u'\n');
}

QStringList movedSinceLastCheck(const CommentLibraries& libraries, const RecordFile& noteFile)
{
    const IniDocument record = noteFile.load();
    QStringList moved;
    QList<IniDocument::Entry> notes;
    for (const Category category : kAllCategories) {
        if (!libraries.isLoaded(category))
            continue;
        const CategoryInfo& info = categoryInfo(category);
        const QString note = noteOf(libraries, category);
        // A library seen for the first time has no stored key, so the split gives a single empty
        // part, not two; the size check below then fails and nothing is reported for it.
        const QStringList before = record.value(kNoteSection, info.fileName).split(u' ');
        const QStringList now = note.split(u' ');
        // A library too short for its bands is reported as such, and filling it up is no move.
        const bool longEnoughBothTimes = before.size() == 2 && before[0].toInt() >= info.requiredCount &&
                                         now[0].toInt() >= info.requiredCount;
        // Both the count and the digest must differ: rewording a line in place changes only the
        // digest, and appending lines changes only the count. A line inserted or deleted within
        // the drawn part changes both.
        if (longEnoughBothTimes && before[0] != now[0] && before[1] != now[1])
            moved.append(info.tabCaption);
        // Every loaded library's note is stored, not only the moved ones, so each move is reported
        // once.
        notes.append({info.fileName, note});
    }
    // When the write fails, the moves are still returned, and the same moves will be reported
    // again at the next start.
    try {
        noteFile.write(kNoteSection, notes);
    } catch (const VelmoraError&) {
        // A class on a read-only medium: the note is only a reminder.
    }
    return moved;
}

} // namespace LibraryCheck
