#pragma once

#include "store/library/Category.h"

#include <QHash>

#include <functional>
#include <optional>
#include <random>
#include <vector>

// A fixed range of positions of one library from which a sentence is drawn for one condition.
struct Band
{
    int first = 0;
    int size = 0;
    // The default band of a category that may be left out of a comment that would run too long.
    bool mayBeLeftOut = false;
    // Draws come only from the first `drawnSize` positions (0: the whole band); the deck stays the
    // band's, so that these draws and the band's other draws share it.
    int drawnSize = 0;
    // Sentences dealt besides the band's lines (BandAlternates), at positions of their own.
    int alternates = 0;

    static constexpr int kAlternatesStart = 1'000'000;
    static constexpr int kAlternatesPerBand = 1000;
    int alternatePosition(int index) const { return kAlternatesStart + first * kAlternatesPerBand + index; }
    static bool isAlternate(int position) { return position >= kAlternatesStart; }
    // The band start and the index among its alternates of an alternate's position.
    static std::pair<int, int> alternateAt(int position)
    {
        return {(position - kAlternatesStart) / kAlternatesPerBand,
                (position - kAlternatesStart) % kAlternatesPerBand};
    }

    // Alternates are dealt with the whole band, not with its stronger first part.
    bool contains(int position) const
    {
        if (isAlternate(position))
            return drawnSize == 0 && position >= alternatePosition(0) &&
                   position < alternatePosition(alternates);
        return position >= first && position < first + (drawnSize > 0 ? drawnSize : size);
    }
};

// Hands out the positions of each band without replacement, so that within one run a sentence comes
// round again only after every other sentence of its band has been used; an exhausted band is dealt
// afresh. Each draw is uniform over the positions still in the deck that the caller accepts.
class BandDecks
{
public:
    using Accept = std::function<bool(int position)>;

    explicit BandDecks(std::mt19937_64& generator);

    // A position the band draws from, from the deck, that `accept` takes if any position of the band
    // does; when the deck holds none of the band's drawn part, one from that part (a repeat in the class).
    int draw(Category category, const Band& band, const Accept& accept = {});
    // Only a position that the band draws from and `accept` takes: from the deck, else (a repeat in the
    // class rather than a flaw in a comment) from the whole band; nothing when there is none.
    std::optional<int> drawAccepted(Category category, const Band& band, const Accept& accept);
    // As drawAccepted, but only from the deck: nothing rather than a repeat in the class.
    std::optional<int> drawFromDeck(Category category, const Band& band, const Accept& accept);
    // A drawn position that was not used after all goes back into its deck.
    void giveBack(Category category, const Band& band, int position);

private:
    std::vector<int>& deck(Category category, const Band& band);
    // The positions of the deck that the band draws from.
    std::vector<int> candidates(Category category, const Band& band);
    int pick(const std::vector<int>& positions);
    int take(Category category, const Band& band, int position);

    std::mt19937_64& m_generator;
    QHash<std::pair<int, int>, std::vector<int>> m_remaining; // keyed by category and band start
};
