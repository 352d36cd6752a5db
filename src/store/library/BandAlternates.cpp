/*
 * Builds and looks up the alternate sentences for each band. `parse` reads the file as library
 * text and lets each header line select a band by category and 1-based line range. It collects the
 * lines below that header into the band's list. `inDirectory` reads the stage folder's file, and
 * `of` looks a band up by category index and 0-based start.
 */
#include "store/library/BandAlternates.h"

#include "store/format/WholeFile.h"
#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"

#include <QDir>
#include <QRegularExpression>

BandAlternates BandAlternates::parse(QByteArrayView bytes)
{
    static const QRegularExpression header(QStringLiteral("^\\[(\\w+) (\\d+)-(\\d+)\\]$"));
    BandAlternates alternates;
    QStringList* current = nullptr;
    for (const QString& line : LibraryFormat::parse(bytes)) {
        const QString text = line.trimmed();
        if (const QRegularExpressionMatch m = header.match(text); m.hasMatch()) {
            current = nullptr;
            for (const Category category : kAllCategories) {
                if (categoryInfo(category).fileName != m.captured(1) + QStringLiteral(".dat"))
                    continue;
                // "[chen 61-100]" gives first 60 and last 99; the header selects a band only if a
                // non-hand-pick band of that category has exactly these bounds.
                const int first = m.captured(2).toInt() - 1;
                const int last = m.captured(3).toInt() - 1;
                for (const SentenceBand& band :
                     SentenceBands::of(category, categoryInfo(category).requiredCount)) {
                    if (!band.isHandPick() && band.first == first && band.last() == last)
                        current = &alternates.m_sentences[{indexOf(category), first}];
                }
            }
            continue;
        }
        // Lines are trimmed; blank lines, duplicates within a band and lines under no matched
        // header are dropped.
        if (current && !text.isEmpty() && !current->contains(text))
            current->append(text);
    }
    return alternates;
}

BandAlternates BandAlternates::inDirectory(const QString& directory)
{
    QString unreadable; // a stage without the file, or with one that cannot be read, has no alternates
    const std::optional<QByteArray> bytes =
        WholeFile::tryRead(QDir(directory).filePath(kFileName), &unreadable);
    return bytes ? parse(*bytes) : BandAlternates();
}

QStringList BandAlternates::of(Category category, int first) const
{
    return m_sentences.value({indexOf(category), first});
}
