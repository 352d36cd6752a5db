#pragma once

#include "store/library/Category.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringList>

// Sentences that composition deals besides a band's own lines, so that a band of 40 lines serves a
// class of 60 without a repeat while the libraries keep their band layout. A stage folder keeps them
// in a file of their own, read only: a line "[chen 61-100]" (a library file's name without ".dat" and
// the band's lines as the teacher counts them) ties the sentences after it to that band. A missing
// file, or a header that names no band, gives no alternates.
class BandAlternates
{
public:
    static inline const QString kFileName = QStringLiteral("beiyong.dat");

    static BandAlternates parse(QByteArrayView bytes);
    static BandAlternates inDirectory(const QString& directory);

    // The alternates of the band of `category` that starts at position `first`.
    QStringList of(Category category, int first) const;

private:
    QHash<std::pair<int, int>, QStringList> m_sentences; // keyed by category and band start
};
