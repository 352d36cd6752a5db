#include "store/record/StudentNotes.h"

#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/format/TextCodec.h"
#include "store/format/WholeFile.h"
#include "store/library/CommentLibraries.h"
#include "store/record/NameList.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kHighlightMark = QStringLiteral("★ ");

qsizetype indexOfName(const NotesFormat::Book& book, const QString& name)
{
    const QString folded = NameList::foldName(name);
    for (qsizetype i = 0; i < book.size(); ++i) {
        if (NameList::foldName(book[i].first) == folded)
            return i;
    }
    return -1;
}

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
    if (rest.startsWith(kHighlightMark) || rest == kHighlightMark.trimmed()) {
        note.highlight = true;
        rest = rest.sliced(std::min(kHighlightMark.size(), rest.size()));
    }
    note.text = rest.trimmed().toString();
    return note;
}

QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line.trimmed();
}

} // namespace

namespace NotesFormat {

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

NotesFormat::Book StudentNotes::load() const
{
    QString reason;
    const std::optional<QByteArray> bytes = WholeFile::tryRead(m_path, &reason);
    return bytes ? NotesFormat::parse(TextCodec::decodeDetected(*bytes).text) : NotesFormat::Book();
}

NotesFormat::Book StudentNotes::loadForUpdate() const
{
    if (!QFileInfo::exists(m_path))
        return {};
    // A file we cannot read whole, or one that is no clean text, is never replaced by our reading of it.
    const QByteArray bytes = WholeFile::read(m_path);
    const TextCodec::DetectedText detected = TextCodec::decodeDetected(bytes);
    if (!detected.clean) {
        throw VelmoraError(QStringLiteral("成长记录文件“%1”含有无法识别的字符，Velmora 不会改写它；"
                                          "请用文本编辑器把它另存为 UTF-8 或 GBK（ANSI）编码的文本")
                               .arg(QDir::toNativeSeparators(m_path)));
    }
    return NotesFormat::parse(detected.text);
}

void StudentNotes::store(const NotesFormat::Book& book) const
{
    AtomicFile::save(m_path, NotesFormat::serialize(book));
}

QList<Note> StudentNotes::notesOf(const QString& name) const
{
    const NotesFormat::Book book = load();
    const qsizetype index = indexOfName(book, name);
    return index < 0 ? QList<Note>() : book[index].second;
}

QHash<QString, QList<Note>> StudentNotes::notesByName() const
{
    QHash<QString, QList<Note>> notes;
    for (const auto& [name, ofName] : load())
        notes.insert(NameList::foldName(name), ofName);
    return notes;
}

QHash<QString, QStringList> StudentNotes::highlightsByName() const
{
    QHash<QString, QStringList> highlights;
    for (const auto& [name, notes] : load()) {
        for (const Note& note : notes) {
            if (note.highlight)
                highlights[NameList::foldName(name)].append(note.text);
        }
    }
    return highlights;
}

void StudentNotes::add(const QString& name, Note note) const
{
    note.text = oneLine(note.text);
    if (note.text.isEmpty())
        throw VelmoraError(QStringLiteral("记录内容不能为空"));
    NotesFormat::Book book = loadForUpdate();
    qsizetype index = indexOfName(book, name);
    if (index < 0) {
        index = book.size();
        book.append({name, {}});
    }
    book[index].second.append(note);
    store(book);
}

QList<Note>& StudentNotes::notesForUpdate(NotesFormat::Book& book, const QString& name, int index) const
{
    const qsizetype student = indexOfName(book, name);
    if (student < 0 || index < 0 || index >= book[student].second.size())
        throw VelmoraError(QStringLiteral("这条成长记录已不在文件“%1”中，可能已在其他程序中修改")
                               .arg(QDir::toNativeSeparators(m_path)));
    return book[student].second;
}

void StudentNotes::setHighlight(const QString& name, int index, bool highlight) const
{
    NotesFormat::Book book = loadForUpdate();
    notesForUpdate(book, name, index)[index].highlight = highlight;
    store(book);
}

void StudentNotes::remove(const QString& name, int index) const
{
    NotesFormat::Book book = loadForUpdate();
    notesForUpdate(book, name, index).removeAt(index);
    store(book);
}

std::optional<QByteArray> StudentNotes::renamedBytes(const QList<Renaming>& renames) const
{
    if (renames.isEmpty() || !QFileInfo::exists(m_path))
        return std::nullopt;
    QHash<QString, QString> newNames;
    for (const auto& [from, to] : renames)
        newNames.insert(NameList::foldName(from), to);
    const NotesFormat::Book book = loadForUpdate();
    NotesFormat::Book renamed;
    NotesFormat::Book moving;
    for (const auto& entry : book) {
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
    return NotesFormat::serialize(renamed);
}
