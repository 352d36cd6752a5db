#pragma once

#include "store/format/RosterImport.h"
#include "store/record/ExamScores.h"
#include "store/record/Student.h"

// An exam's score sheet as the school's exam system exports it: a header row with 学号 and/or 姓名 and
// one column per subject (语文, 数学, …); 总分 and 排名 columns are passed over, blank and 缺考 cells
// are absent scores. Students are matched by 学号 where both have one, else by name; a name two
// students of the class share needs the 学号. A sheet is refused whole (a VelmoraError naming the file
// and the reason) when no student matches, a subject cell holds no number or a student stands twice;
// students of one side missing on the other are reported and the rest is taken.
namespace ScoreSheetImport {

struct Result
{
    Exam exam;
    QStringList notInClass; // names of the sheet no student of the class matched, with why where it helps
    QStringList notInSheet; // roster entries the sheet has no row for
};

Result fromTable(const RosterImport::Table& table, const Students& students, const QString& examName);
Result fromFile(const QString& path, const Students& students, const QString& examName);

// What the teacher is told of the students left out on either side; empty when none was.
QString leftOutMessage(const Result& result);

} // namespace ScoreSheetImport
