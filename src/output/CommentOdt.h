#pragma once

#include <QByteArray>

struct CommentSheet;

// The OpenDocument text: each student's comment in a one-cell table with a dashed cutting line,
// the name in bold and the comment's lines kept in the one cell, a frame kept on one page; the
// signature and the date close it, right-aligned. Chinese is set in the CJK serif face that
// Velmora prints with, named as the Asian face so that word processors do not fall back to a
// Japanese one; widths are relative to the page, so the frames span any page set-up.
namespace CommentOdt {

// The face named for the Chinese text.
inline constexpr const char* kChineseFace = "Noto Serif CJK SC";

QByteArray write(const CommentSheet& sheet);

} // namespace CommentOdt
