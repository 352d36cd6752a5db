/*
 * Reads and edits the 成长记录 notes file. The file holds bracketed student headings, each followed by
 * notes of one line each, with an optional ISO date and a ★ or ▲ mark. readContents reads the
 * bytes, decodeNotes chooses an encoding (or one per line for a mixed file) and reports a state,
 * and NotesFormat::parse builds the book from the text. Every change goes through update: it
 * refuses a file read with a problem, applies the change, and writes atomically only when the
 * serialized bytes differ. m_ownFormBytes holds the last bytes written, or recognised as this
 * code's own output, so decodeNotes can take them back without weighing encodings.
 */
#include "store/record/StudentNotes.h"

#include "platform/Gb18030.h"
#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/TextCodec.h"
#include "store/format/WholeFile.h"
#include "store/library/CommentLibraries.h"
#include "store/record/NameList.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

const QString kHighlightMark = QStringLiteral("★ ");
const QString kConcernMark = QStringLiteral("▲ ");

// Sections are found by comparing NameList::foldName of both names. The first match wins, and -1
// means the student has no section.
qsizetype indexOfName(const NotesFormat::Book& book, const QString& name)
{
    const QString folded = NameList::foldName(name);
    for (qsizetype i = 0; i < book.size(); ++i) {
        if (NameList::foldName(book[i].first) == folded)
            return i;
    }
    return -1;
}

// A line "2024-03-05 ★ 上课积极" yields a date, the highlight mark and the text "上课积极". The first ten
// characters count as a date only when they are a valid ISO date followed by a blank or the end of
// the line, so "2024-03-05x" stays part of the text.
Note parseNote(QStringView line)
{
    Note note;
    QStringView rest = line;
    if (line.size() >= 10) {
        const QDate date = QDate::fromString(line.first(10).toString(), Qt::ISODate);
        if (date.isValid() && (line.size() == 10 || line[10] == u' ')) {
            note.date = date;
            rest = line.sliced(std::min<qsizetype>(11, line.size()));
        }
    }
    // parse trims each line, so a note holding only the mark arrives as "★" without its blank. The
    // second test catches that case, and std::min keeps the slice within the line; the note's
    // empty text then makes parse drop it.
    if (rest.startsWith(kHighlightMark) || rest == kHighlightMark.trimmed()) {
        note.highlight = true;
        rest = rest.sliced(std::min(kHighlightMark.size(), rest.size()));
    } else if (rest.startsWith(kConcernMark)) {
        note.concern = true;
        rest = rest.sliced(kConcernMark.size());
    }
    note.text = rest.trimmed().toString();
    return note;
}

// Notes are stored one per line, so line breaks inside a note's text become blanks before the ends
// are trimmed.
QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line.trimmed();
}

const QString kUnreadableCharacters =
    QStringLiteral("成长记录文件“%1”含有无法识别的字符，Velmora 不会改写它；请用文本编辑器把它另存为 UTF-8 "
                   "或 GBK（ANSI）编码的文本");
const QString kMixedEncodings =
    QStringLiteral("成长记录文件“%1”含有无法识别的字符：有的行是 GBK（ANSI）编码，有的行是 UTF-8 编码，"
                   "Velmora 不会改写它，显示的是逐行尽量读出的内容；请用文本编辑器改正显示为乱码的行，"
                   "再把整个文件另存为 UTF-8 或 GBK（ANSI）编码的文本");

bool hasNonAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Whether GB18030 bytes stay within GB2312, the characters a teacher's everyday Chinese is made of: its
// symbol rows (punctuation, ★, full-width forms) and its 6763 hanzi, of which `hanzi` counts.
bool withinGb2312(QByteArrayView gb, int* hanzi = nullptr)
{
    // A byte of 0x80 or above starts a two-byte pair. Its lead must be A1–A9 (symbol rows) or
    // B0–F7 (hanzi rows), and its trail A1–FE. Anything else fails, including a four-byte GB18030
    // sequence or a lead byte at the very end. The pair "王浩" passes with hanzi set to 2. `hanzi`
    // is written only on success.
    int count = 0;
    for (qsizetype i = 0; i < gb.size(); ++i) {
        const auto lead = static_cast<unsigned char>(gb[i]);
        if (lead < 0x80)
            continue;
        if (i + 1 >= gb.size())
            return false;
        const auto trail = static_cast<unsigned char>(gb[++i]);
        const bool symbolRow = lead >= 0xA1 && lead <= 0xA9;
        const bool hanziRow = lead >= 0xB0 && lead <= 0xF7;
        if (!(symbolRow || hanziRow) || trail < 0xA1 || trail > 0xFE)
            return false;
        count += hanziRow ? 1 : 0;
    }
    if (hanzi)
        *hanzi = count;
    return true;
}

// Returns nothing on any decoding error, and also when the text contains a NUL character.
std::optional<QString> cleanGb18030(QByteArrayView bytes)
{
    bool hasError = false;
    QString text = Gb18030::decode(bytes, &hasError);
    if (hasError || text.contains(QChar(u'\0')))
        return std::nullopt;
    return text;
}

// Bytes that are valid UTF-8 and GB18030 alike, and read as a teacher's Chinese only as UTF-8: their
// UTF-8 reading holds two hanzi or more and nothing outside GB2312, their GB18030 reading something
// outside it (UTF-8 read as GBK gives the rare hanzi, kana and private characters of "寮犱笁").
bool readsAsEverydayUtf8(QByteArrayView bytes)
{
    // The UTF-8 reading is encoded back to GB18030 to test it against GB2312, and it needs at
    // least two hanzi, so a single ambiguous character does not decide. The raw bytes, read as
    // GB18030, must then fail that same test.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    int hanzi = 0;
    if (!withinGb2312(TextCodec::encode(text), &hanzi) || hanzi < 2)
        return false;
    return !withinGb2312(bytes);
}

// A line (or a whole file) that is UTF-8: TextCodec takes it for UTF-8, and either it is no GB18030 at
// all or only its UTF-8 reading is everyday Chinese.
bool isUtf8(QByteArrayView bytes)
{
    if (TextCodec::detect(bytes).encoding != TextCodec::Encoding::Utf8)
        return false;
    return !cleanGb18030(bytes) || readsAsEverydayUtf8(bytes);
}

// The lines of the bytes, each with its line end.
QList<QByteArrayView> byteLines(QByteArrayView bytes)
{
    // Splits after "\r\n", a lone "\r" or a lone "\n", and keeps each line ending in its slice, so
    // joining the decoded lines restores the whole text. "a\r\nb" gives "a\r\n" and "b".
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.append(bytes.sliced(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

// The decoded text together with how far it can be trusted. readContents turns Damaged and Mixed
// into a problem that blocks every update, and turns OwnForm into the new m_ownFormBytes.
struct DecodedNotes
{
    QString text;
    enum class State
    {
        Clean,
        OwnForm, // clean, and exactly the bytes Velmora writes for it
        Damaged, // bytes that are no text
        Mixed,   // GBK lines beside UTF-8 ones
    } state = State::Clean;
};

// True when parsing the text and serializing it again reproduces these exact bytes.
bool isOwnForm(const QString& text, QByteArrayView bytes)
{
    return NotesFormat::serialize(NotesFormat::parse(text)) == bytes;
}

DecodedNotes decodeNotes(const QByteArray& bytes, const QByteArray& ownFormBytes)
{
    using State = DecodedNotes::State;
    // Bytes equal to the remembered own form skip detection. An empty file never takes this path
    // and is decoded by the checks below.
    if (!bytes.isEmpty() && bytes == ownFormBytes)
        return {TextCodec::decode(bytes), State::OwnForm};
    const bool byteOrderMark =
        bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // With a UTF-8 or UTF-16 byte order mark, or with ASCII only, there is no choice to make
    // between UTF-8 and GB18030, so TextCodec decides on its own.
    if (byteOrderMark || !hasNonAscii(bytes)) {
        TextCodec::DetectedText detected = TextCodec::decodeDetected(bytes);
        return {std::move(detected.text), detected.clean ? State::Clean : State::Damaged};
    }
    if (TextCodec::detect(bytes).encoding == TextCodec::Encoding::Utf8) {
        // Valid UTF-8 throughout. Velmora's own bytes may be that by chance ("[tm]\r\n2-铳梘b18\r\n").
        if (const std::optional<QString> gb = cleanGb18030(bytes);
            gb && isOwnForm(*gb, bytes) && !readsAsEverydayUtf8(bytes))
            return {*gb, State::OwnForm};
        // Otherwise the valid UTF-8 is read as UTF-8. TextCodec's `clean` flag decides between
        // Clean and Damaged.
        TextCodec::DetectedText detected = TextCodec::decodeDetected(bytes);
        return {std::move(detected.text), detected.clean ? State::Clean : State::Damaged};
    }
    // GB18030, unless UTF-8 lines stand among the others (an editor added them, or a file was joined):
    // then each line is read in its own encoding, so that no line swallows the name of the next student.
    const QList<QByteArrayView> lines = byteLines(bytes);
    // A single non-ASCII line that passes isUtf8 switches the whole file to line-by-line decoding,
    // and the file is reported as Mixed.
    if (std::any_of(lines.begin(), lines.end(),
                    [](QByteArrayView line) { return hasNonAscii(line) && isUtf8(line); })) {
        DecodedNotes decoded{{}, State::Mixed};
        for (const QByteArrayView line : lines)
            decoded.text +=
                hasNonAscii(line) && isUtf8(line) ? QString::fromUtf8(line) : TextCodec::decode(line);
        return decoded;
    }
    // A whole file that is clean GB18030 is OwnForm when it round-trips through the format and
    // Clean otherwise. Anything else gets TextCodec's best reading and is marked Damaged.
    if (const std::optional<QString> gb = cleanGb18030(bytes))
        return {*gb, isOwnForm(*gb, bytes) ? State::OwnForm : State::Clean};
    return {TextCodec::decode(bytes), State::Damaged};
}

} // namespace

namespace NotesFormat {

// Blank lines are skipped. A "[name]" heading with at least one character inside starts a section,
// or resumes an earlier one whose name folds the same, keeping the first spelling. "[]" is too
// short to be a heading. Lines before the first heading are dropped, and so are notes with empty
// text.
Book parse(QStringView text)
{
    Book book;
    qsizetype current = -1;
    for (const QString& line : LibraryFormat::split(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.size() > 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.sliced(1, trimmed.size() - 2);
            current = indexOfName(book, name);
            if (current < 0) {
                current = book.size();
                book.append({name, {}});
            }
            continue;
        }
        if (current < 0)
            continue;
        const Note note = parseNote(trimmed);
        if (!note.text.isEmpty())
            book[current].second.append(note);
    }
    return book;
}

// Students without notes are left out, so empty sections vanish when the file is written. When a
// note has both marks, highlight is written and concern is not. Each line is date, mark, text: the
// order parseNote reads.
QByteArray serialize(const Book& book)
{
    QStringList lines;
    for (const auto& [name, notes] : book) {
        if (notes.isEmpty())
            continue;
        lines.append(u'[' + name + u']');
        for (const Note& note : notes) {
            QString line;
            if (note.date.isValid())
                line = note.date.toString(Qt::ISODate) + u' ';
            if (note.highlight)
                line += kHighlightMark;
            else if (note.concern)
                line += kConcernMark;
            lines.append(line + note.text);
        }
    }
    return LibraryFormat::serialize(lines);
}

} // namespace NotesFormat

StudentNotes StudentNotes::inDirectory(const QString& dataDir)
{
    return StudentNotes(QDir(dataDir).filePath(kFileName));
}

QList<Note> StudentNotes::Reading::notesOf(const QString& name) const
{
    const qsizetype index = indexOfName(book, name);
    return index < 0 ? QList<Note>() : book[index].second;
}

StudentNotes::Contents StudentNotes::readContents() const
{
    Contents contents;
    const QFileInfo info(m_path);
    contents.exists = info.exists();
    if (!contents.exists)
        return contents;
    QString reason;
    // A folder at the path is reported without reading it; a failed read reports WholeFile's
    // reason. Either way the book stays empty and the problem is set.
    const std::optional<QByteArray> bytes = info.isDir() ? std::nullopt : WholeFile::tryRead(m_path, &reason);
    if (!bytes) {
        contents.reading.problem = QStringLiteral("无法读取成长记录文件“%1”：%2")
                                       .arg(QDir::toNativeSeparators(m_path),
                                            info.isDir() ? QStringLiteral("它是一个文件夹") : reason);
        return contents;
    }
    contents.bytes = *bytes;
    // A hash of the exact bytes, set only when the file was read.
    contents.reading.contentsKey = qHash(contents.bytes);
    const DecodedNotes decoded = decodeNotes(contents.bytes, *m_ownFormBytes);
    contents.reading.book = NotesFormat::parse(decoded.text);
    switch (decoded.state) {
    case DecodedNotes::State::OwnForm:
        *m_ownFormBytes = contents.bytes;
        break;
    case DecodedNotes::State::Clean:
        break;
    case DecodedNotes::State::Damaged:
        contents.reading.problem = kUnreadableCharacters.arg(QDir::toNativeSeparators(m_path));
        break;
    case DecodedNotes::State::Mixed:
        contents.reading.problem = kMixedEncodings.arg(QDir::toNativeSeparators(m_path));
        break;
    }
    return contents;
}

StudentNotes::Reading StudentNotes::read() const
{
    return readContents().reading;
}

NotesFormat::Book StudentNotes::loadForUpdate(QByteArray* bytes) const
{
    Contents contents = readContents();
    // A file we cannot read whole, or one that is no clean text, is never replaced by our reading of it.
    if (!contents.reading.problem.isEmpty())
        throw VelmoraError(contents.reading.problem);
    *bytes = contents.bytes;
    return std::move(contents.reading.book);
}

void StudentNotes::update(const std::function<void(NotesFormat::Book&)>& change) const
{
    QByteArray current;
    NotesFormat::Book book = loadForUpdate(&current);
    // `before` is the unchanged book in serialized form. Comparing with it catches a change that
    // altered nothing, even in a file in another encoding or layout. Comparing with `current`
    // catches a result identical to the file.
    const QByteArray before = NotesFormat::serialize(book);
    change(book);
    const QByteArray bytes = NotesFormat::serialize(book);
    // A change that changes nothing leaves the file alone, even one in another encoding.
    if (bytes == before || bytes == current)
        return;
    AtomicFile::save(m_path, bytes);
    *m_ownFormBytes = bytes;
}

QList<Note> StudentNotes::notesOf(const QString& name) const
{
    return read().notesOf(name);
}

QHash<QString, int> StudentNotes::countsByName() const
{
    QHash<QString, int> counts;
    for (const auto& [name, notes] : read().book) {
        // Keys are folded names, and only students with at least one note are counted. parse has
        // already merged sections whose names fold alike.
        if (!notes.isEmpty())
            counts[NameList::foldName(name)] += static_cast<int>(notes.size());
    }
    return counts;
}

QHash<QString, QList<Note>> StudentNotes::notesByName() const
{
    QHash<QString, QList<Note>> notes;
    for (const auto& [name, ofName] : read().book)
        notes.insert(NameList::foldName(name), ofName);
    return notes;
}

namespace {

// The texts of every student's notes that bear the mark, keyed by NameList::foldName of the name.
QHash<QString, QStringList> markedTexts(const NotesFormat::Book& book, bool Note::*mark)
{
    QHash<QString, QStringList> texts;
    for (const auto& [name, notes] : book) {
        for (const Note& note : notes) {
            if (note.*mark)
                texts[NameList::foldName(name)].append(note.text);
        }
    }
    return texts;
}

} // namespace

QHash<QString, QStringList> StudentNotes::highlightsByName() const
{
    return markedTexts(read().book, &Note::highlight);
}

QHash<QString, QStringList> StudentNotes::concernsByName() const
{
    return markedTexts(read().book, &Note::concern);
}

namespace {

// Line breaks become blanks and the ends are trimmed before the empty test, so a note of only
// blanks or line breaks is refused.
Note checkedNote(Note note)
{
    note.text = oneLine(note.text);
    if (note.text.isEmpty())
        throw VelmoraError(QStringLiteral("记录内容不能为空"));
    return note;
}

// Creates the section under the name as given when the student has none, and refuses an empty
// name. The returned reference points into `book` and is invalidated once the book grows.
QList<Note>& notesForAdding(NotesFormat::Book& book, const QString& name)
{
    if (name.isEmpty())
        throw VelmoraError(QStringLiteral("请先选择学生"));
    qsizetype index = indexOfName(book, name);
    if (index < 0) {
        index = book.size();
        book.append({name, {}});
    }
    return book[index].second;
}

} // namespace

void StudentNotes::add(const QString& name, Note note) const
{
    note = checkedNote(std::move(note));
    update([&](NotesFormat::Book& book) { notesForAdding(book, name).append(note); });
}

// Both the student and the index are checked against the book just read. Either one missing throws
// the error that names the file.
QList<Note>& StudentNotes::notesForUpdate(NotesFormat::Book& book, const QString& name, int index) const
{
    const qsizetype student = indexOfName(book, name);
    if (student < 0 || index < 0 || index >= book[student].second.size())
        throw VelmoraError(QStringLiteral("这条成长记录已不在文件“%1”中，可能已在其他程序中修改")
                               .arg(QDir::toNativeSeparators(m_path)));
    return book[student].second;
}

void StudentNotes::edit(const QString& name, int index, Note note) const
{
    note = checkedNote(std::move(note));
    update([&](NotesFormat::Book& book) { notesForUpdate(book, name, index)[index] = note; });
}

void StudentNotes::setHighlight(const QString& name, int index, bool highlight) const
{
    update([&](NotesFormat::Book& book) {
        Note& note = notesForUpdate(book, name, index)[index];
        note.highlight = highlight;
        // The two marks exclude each other: setting highlight clears concern, while clearing
        // highlight leaves concern as it was.
        note.concern = note.concern && !highlight;
    });
}

void StudentNotes::setConcern(const QString& name, int index, bool concern) const
{
    update([&](NotesFormat::Book& book) {
        Note& note = notesForUpdate(book, name, index)[index];
        note.concern = concern;
        // Mirrors setHighlight: setting concern clears highlight, while clearing it leaves
        // highlight alone.
        note.highlight = note.highlight && !concern;
    });
}

void StudentNotes::remove(const QString& name, int index) const
{
    update([&](NotesFormat::Book& book) { notesForUpdate(book, name, index).removeAt(index); });
}

void StudentNotes::restore(const QString& name, int index, Note note) const
{
    note = checkedNote(std::move(note));
    update([&](NotesFormat::Book& book) {
        QList<Note>& notes = notesForAdding(book, name);
        // The index is clamped to the list. Restoring at index 5 into a list of 3 notes places the
        // note at position 3, the end.
        notes.insert(std::clamp<qsizetype>(index, 0, notes.size()), note);
    });
}

void StudentNotes::move(const QString& from, int index, const QString& to) const
{
    update([&](NotesFormat::Book& book) {
        // The note is looked up before the same-name test, so a missing note throws even when both
        // names are the same. A move to the same name changes nothing, and update then writes
        // nothing.
        const Note note = notesForUpdate(book, from, index)[index];
        if (NameList::sameName(from, to))
            return;
        // Taken out first: adding the other student may grow the book and move the lists.
        notesForUpdate(book, from, index).removeAt(index);
        notesForAdding(book, to).append(note);
    });
}

std::optional<QByteArray> StudentNotes::renamedBytes(const QList<Renaming>& renames) const
{
    // With no renames, or no file, there is nothing to write.
    if (renames.isEmpty() || !QFileInfo::exists(m_path))
        return std::nullopt;
    QHash<QString, QString> newNames;
    for (const auto& [from, to] : renames)
        newNames.insert(NameList::foldName(from), to);
    QByteArray current;
    const NotesFormat::Book book = loadForUpdate(&current);
    NotesFormat::Book renamed;
    NotesFormat::Book moving;
    for (const auto& entry : book) {
        // Sections being renamed are taken out first, then appended under their new names. A
        // section that already exists under a new name is merged into, with the moved notes after
        // its own.
        const auto it = newNames.constFind(NameList::foldName(entry.first));
        if (it == newNames.cend())
            renamed.append(entry);
        else
            moving.append({*it, entry.second});
    }
    if (moving.isEmpty())
        return std::nullopt;
    for (const auto& [name, notes] : moving) {
        const qsizetype kept = indexOfName(renamed, name);
        if (kept < 0)
            renamed.append({name, notes});
        else
            renamed[kept].second += notes;
    }
    // Written with the record file by the caller; once there, they are ours like any bytes we write.
    *m_ownFormBytes = NotesFormat::serialize(renamed);
    return *m_ownFormBytes;
}
