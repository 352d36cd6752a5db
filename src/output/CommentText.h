#pragma once

#include <QByteArray>

struct CommentSheet;

// The plain text file: UTF-8 with a byte-order mark, which every current editor opens as it is and
// which holds every name character. Each comment is one paragraph, its own line breaks kept, with a
// blank line between students; the signature and the date close it on lines of their own.
namespace CommentText {

QByteArray write(const CommentSheet& sheet);

} // namespace CommentText
