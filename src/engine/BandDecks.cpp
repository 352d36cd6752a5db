#include "engine/BandDecks.h"

#include <numeric>

BandDecks::BandDecks(std::mt19937_64& generator) : m_generator(generator) {}

int BandDecks::draw(Category category, int first, int size)
{
    std::vector<int>& deck = m_remaining[{indexOf(category), first}];
    if (deck.empty()) {
        deck.resize(static_cast<std::size_t>(size));
        std::iota(deck.begin(), deck.end(), first);
    }
    // Swap the chosen position to the back and take it off: a Fisher–Yates shuffle dealt lazily.
    const std::size_t chosen = std::uniform_int_distribution<std::size_t>(0, deck.size() - 1)(m_generator);
    std::swap(deck[chosen], deck.back());
    const int position = deck.back();
    deck.pop_back();
    return position;
}
