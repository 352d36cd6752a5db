/*
 * Applies add, remove, move and reword edits to a library's sentence list held in
 * CommentLibraries, checking each against the bands from SentenceBands. Each structural edit takes
 * a full copy through editable, which refuses libraries that will not be saved or are shorter than
 * their required count. The edit rearranges that copy so every composition band keeps its size,
 * then hands it to commit. commit and reword keep a before/after Snapshot of only the latest
 * change in m_undo, and undo restores it only while the library still equals the recorded after
 * list.
 */
#include "store/library/LibraryEditor.h"

#include "store/VelmoraError.h"
#include "store/library/CommentLibraries.h"
#include "store/library/SentenceBands.h"

#include <utility>

namespace {

// Only a band's first position is accepted, so a position inside a band but not at its start is
// refused; the error text counts positions from 1.
SentenceBand bandStartingAt(Category category, int count, int first)
{
    for (const SentenceBand& band : SentenceBands::of(category, count)) {
        if (band.first == first)
            return band;
    }
    throw VelmoraError(QStringLiteral("评语库中没有从第 %1 句开始的段落").arg(first + 1));
}

// The default -1 for givingWay or replacement always fails here, because every band starts at 0 or
// above.
void requireIn(const SentenceBand& band, int position)
{
    if (!band.contains(position))
        throw VelmoraError(QStringLiteral("第 %1 句不在“%2”中").arg(position + 1).arg(band.caption()));
}

// The hand-pick part is the last band because SentenceBands::of appends it after the composition
// bands.
SentenceBand handPickPart(Category category, int count)
{
    return SentenceBands::of(category, count).back();
}

// A place left in a composition band is filled from the hand-pick part, which must hold a sentence.
void requireReplacement(Category category, int count, int replacement)
{
    const SentenceBand handPick = handPickPart(category, count);
    if (handPick.size == 0) {
        throw VelmoraError(QStringLiteral("“手选”部分没有句子可以补上这个位置，自动生成用的各段句数不能减少。"
                                          "请先在“手选”中添加一句"));
    }
    // A nonempty hand-pick part must still contain the chosen index, e.g. with required 100 and
    // 103 sentences only 100 to 102 pass.
    requireIn(handPick, replacement);
}

} // namespace

LibraryEditor::LibraryEditor(CommentLibraries& libraries) : m_libraries(libraries) {}

// The returned copy is the base for add, remove and move; reword does not come through here and so
// skips both checks.
QStringList LibraryEditor::editable(Category category) const
{
    if (!m_libraries.isLoaded(category) || !m_libraries.unwritableReason(category).isEmpty())
        throw VelmoraError(QStringLiteral("这个评语库的文件不会被写回，在这里增删的句子无法保存"));
    const int required = categoryInfo(category).requiredCount;
    if (m_libraries.count(category) < required) {
        throw VelmoraError(
            QStringLiteral("这个评语库只有 %1 句，少于自动生成需要的 %2 句；增删句子会使其他句子"
                           "移到别的段落。请先用“修改该评语”或文本编辑器补足")
                .arg(m_libraries.count(category))
                .arg(required));
    }
    return m_libraries.sentences(category);
}

void LibraryEditor::commit(Category category, QStringList sentences)
{
    // The before list is read ahead of setSentences. Should setSentences throw, m_undo keeps the
    // earlier snapshot, because it is assigned only afterwards.
    Snapshot snapshot{category, m_libraries.sentences(category), sentences};
    m_libraries.setSentences(category, std::move(sentences));
    m_undo = std::move(snapshot);
}

void LibraryEditor::add(Category category, int bandFirst, const QString& text, int givingWay)
{
    QStringList sentences = editable(category);
    const SentenceBand band = bandStartingAt(category, sentences.size(), bandFirst);
    if (band.isHandPick()) {
        sentences.append(text);
    } else {
        requireIn(band, givingWay);
        // std::exchange puts text at givingWay and returns the displaced sentence, which goes to
        // the end of the hand-pick part, e.g. with 100 required and 100 sentences, adding to a
        // band at givingWay 3 puts text at 3 and the old sentence 3 at 100.
        sentences.append(std::exchange(sentences[givingWay], text));
    }
    commit(category, std::move(sentences));
}

void LibraryEditor::remove(Category category, int position, int replacement)
{
    QStringList sentences = editable(category);
    const int count = static_cast<int>(sentences.size());
    // For a position past the end, at falls back to the last composition band, so the next check
    // refuses it.
    const SentenceBand band = SentenceBands::at(category, count, position);
    requireIn(band, position);
    if (!band.isHandPick()) {
        requireReplacement(category, count, replacement);
        // The hand-pick sentence is copied over the removed one and its own slot is dropped
        // instead, so only the hand-pick part shrinks, e.g. removing 5 with replacement 102 puts
        // sentence 102 at 5 and deletes index 102.
        sentences[position] = sentences[replacement];
        position = replacement;
    }
    sentences.removeAt(position);
    commit(category, std::move(sentences));
}

void LibraryEditor::move(Category category, int position, int bandFirst, int givingWay, int replacement)
{
    QStringList sentences = editable(category);
    const int count = static_cast<int>(sentences.size());
    const SentenceBand from = SentenceBands::at(category, count, position);
    requireIn(from, position);
    const SentenceBand to = bandStartingAt(category, count, bandFirst);
    // Moving within the same band changes nothing and records no undo.
    if (from.first == to.first)
        return;
    if (from.isHandPick()) {
        requireIn(to, givingWay);
        // From the hand-pick part, the sentence at givingWay takes over the slot the moved
        // sentence leaves.
        sentences.swapItemsAt(position, givingWay);
    } else if (to.isHandPick()) {
        requireReplacement(category, count, replacement);
        // Into the hand-pick part, the moved sentence lands at replacement's index and the
        // replacement fills the vacated place.
        sentences.swapItemsAt(position, replacement);
    } else {
        requireIn(to, givingWay);
        requireReplacement(category, count, replacement);
        // The replacement fills the vacated place and its hand-pick slot is removed; then the
        // moving sentence takes givingWay and the displaced one goes to the end, so the length is
        // unchanged. givingWay lies below every hand-pick index, so the removal does not shift it.
        const QString moving = std::exchange(sentences[position], sentences[replacement]);
        sentences.removeAt(replacement);
        sentences.append(std::exchange(sentences[givingWay], moving));
    }
    commit(category, std::move(sentences));
}

void LibraryEditor::reword(Category category, int position, const QString& text)
{
    // The list is compared before and after, so a reword that leaves it unchanged keeps the
    // earlier undo snapshot.
    QStringList before = m_libraries.sentences(category);
    m_libraries.replace(category, position, text);
    if (m_libraries.sentences(category) != before)
        m_undo = Snapshot{category, std::move(before), m_libraries.sentences(category)};
}

Category LibraryEditor::undo()
{
    if (!m_undo)
        throw VelmoraError(QStringLiteral("没有可以撤销的评语库修改"));
    // A library that has changed since loses its snapshot, so a later undo cannot overwrite newer
    // text.
    if (m_libraries.sentences(m_undo->category) != m_undo->after) {
        m_undo.reset();
        throw VelmoraError(QStringLiteral("评语库在上次修改之后又有变动，无法撤销"));
    }
    // m_undo is emptied before the write, so a second undo in a row is refused.
    const Snapshot snapshot = std::exchange(m_undo, std::nullopt).value();
    m_libraries.setSentences(snapshot.category, snapshot.before);
    return snapshot.category;
}
