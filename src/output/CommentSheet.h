#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordFile;

// What leaves Velmora when comments are output: each chosen student's comment, then the closing
// lines. Every output format is written from this.
struct CommentSheet
{
    struct Student
    {
        QString name;          // as the school knows the student, not the roster entry ("王浩(20240343)")
        QString comment;       // as the teacher sees it: begins with the name prefix; line breaks are "\n"
        QString studentNumber; // 学号; empty when unknown or left out

        // What heads the comment as it goes out, the rest being `body`: the 学号 where known, then the
        // name prefix as the comment begins ("20240301 王浩：").
        QString heading() const;
        QStringView body() const;
        QString text() const;
    };

    QList<Student> students;
    QString signatureLine; // "班主任：…", empty when the signature does not go with the output
    QString date;          // empty when the date does not go with the output

    // The lines that close the output: the signature line and the date, those that go with it.
    QStringList closingLines() const;
    // Whether any student has a 学号, so that the formats with columns give it one.
    bool hasStudentNumbers() const;
    // The teacher chose to output without 学号.
    void leaveOutNumbers();

    // Whether the teacher last chose to output the 学号 (the output window's check box), kept in the
    // record file; yes until chosen otherwise.
    static bool numbersWanted(const RecordFile& recordFile);
    static void storeNumbersWanted(const RecordFile& recordFile, bool wanted);

    // Reads the comments, 学号 and names of the roster entries `names` from the record file at this
    // moment, in one reading, so the latest text of the editor and of a composition goes out. A student
    // without a stored comment gets the name prefix alone. Empty names (the empty entry of an empty roster)
    // are nobody and are passed over. A signature that goes with the output is headed "班主任：" unless the
    // teacher typed that already; an empty one keeps the heading, leaving room to sign by hand. An empty date
    // is left out.
    static CommentSheet gather(const RecordFile& recordFile, const QStringList& names,
                               const std::optional<QString>& signature, const std::optional<QString>& date);
};
