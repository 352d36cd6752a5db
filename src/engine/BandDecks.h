#pragma once

#include "store/Category.h"

#include <QHash>

#include <random>
#include <vector>

// Hands out the positions of each band without replacement, so that within one run a sentence comes
// round again only after every other sentence of its band has been used; an exhausted band is dealt
// afresh. Each draw is uniform over the positions still in the deck, which keeps every single draw
// uniform over the whole band.
class BandDecks
{
public:
    explicit BandDecks(std::mt19937_64& generator);

    // A position in first … first + size - 1 of the category's library.
    int draw(Category category, int first, int size);

private:
    std::mt19937_64& m_generator;
    QHash<std::pair<int, int>, std::vector<int>> m_remaining; // keyed by category and band start
};
