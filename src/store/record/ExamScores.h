#pragma once

#include "store/record/Roster.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The scores of one exam of the term, by student (the roster entry). A score the sheet left blank or
// marked 缺考 is absent. Scores are only ever used to suggest groups and to find a student's notable
// fact; no output shows them.
struct Exam
{
    QString name; // as the teacher named it: 期中考试, 期末考试
    QStringList subjects;
    QHash<QString, QList<std::optional<double>>> scores; // one per subject, in the order of `subjects`

    bool operator==(const Exam&) const = default;
};

// The exams of the term in the order they were brought in, in their own file beside the record file
// so that neither the record file nor any output ever holds a score.
//
// Format: the record file's INI dialect in its own form (GB18030, CR LF), read as nothing else. Section
// "考试" lists the exams as keys "1", "2", … with their names; section "考试N" holds "科目" and "学生" (the
// subjects and the roster entries, each joined by blanks), section "考试N分数" one key per student whose
// value is the scores joined by blanks, "-" for an absent one.
namespace ExamScoresFormat {
QList<Exam> parse(const QByteArray& bytes);
QByteArray serialize(const QList<Exam>& exams);
} // namespace ExamScoresFormat

class ExamScores
{
public:
    static inline const QString kFileName = QStringLiteral("chengji.ini");

    explicit ExamScores(QString path) : m_path(std::move(path)) {}
    static ExamScores inDirectory(const QString& dataDir);

    const QString& path() const { return m_path; }
    // The term's exams; none when the file is missing or cannot be read.
    QList<Exam> read() const;
    // The file's bytes with the renamed students' scores under their new names; nothing when the file
    // holds none of them (or is missing).
    std::optional<QByteArray> renamedBytes(const QList<Roster::Rename>& renames) const;
    // The exams with `exam` in place of the one of the same name, or after the others.
    QList<Exam> withExam(const Exam& exam) const;

private:
    QString m_path;
};
