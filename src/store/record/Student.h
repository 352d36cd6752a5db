#pragma once

#include <QList>
#include <QString>

// One student of the roster. The entry is what the record file keys the comment by, so no two
// students of a roster share one; 学号 and 性别 are kept beside it, empty when unknown.
struct Student
{
    QString name;   // the roster entry, shown and output as the student's name
    QString number; // 学号
    QString gender; // 性别

    bool operator==(const Student&) const = default;
};

using Students = QList<Student>;
