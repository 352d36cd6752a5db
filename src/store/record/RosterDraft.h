#pragma once

#include "store/record/Student.h"

#include <QList>
#include <QString>

#include <optional>

// Roster changes not yet confirmed when Velmora had to end (a log-out with the roster dialog open):
// kept in a file of their own beside the record file, so that the next start can offer them back.
// They are no part of the class's term. One student a line, GB18030 like every file of Velmora,
// readable in any text editor:
//
//     学号	姓名	性别	原名	学籍姓名
//     20230101	张三	男	张三
//     20230131	王浩(20230131)	男	王浩(20230131)	王浩
//
// separated by tabs; 原名 is the entry the student had in the stored roster (empty for one added),
// so a rename still takes the comment along once the draft is confirmed; 学籍姓名 is the name on the
// school's list where it differs from the entry.
class RosterDraft
{
public:
    static inline const QString kFileName = QStringLiteral("mingdan-caogao.txt");

    struct Row
    {
        Student student;
        QString shownAs; // the entry in the stored roster; empty for a student added since

        bool operator==(const Row&) const = default;
    };
    using Rows = QList<Row>;

    explicit RosterDraft(QString path) : m_path(std::move(path)) {}
    static RosterDraft inDirectory(const QString& dataDir);

    const QString& path() const { return m_path; }

    // Replaces the draft, atomically; throws AtomicFile's write error.
    void save(const Rows& rows) const;
    // The draft to offer against the roster `stored` now: nothing when there is none (or it cannot be
    // read), and nothing when it holds that roster, in which case it is removed. A 原名 no longer in
    // the stored roster is forgotten: that student is offered as added.
    std::optional<Rows> pending(const Students& stored) const;
    void remove() const;

    static Students students(const Rows& rows);

private:
    QString m_path;
};
