#pragma once

#include <QString>
#include <QStringList>

struct CommentSheet;

// The Excel workbook that schools collect comments in and upload from: one sheet "学生评语" whose
// table holds nothing but students, one row each, with the columns 学号 (when any student has one),
// 姓名, 评语 (without the name prefix, the name having its own column) and 字数. Every name and
// comment is stored as text, never as a formula. Comment cells wrap and each row is as tall as its
// comment needs; the bold header row stays in view and heads every printed A4 page, which the table
// fills one page wide. The signature and the date stand in the page footer, out of the table.
namespace CommentWorkbook {

// A cell holds at most this many characters; a longer comment is cut there.
constexpr qsizetype kCellCharacterLimit = 32767;

// Writes the workbook to `path` (the library writes by name only; the caller keeps the file safe).
// Returns the names of the students whose comments were cut. Throws VelmoraError with the
// library's reason when the workbook cannot be made.
QStringList write(const CommentSheet& sheet, const QString& path);

// The characters of a comment as 字数 counts them: every character but line breaks and blanks.
qsizetype characterCount(QStringView comment);

} // namespace CommentWorkbook
