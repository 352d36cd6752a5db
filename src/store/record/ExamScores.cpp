/*
 * Reads and writes every exam's name, subjects and per-student scores as one INI document. One
 * section lists the exam names under keys 1, 2 and so on. Each exam then has a section holding its
 * subjects and students, and a separate scores section keyed by student. The ExamScores methods
 * read the file afresh on each call and return new lists or bytes for the caller to store.
 */
#include "store/record/ExamScores.h"

#include "store/format/IniDocument.h"
#include "store/format/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kExamsSection = QStringLiteral("考试");
const QString kSubjectsKey = QStringLiteral("科目");
const QString kStudentsKey = QStringLiteral("学生");
// The scores have a section of their own, so that no student's entry can meet one of the keys above.
const QString kScoresSuffix = QStringLiteral("分数");
const QString kAbsent = QStringLiteral("-");

QString examSection(int number)
{
    // E.g. exam 2 lives in kExamsSection followed by "2", and its scores in that name plus
    // kScoresSuffix.
    return kExamsSection + QString::number(number);
}

} // namespace

namespace ExamScoresFormat {

QList<Exam> parse(const QByteArray& bytes)
{
    // Only Velmora writes this file, in the format's own form: short GB18030 is often valid UTF-8 as
    // well, so it is never taken for another encoding.
    const IniDocument document(bytes);
    QList<Exam> exams;
    // Exams are numbered from 1, and reading stops at the first missing or empty name, so any
    // later exams are not read.
    for (int number = 1;; ++number) {
        const QString name = document.value(kExamsSection, QString::number(number));
        if (name.isEmpty())
            break;
        const QString section = examSection(number);
        // Subjects and students are separated by spaces, with empty pieces dropped.
        Exam exam{name, document.value(section, kSubjectsKey).split(u' ', Qt::SkipEmptyParts), {}};
        const QStringList students = document.value(section, kStudentsKey).split(u' ', Qt::SkipEmptyParts);
        const QStringList values = document.values(section + kScoresSuffix, students);
        for (int i = 0; i < students.size(); ++i) {
            QList<std::optional<double>> scores;
            for (const QString& field : values[i].split(u' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                const double score = field.toDouble(&ok);
                // A field that is not a number, kAbsent included, becomes an empty score.
                scores.append(ok ? std::optional(score) : std::nullopt);
            }
            // Padded with empty scores or cut to the subject count, e.g. with two subjects the
            // field "90" gives 90 and an empty score.
            scores.resize(exam.subjects.size());
            exam.scores.insert(students[i], scores);
        }
        exams.append(exam);
    }
    return exams;
}

QByteArray serialize(const QList<Exam>& exams)
{
    IniDocument document;
    QList<IniDocument::Entry> names;
    for (int i = 0; i < exams.size(); ++i)
        names.append({QString::number(i + 1), exams[i].name});
    document.setValues(kExamsSection, names);
    for (int i = 0; i < exams.size(); ++i) {
        const Exam& exam = exams[i];
        QStringList students = exam.scores.keys();
        // Sorted, so the file lists students in a fixed order.
        students.sort();
        document.setValues(examSection(i + 1),
                           {{kSubjectsKey, exam.subjects.join(u' ')}, {kStudentsKey, students.join(u' ')}});
        QList<IniDocument::Entry> entries;
        for (const QString& student : students) {
            QStringList fields;
            for (const std::optional<double>& score : exam.scores.value(student))
                fields.append(score ? QString::number(*score) : kAbsent);
            entries.append({student, fields.join(u' ')});
        }
        document.setValues(examSection(i + 1) + kScoresSuffix, entries);
    }
    return document.bytes();
}

} // namespace ExamScoresFormat

ExamScores ExamScores::inDirectory(const QString& dataDir)
{
    return ExamScores(QDir(dataDir).filePath(kFileName));
}

QList<Exam> ExamScores::read() const
{
    QString reason;
    // A directory at the path, or a file that cannot be read, yields no exams.
    if (QFileInfo(m_path).isDir())
        return {};
    const std::optional<QByteArray> bytes = WholeFile::tryRead(m_path, &reason);
    return bytes ? ExamScoresFormat::parse(*bytes) : QList<Exam>();
}

QList<Exam> ExamScores::withExam(const Exam& exam) const
{
    // An exam with the same name replaces the first one found and keeps its place; otherwise the
    // new exam goes at the end.
    QList<Exam> exams = read();
    for (Exam& existing : exams) {
        if (existing.name == exam.name) {
            existing = exam;
            return exams;
        }
    }
    exams.append(exam);
    return exams;
}

std::optional<QByteArray> ExamScores::renamedBytes(const QList<Roster::Rename>& renames) const
{
    QList<Exam> exams = read();
    bool renamed = false;
    for (Exam& exam : exams) {
        // Taken out first, so that two students swapping names keep their own scores.
        QList<std::pair<QString, QList<std::optional<double>>>> moved;
        for (const Roster::Rename& rename : renames) {
            if (exam.scores.contains(rename.from))
                moved.append({rename.to, exam.scores.take(rename.from)});
        }
        // E.g. renames A to B and B to A take both out first, then insert B with A's scores and A
        // with B's.
        for (const auto& [to, scores] : moved)
            exam.scores.insert(to, scores);
        renamed = renamed || !moved.isEmpty();
    }
    // nullopt means no exam held a renamed student, so there is nothing to write.
    if (!renamed)
        return std::nullopt;
    return ExamScoresFormat::serialize(exams);
}
