#pragma once

#include <QByteArray>

struct CommentSheet;

// The Excel workbook that schools collect comments in: one sheet "学生评语" with the columns 序号,
// 姓名 and 评语, one row per student. The comment cell holds the comment without its name prefix
// (the name has its own column), wrapped in a wide column with its line breaks kept. The signature
// and the date follow below the table, right-aligned in the comment column.
namespace CommentWorkbook {

// Throws VelmoraError with the library's reason when the workbook cannot be made.
QByteArray write(const CommentSheet& sheet);

} // namespace CommentWorkbook
