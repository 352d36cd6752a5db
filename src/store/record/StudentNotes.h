#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A line the teacher jots about a student during the term: an event, a role, a strength, a concern.
// A 亮点 note goes into the composed comment in the teacher's own words.
struct Note
{
    QDate date; // invalid when the line carries none (typed into the file by hand)
    QString text;
    bool highlight = false;
    // A 待改进 note: a concern the comment says gently. A note is a 亮点 or a concern, not both.
    bool concern = false;

    bool operator==(const Note&) const = default;
};

// The notes file's format: GB18030 text, lines ending in CR LF. A line "[姓名]" starts a student's
// notes; each line after it is one note, "2026-10-20 ★ 运动会800米跑了第二名": the date, a blank, "★ "
// for a 亮点 or "▲ " for a 待改进 note, the text. A version that knows no "▲ " reads such a note as one
// whose text begins with it, so it still shows the note and never takes the concern for a 亮点. A line
// without a leading date is a note without one. Blank lines and lines before the first student are passed
// over. Files from other editors (UTF-8, UTF-16, any line ends) are read as well.
namespace NotesFormat {
using Book = QList<std::pair<QString, QList<Note>>>; // names in the order of their first note
Book parse(QStringView text);
QByteArray serialize(const Book& book);
} // namespace NotesFormat

// The notes of the whole class, in their own file beside the record file. Like the record file it has
// no cache: every operation reads the file and a change replaces it atomically, in one write; a change
// that leaves the file's bytes as they are does not touch it. Composition and the roster never change
// it; only renaming a student moves that student's notes. Names match as record keys do, regardless of
// the case of Latin letters. Each method that changes the file is one teacher operation.
//
// Reading: a file Velmora wrote is never read as UTF-8. Within a session the bytes last written or read
// in Velmora's own form are remembered (shared by the copies of this object, which all mean the one
// file) and read as GB18030 whatever they look like. Across sessions bytes that are valid UTF-8 and
// also exactly Velmora's own form (GB18030 whose reading serializes back to the same bytes: CR LF, our
// line shapes) are read as GB18030, unless their UTF-8 reading is everyday Chinese (at least two hanzi,
// every character within GB2312) while their GB18030 reading is not, as UTF-8 read as GBK never is: a
// short UTF-8 file from an editor ("[张三]\r\n班长\r\n") can be our form by chance. A file that holds
// bytes that are no text, or GBK lines beside UTF-8 ones, is read as well as it can be (each line in its
// own encoding), reported by `read`, and never rewritten.
class StudentNotes
{
public:
    static inline const QString kFileName = QStringLiteral("czjl.txt");

    explicit StudentNotes(QString path) : m_path(std::move(path)) {}
    static StudentNotes inDirectory(const QString& dataDir);

    const QString& path() const { return m_path; }

    // The whole file as read now.
    struct Reading
    {
        NotesFormat::Book book;
        // Why the file cannot be read cleanly, naming it and how to repair it; empty when it can be, or
        // when there is no file.
        QString problem;
        // Equal for two readings of the same bytes: tells one state of the file from another.
        size_t contentsKey = 0;

        QList<Note> notesOf(const QString& name) const;
    };
    Reading read() const;

    QList<Note> notesOf(const QString& name) const;
    // Every student's notes, keyed by NameList::foldName of the name.
    QHash<QString, QList<Note>> notesByName() const;
    // How many notes each student has, keyed by NameList::foldName of the name.
    QHash<QString, int> countsByName() const;
    // The 亮点 texts of every student, keyed by NameList::foldName of the name.
    QHash<QString, QStringList> highlightsByName() const;
    // The 待改进 texts of every student, keyed likewise.
    QHash<QString, QStringList> concernsByName() const;

    // A note's text is one line: line breaks become blanks, blanks at the ends go; an empty text is refused.
    // `index` is the note's place among the student's notes, as `notesOf` lists them; a place that is not
    // there (the file changed elsewhere) is refused and nothing is written.
    void add(const QString& name, Note note) const;
    // Replaces the note's date, text and 亮点 mark; it keeps its place.
    void edit(const QString& name, int index, Note note) const;
    void setHighlight(const QString& name, int index, bool highlight) const;
    // Marks the note 待改进 or takes the mark off; marking it takes off its 亮点 mark.
    void setConcern(const QString& name, int index, bool concern) const;
    void remove(const QString& name, int index) const;
    // Puts a removed note back at its place (or at the end, when the student has fewer notes by now):
    // the undo of `remove`.
    void restore(const QString& name, int index, Note note) const;
    // The note goes to the end of another student's notes, as a note typed for the wrong student.
    void move(const QString& from, int index, const QString& to) const;
    // The file's bytes with each renamed student's notes under the new name, after any notes kept under
    // that name; the renames happen at once, so two students who trade names keep their own notes.
    // Nothing when no note moves; throws when the file cannot be rewritten. The caller writes them
    // together with the record file.
    using Renaming = std::pair<QString, QString>; // from, to
    std::optional<QByteArray> renamedBytes(const QList<Renaming>& renames) const;

private:
    struct Contents
    {
        bool exists = false;
        QByteArray bytes;
        Reading reading;
    };
    Contents readContents() const;
    NotesFormat::Book loadForUpdate(QByteArray* bytes) const;
    void update(const std::function<void(NotesFormat::Book&)>& change) const;
    QList<Note>& notesForUpdate(NotesFormat::Book& book, const QString& name, int index) const;

    QString m_path;
    // The bytes last written or read in our own form; shared by the copies, which all mean the one file.
    std::shared_ptr<QByteArray> m_ownFormBytes = std::make_shared<QByteArray>();
};
