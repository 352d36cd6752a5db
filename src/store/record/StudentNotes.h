#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A line the teacher jots about a student during the term: an event, a role, a strength, a concern.
// A 亮点 note goes into the composed comment in the teacher's own words.
struct Note
{
    QDate date; // invalid when the line carries none (typed into the file by hand)
    QString text;
    bool highlight = false;

    bool operator==(const Note&) const = default;
};

// The notes file's format: GB18030 text, lines ending in CR LF. A line "[姓名]" starts a student's
// notes; each line after it is one note, "2026-10-20 ★ 运动会800米跑了第二名": the date, a blank, "★ "
// for a 亮点, the text. A line without a leading date is a note without one. Blank lines and lines
// before the first student are passed over. Files from other editors (UTF-8, UTF-16, any line ends)
// are read as well.
namespace NotesFormat {
using Book = QList<std::pair<QString, QList<Note>>>; // names in the order of their first note
Book parse(QStringView text);
QByteArray serialize(const Book& book);
} // namespace NotesFormat

// The notes of the whole class, in their own file beside the record file. Like the record file it has
// no cache: every operation reads the file and a change replaces it atomically. Composition and the
// roster never change it; only renaming a student moves that student's notes. Names match as record
// keys do, regardless of the case of Latin letters.
class StudentNotes
{
public:
    static inline const QString kFileName = QStringLiteral("czjl.txt");

    explicit StudentNotes(QString path) : m_path(std::move(path)) {}
    static StudentNotes inDirectory(const QString& dataDir);

    const QString& path() const { return m_path; }

    QList<Note> notesOf(const QString& name) const;
    // Every student's notes, keyed by NameList::foldName of the name.
    QHash<QString, QList<Note>> notesByName() const;
    // The 亮点 texts of every student, keyed by NameList::foldName of the name.
    QHash<QString, QStringList> highlightsByName() const;

    // A note's text is one line: line breaks become blanks, blanks at the ends go; an empty text is refused.
    void add(const QString& name, Note note) const;
    void setHighlight(const QString& name, int index, bool highlight) const;
    void remove(const QString& name, int index) const;
    // The file's bytes with each renamed student's notes under the new name, after any notes kept under
    // that name; the renames happen at once, so two students who trade names keep their own notes.
    // Nothing when no note moves; throws when the file cannot be rewritten. The caller writes them
    // together with the record file.
    using Renaming = std::pair<QString, QString>; // from, to
    std::optional<QByteArray> renamedBytes(const QList<Renaming>& renames) const;

private:
    NotesFormat::Book load() const;
    NotesFormat::Book loadForUpdate() const;
    void store(const NotesFormat::Book& book) const;
    QList<Note>& notesForUpdate(NotesFormat::Book& book, const QString& name, int index) const;

    QString m_path;
};
