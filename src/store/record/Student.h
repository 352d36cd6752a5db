#pragma once

#include <QList>
#include <QString>

// One student of the roster. The entry is what the record file keys the comment, notes and groups by,
// so no two students of a roster share one; 学号 and 性别 are kept beside it, empty when unknown. A
// second 王浩 is entered as "王浩(20240343)", while the school knows him as 王浩: that name is kept
// apart, and it is the one a teacher sees and every output prints.
struct Student
{
    QString name;           // the roster entry
    QString number;         // 学号
    QString gender;         // 性别
    QString officialName{}; // the name on the school's list where it differs from the entry; else empty

    QString shownName() const { return officialName.isEmpty() ? name : officialName; }

    bool operator==(const Student&) const = default;
};

using Students = QList<Student>;
