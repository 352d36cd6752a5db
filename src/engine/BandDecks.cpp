/*
 * Deals positions from per-band decks in m_remaining, keyed by category and band start. deck fills
 * a deck lazily, candidates narrows it to the band's drawn part, pick chooses uniformly with the
 * shared generator, and take removes the chosen position. The three draw methods differ only in
 * their fallbacks.
 */
#include "engine/BandDecks.h"

#include <algorithm>
#include <numeric>

BandDecks::BandDecks(std::mt19937_64& generator) : m_generator(generator) {}

std::vector<int>& BandDecks::deck(Category category, const Band& band)
{
    std::vector<int>& remaining = m_remaining[{indexOf(category), band.first}];
    // An empty deck is refilled whole. For example, first 10, size 4 and alternates 2 gives 10,
    // 11, 12, 13, 1010000 and 1010001.
    if (remaining.empty()) {
        remaining.resize(static_cast<std::size_t>(band.size));
        std::iota(remaining.begin(), remaining.end(), band.first);
        for (int i = 0; i < band.alternates; ++i)
            remaining.push_back(band.alternatePosition(i));
    }
    return remaining;
}

std::vector<int> BandDecks::candidates(Category category, const Band& band)
{
    const std::vector<int>& remaining = deck(category, band);
    std::vector<int> drawable;
    // With drawnSize 2, that same deck yields only 10 and 11, because contains rejects alternates
    // whenever drawnSize is set.
    std::copy_if(remaining.begin(), remaining.end(), std::back_inserter(drawable),
                 [&](int position) { return band.contains(position); });
    return drawable;
}

int BandDecks::pick(const std::vector<int>& positions)
{
    // The list must not be empty. The index is uniform over 0 to size - 1.
    return positions[std::uniform_int_distribution<std::size_t>(0, positions.size() - 1)(m_generator)];
}

int BandDecks::take(Category category, const Band& band, int position)
{
    // Swap the position to the back and take it off: a Fisher–Yates shuffle dealt lazily.
    std::vector<int>& remaining = deck(category, band);
    // The order left behind does not matter, since every pick is uniform. The position must still
    // be in the deck.
    std::iter_swap(std::find(remaining.begin(), remaining.end(), position), remaining.end() - 1);
    remaining.pop_back();
    return position;
}

std::optional<int> BandDecks::drawFromDeck(Category category, const Band& band, const Accept& accept)
{
    std::vector<int> drawable = candidates(category, band);
    std::erase_if(drawable, [&](int position) { return !accept(position); });
    if (drawable.empty())
        return std::nullopt;
    return take(category, band, pick(drawable));
}

std::optional<int> BandDecks::drawAccepted(Category category, const Band& band, const Accept& accept)
{
    if (const std::optional<int> dealt = drawFromDeck(category, band, accept))
        return dealt;
    std::vector<int> wholeBand;
    // This walk covers only the band's drawn lines, not its alternates, and it removes nothing
    // from the deck.
    for (int position = band.first; band.contains(position); ++position) {
        if (accept(position))
            wholeBand.push_back(position);
    }
    if (wholeBand.empty())
        return std::nullopt;
    return pick(wholeBand);
}

int BandDecks::draw(Category category, const Band& band, const Accept& accept)
{
    const std::vector<int> drawable = candidates(category, band);
    if (drawable.empty()) {
        // The drawn part of the band is used up while the rest of its deck is not.
        if (accept) {
            if (const std::optional<int> accepted = drawAccepted(category, band, accept))
                return *accepted;
        }
        std::vector<int> part(static_cast<std::size_t>(band.drawnSize > 0 ? band.drawnSize : band.size));
        std::iota(part.begin(), part.end(), band.first);
        return pick(part);
    }
    // One draw decides unless it is refused, so that draws without refusals run as they always did.
    const int first = pick(drawable);
    if (!accept || accept(first))
        return take(category, band, first);
    if (const std::optional<int> accepted = drawAccepted(category, band, accept))
        return *accepted;
    return take(category, band, first);
}

void BandDecks::giveBack(Category category, const Band& band, int position)
{
    std::vector<int>& remaining = m_remaining[{indexOf(category), band.first}];
    if (std::find(remaining.begin(), remaining.end(), position) == remaining.end())
        remaining.push_back(position);
}
