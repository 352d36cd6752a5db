/*
 * Holds an INI file as its raw bytes, in GB18030 with CR LF line ends, and scans them line by line
 * for every read. setValues splices new values and keys into those bytes and leaves every other
 * line byte for byte as it was. Section and key names match without regard to ASCII letter case
 * through foldCase. Only the first section of a name is ever read or written, and within it only
 * the first line of a key. fromFileBytes turns any detected encoding and any line ends into this
 * form once, on loading.
 */
#include "store/format/IniDocument.h"

#include "store/VelmoraError.h"
#include "store/format/TextCodec.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <optional>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimBlanks(QByteArrayView v)
{
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    // Lines end just before the LF, so a CR LF line still carries its CR here.
    while (!v.isEmpty() && (isBlank(v.back()) || v.back() == '\r'))
        v.chop(1);
    return v;
}

// Lower-cases single-byte ASCII letters only: the trail bytes of GB18030 characters can look like
// letters and must be compared exactly.
QByteArray foldCase(QByteArrayView name)
{
    QByteArray folded(name.data(), name.size());
    for (qsizetype i = 0; i < folded.size();) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        // Only ASCII bytes are folded. A lead byte followed by a digit starts a four-byte
        // sequence, for example 0x81 0x30 0x81 0x30, and any other lead byte starts a two-byte
        // one. The skipped bytes are never changed.
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z')
                folded[i] = static_cast<char>(byte - 'A' + 'a');
            ++i;
        } else if (i + 1 < folded.size() && static_cast<unsigned char>(folded[i + 1]) >= 0x30 &&
                   static_cast<unsigned char>(folded[i + 1]) <= 0x39) {
            i += 4; // four-byte GB18030 sequence
        } else {
            i += 2;
        }
    }
    return folded;
}

struct Line
{
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // one past the last byte before the line break
    qsizetype next = 0;  // first byte of the following line
};

class LineScanner
{
public:
    explicit LineScanner(const QByteArray& bytes) : m_bytes(bytes) {}

    bool nextLine(Line* line)
    {
        // A file that ends with an LF gives no empty last line. The last line without an LF runs
        // to the end of the bytes.
        if (m_pos >= m_bytes.size())
            return false;
        line->begin = m_pos;
        const qsizetype lf = m_bytes.indexOf('\n', m_pos);
        line->end = lf < 0 ? m_bytes.size() : lf;
        line->next = lf < 0 ? m_bytes.size() : lf + 1;
        m_pos = line->next;
        return true;
    }

private:
    // This holds only a reference, so the scanner must not outlive the bytes.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// Returns the section name when the line is a section header.
std::optional<QByteArrayView> sectionHeader(QByteArrayView line)
{
    line = trimBlanks(line);
    if (!line.startsWith('['))
        return std::nullopt;
    line = line.sliced(1);
    const qsizetype close = line.indexOf(']');
    // When the ']' is missing, the rest of the line is the name, so "[ab" gives "ab". Text after
    // the ']' is ignored.
    return trimBlanks(close < 0 ? line : line.first(close));
}

struct KeyLine
{
    QByteArrayView key;
    QByteArrayView rawValue;
};

std::optional<KeyLine> keyLine(QByteArrayView line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    // The line splits at the first '=', so a value may contain '='. The raw value is not trimmed
    // here, because decodeValue trims it.
    return KeyLine{trimBlanks(line.first(eq)), line.sliced(eq + 1)};
}

// Whether the section was found, and where a new key of it goes: after its last non-empty line.
struct SectionRange
{
    bool found = false;
    qsizetype contentEnd = 0; // insertion point for a new key
};

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only \\, \r and \n are undone. Any other escape, such as "\t", stays as two characters,
        // and a lone final backslash is kept.
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar c = text[i + 1];
            if (c == u'\\' || c == u'r' || c == u'n') {
                out += c == u'\\' ? QChar(u'\\') : c == u'r' ? QChar(u'\r') : QChar(u'\n');
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool needsQuotedForm(QStringView value)
{
    // A value that looks quoted after trimming is quoted again. Otherwise decodeValue would strip
    // its own quotes on the next read: "x" is written as ""x"" and reads back as "x".
    if (value.contains(u'\r') || value.contains(u'\n'))
        return true;
    const QStringView trimmed = value.trimmed();
    return trimmed.size() >= 2 && trimmed.front() == u'"' && trimmed.back() == u'"';
}

QByteArray encodeValue(QStringView value)
{
    if (!needsQuotedForm(value))
        return TextCodec::encode(value);
    QString quoted;
    quoted.reserve(value.size() + 8);
    quoted += u'"';
    for (const QChar c : value) {
        // Backslashes are doubled so that unescape gives back exactly what was written.
        if (c == u'\\')
            quoted += QStringLiteral("\\\\");
        else if (c == u'\r')
            quoted += QStringLiteral("\\r");
        else if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else
            quoted += c;
    }
    quoted += u'"';
    return TextCodec::encode(quoted);
}

// Some old editors end lines with a CR alone; our line scanner knows only LF.
bool hasLoneCr(QByteArrayView bytes)
{
    for (qsizetype i = bytes.indexOf('\r'); i >= 0; i = bytes.indexOf('\r', i + 1)) {
        // A CR counts as lone when it is the last byte or is not followed by an LF.
        if (i + 1 == bytes.size() || bytes[i + 1] != '\n')
            return true;
    }
    return false;
}

QString decodeValue(QByteArrayView raw)
{
    raw = trimBlanks(raw);
    // Both ends must carry the same quote mark. Only double-quoted text is unescaped, and
    // single-quoted text is taken literally.
    if (raw.size() >= 2 && raw.front() == raw.back() && (raw.front() == '"' || raw.front() == '\'')) {
        const bool doubleQuoted = raw.front() == '"';
        const QString inner = TextCodec::decode(raw.sliced(1, raw.size() - 2));
        return doubleQuoted ? unescape(inner) : inner;
    }
    return TextCodec::decode(raw);
}

// Calls `visit` with each key line of the section, in file order, until it returns false.
template <typename Visit> void forEachKeyLine(const QByteArray& bytes, QStringView section, Visit&& visit)
{
    const QByteArray wantedSection = foldCase(TextCodec::encode(section));
    LineScanner scanner(bytes);
    Line line;
    bool inSection = false;
    bool sectionSeen = false;
    while (scanner.nextLine(&line)) {
        const QByteArrayView text(bytes.constData() + line.begin, line.end - line.begin);
        if (const auto header = sectionHeader(text)) {
            // Only the first section of a name counts, as with every INI reader we know of.
            if (sectionSeen)
                return;
            inSection = foldCase(*header) == wantedSection;
            sectionSeen = inSection;
            continue;
        }
        if (!inSection)
            continue;
        // When visit returns false, the scan stops at that line.
        if (const auto kv = keyLine(text); kv && !visit(*kv))
            return;
    }
}

} // namespace

IniDocument::IniDocument(QByteArray bytes) : m_bytes(std::move(bytes)) {}

std::optional<IniDocument> IniDocument::fromFileBytes(QByteArray fileBytes)
{
    // Most reads meet a file in our own form: that is told without decoding it.
    const TextCodec::Detection detection = TextCodec::detect(fileBytes);
    if (!detection.clean)
        return std::nullopt;
    // The fast path keeps the bytes as they are, even with LF-only line ends, because the scanner
    // splits at LF and trimBlanks drops a trailing CR.
    if (detection.encoding == TextCodec::Encoding::Gb18030 && !hasLoneCr(fileBytes))
        return IniDocument(std::move(fileBytes));
    const TextCodec::DetectedText detected = TextCodec::decodeDetected(fileBytes);
    if (!detected.clean)
        return std::nullopt;
    // Taken over as the files' own format: GB18030 with CR LF line ends.
    QString text = detected.text;
    // The order matters. CR LF becomes LF before lone CRs are turned into LF, so a CR LF is not
    // made into two breaks. For example, "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return IniDocument(TextCodec::encode(text));
}

std::optional<IniDocument> IniDocument::fromDevice(QIODevice& device)
{
    return fromFileBytes(device.readAll());
}

bool IniDocument::isUsableKey(QStringView key)
{
    // These rules keep a key line parsable: keyLine splits at the first '=', a leading '[' would
    // read as a header, and blanks at either end would be trimmed away on reading.
    return !key.isEmpty() && !key.contains(u'=') && !key.contains(u'\r') && !key.contains(u'\n') &&
           !key.contains(QChar(0)) && key.front() != u'[' && key.front() != u' ' && key.front() != u'\t' &&
           key.back() != u' ' && key.back() != u'\t';
}

void IniDocument::checkKey(QStringView key)
{
    if (!isUsableKey(key)) {
        throw VelmoraError(QStringLiteral("“%1”不能作为记录文件中的名称：名称不能为空，不能含有“=”或换行，"
                                          "首尾不能有空格，也不能以“[”开头，所以未能保存")
                               .arg(key));
    }
}

QString IniDocument::value(QStringView section, QStringView key) const
{
    const QByteArray wantedKey = foldCase(TextCodec::encode(key));
    QString found;
    forEachKeyLine(m_bytes, section, [&](const KeyLine& line) {
        if (foldCase(line.key) != wantedKey)
            return true;
        // Returning false stops at the key's first line.
        found = decodeValue(line.rawValue);
        return false;
    });
    return found;
}

QStringList IniDocument::values(QStringView section, const QStringList& keys) const
{
    // The first line of a key counts, as for a single read.
    QHash<QByteArray, QByteArrayView> rawValues;
    forEachKeyLine(m_bytes, section, [&](const KeyLine& line) {
        const QByteArray key = foldCase(line.key);
        // Keeping the first raw value matches value(), which stops at the first line of a key.
        if (!rawValues.contains(key))
            rawValues.insert(key, line.rawValue);
        return true;
    });
    QStringList found;
    if (rawValues.isEmpty()) {
        // A section the class does not use (numbers, genders) costs no encoding of every name.
        found.resize(keys.size());
        return found;
    }
    found.reserve(keys.size());
    for (const QString& key : keys) {
        const auto raw = rawValues.constFind(foldCase(TextCodec::encode(key)));
        found.append(raw == rawValues.cend() ? QString() : decodeValue(*raw));
    }
    return found;
}

void IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    setValues(section, {Entry{key.toString(), value.toString()}});
}

void IniDocument::setValues(QStringView section, const QList<Entry>& entries)
{
    // Every name is checked before any byte changes, so a throw leaves the document as it was.
    checkKey(section);
    for (const Entry& entry : entries)
        checkKey(entry.first);
    // An empty list changes nothing and does not create the section either.
    if (entries.isEmpty())
        return;

    // New line for every distinct key, in order of first appearance; later values win.
    struct Pending
    {
        QByteArray key;
        QByteArray line;
    };
    QList<Pending> pending;
    QHash<QByteArray, qsizetype> pendingIndex;
    for (const Entry& entry : entries) {
        QByteArray key = TextCodec::encode(entry.first);
        QByteArray folded = foldCase(key);
        QByteArray line = key + '=' + encodeValue(entry.second);
        if (const auto it = pendingIndex.constFind(folded); it != pendingIndex.cend()) {
            // When two entries fold to the same key, the later line wins, spelling included. For
            // example, {"A","1"},{"a","2"} adds a single line "a=2".
            pending[*it].line = std::move(line);
        } else {
            pendingIndex.insert(folded, pending.size());
            pending.append({std::move(key), std::move(line)});
        }
    }

    // One pass: find the section, the existing lines of the keys, and where new keys go.
    const QByteArray wantedSection = foldCase(TextCodec::encode(section));
    struct Replacement
    {
        qsizetype begin;
        qsizetype end;
        qsizetype pendingIdx;
        qsizetype keyEnd; // the existing key's spelling is kept
    };
    QList<Replacement> replacements;
    QList<bool> placed(pending.size(), false);
    SectionRange range;
    LineScanner scanner(m_bytes);
    Line line;
    bool inSection = false;
    while (scanner.nextLine(&line)) {
        const QByteArrayView text(m_bytes.constData() + line.begin, line.end - line.begin);
        if (const auto header = sectionHeader(text)) {
            // The next header after the wanted section ends the scan, matching forEachKeyLine.
            if (range.found)
                break;
            inSection = foldCase(*header) == wantedSection;
            if (inSection) {
                range.found = true;
                // Starting just after the header means an empty section gets its new keys directly
                // below the header.
                range.contentEnd = line.next;
            }
            continue;
        }
        if (!inSection)
            continue;
        // Blank lines do not move the insertion point, so new keys go above any blank lines that
        // end the section.
        if (!trimBlanks(text).isEmpty())
            range.contentEnd = line.next;
        const auto kv = keyLine(text);
        if (!kv)
            continue;
        const auto it = pendingIndex.constFind(foldCase(kv->key));
        // Only the first line of a key is rewritten. Later lines of the same key stay untouched.
        if (it == pendingIndex.cend() || placed[*it])
            continue;
        placed[*it] = true;
        const qsizetype eq = text.indexOf('=');
        // The CR is left outside the replaced part, so the line keeps its own line end.
        const bool crlf = line.end > line.begin && m_bytes[line.end - 1] == '\r';
        replacements.append({line.begin, crlf ? line.end - 1 : line.end, *it, line.begin + eq});
    }

    QByteArray appended;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (!placed[i])
            appended += pending[i].line + kLineEnd;
    }

    QByteArray out;
    out.reserve(m_bytes.size() + appended.size() + 64);
    // Bytes before copied are already in out. The splicing needs the replacements in ascending
    // order.
    qsizetype copied = 0;
    auto copyUpTo = [&](qsizetype pos) {
        out.append(m_bytes.constData() + copied, pos - copied);
        copied = pos;
    };
    auto appendNewLines = [&](const QByteArray& lines) {
        // A last line without a line break gets a CR LF before the new lines, so they do not join
        // onto it.
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += kLineEnd;
        out += lines;
    };
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
    bool appendedPlaced = appended.isEmpty();
    for (const Replacement& r : replacements) {
        if (!appendedPlaced && range.contentEnd <= r.begin) {
            copyUpTo(range.contentEnd);
            appendNewLines(appended);
            appendedPlaced = true;
        }
        // The old text up to the '=' is kept, so the key keeps its existing spelling and
        // indentation.
        copyUpTo(r.keyEnd);
        const QByteArray& newLine = pending[r.pendingIdx].line;
        out += newLine.sliced(newLine.indexOf('='));
        // The old value is skipped up to r.end, and the copying then resumes with the old line's
        // CR LF.
        copied = r.end;
    }
    // The new keys of a section that was found go at its insertion point.
    if (!appendedPlaced && range.found) {
        copyUpTo(range.contentEnd);
        appendNewLines(appended);
        appendedPlaced = true;
    }
    copyUpTo(m_bytes.size());
    // A missing section is added at the end of the file. For example, an empty document given key
    // k with value v in section a becomes "[a]\r\nk=v\r\n".
    if (!appendedPlaced) {
        appendNewLines('[' + TextCodec::encode(section) + ']' + kLineEnd);
        out += appended;
    }
    m_bytes = std::move(out);
}
