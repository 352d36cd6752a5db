/*
 * Turns name-box text and import files into lists of student names and stores the roster.
 * piecesBetween cuts text into pieces, and csvCells cuts CSV rows into cells. trimmedName trims
 * each piece, and appendTrimmed drops the ones left empty. The remaining functions check a
 * finished list: hasInnerBlanks and withoutInnerBlanks for blanks inside a name, checkKeys for
 * names the record file cannot use as keys, and store for the size limit before writing.
 */
#include "store/Roster.h"

#include "store/IniDocument.h"
#include "store/NameList.h"
#include "store/RecordFile.h"
#include "store/TextCodec.h"
#include "store/VelmoraError.h"
#include "store/WholeFile.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

const QString kNameHeader = QStringLiteral("姓名");

// Blanks, tabs, line ends and characters that print nothing (a stray byte-order mark, a zero-width
// space copied from a web page) are never part of a name's ends.
bool isInvisible(QChar c)
{
    // Other_Format covers zero-width characters and a leading byte-order mark, so these are
    // trimmed from the ends like blanks.
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

QStringView trimmedName(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isInvisible(text[begin]))
        ++begin;
    // A text made only of invisible characters trims to empty, since both loops stop where begin
    // meets end.
    while (end > begin && isInvisible(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

QList<QStringView> piecesBetween(QStringView text, QStringView separators)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    // Running up to i == size closes the last piece, and empty pieces are kept: "a\r\nb" split on
    // "\r\n" gives "a", "", "b", and an empty text gives one empty piece.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.contains(text[i])) {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

void appendTrimmed(QStringList* names, QStringView piece)
{
    const QStringView name = trimmedName(piece);
    if (!name.isEmpty())
        names->append(name.toString());
}

QStringList trimmedNames(QStringView text, QStringView separators)
{
    QStringList names;
    for (const QStringView piece : piecesBetween(text, separators))
        appendTrimmed(&names, piece);
    return names;
}

// One row of a CSV file: cells separated by commas, a cell in double quotes may hold commas and
// doubled quotes.
QStringList csvCells(QStringView row)
{
    // Starts with one empty cell, so an empty row is one empty cell and a trailing comma adds
    // another.
    QStringList cells(1);
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        // Inside quotes a doubled quote is one literal quote: "say ""hi""",x gives the cells say
        // "hi" and x.
        if (quoted && c == u'"' && i + 1 < row.size() && row[i + 1] == u'"') {
            cells.back() += c;
            ++i;
        } else if (c == u'"') {
            // A quote anywhere toggles quoting without being kept, so a"b,c"d is the single cell
            // ab,cd.
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            cells.append(QString());
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

QStringList namesFromCsv(QStringView text)
{
    QStringList names;
    std::optional<qsizetype> column;
    for (const QStringView row : piecesBetween(text, u"\r\n")) {
        const QStringList cells = csvCells(row);
        // The column is settled at the first row with any non-blank cell; blank rows before it are
        // skipped.
        if (!column) {
            const bool blankRow = std::all_of(cells.cbegin(), cells.cend(), [](const QString& cell) {
                return trimmedName(cell).isEmpty();
            });
            if (blankRow)
                continue;
            const auto header = std::find_if(cells.cbegin(), cells.cend(), [](const QString& cell) {
                return trimmedName(cell) == kNameHeader;
            });
            // With the header row id,姓名 the column is 1 and the header row is skipped; without
            // such a header the column is 0 and this same row is read as data.
            column = header == cells.cend() ? 0 : header - cells.cbegin();
            if (header != cells.cend())
                continue;
        }
        // A row too short to reach the column gives no name.
        if (*column < cells.size())
            appendTrimmed(&names, cells[*column]);
    }
    return names;
}

} // namespace

namespace Roster {

NameBoxNames fromNameBox(QStringView text)
{
    NameBoxNames result;
    const QStringView cellSeparators = u"\r\n\t";
    // A single line break or tab anywhere turns the whole text into cells.
    result.pasted =
        std::any_of(text.cbegin(), text.cend(), [&](QChar c) { return cellSeparators.contains(c); });
    if (result.pasted) {
        result.names = trimmedNames(text, cellSeparators);
    } else {
        // Split on ASCII blanks only; runs of blanks give empty pieces, which are skipped, and the
        // pieces are not trimmed further.
        for (const QStringView piece : piecesBetween(text, u" ")) {
            if (!piece.isEmpty())
                result.names.append(piece.toString());
        }
    }
    return result;
}

FileKind fileKindOf(const QString& path)
{
    // The suffix is compared without case, so roster.CSV is read as CSV; any other suffix, or
    // none, is read as lines.
    return QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0
               ? FileKind::Csv
               : FileKind::Lines;
}

QStringList fromFileBytes(QByteArrayView bytes, FileKind kind)
{
    // Only the text is used; whether it decoded cleanly is not looked at here.
    const QString text = TextCodec::decodeDetected(bytes).text;
    return kind == FileKind::Csv ? namesFromCsv(text) : trimmedNames(text, u"\r\n");
}

QStringList fromFile(const QString& path)
{
    return fromFileBytes(WholeFile::read(path), fileKindOf(path));
}

bool hasInnerBlanks(QStringView name)
{
    // QChar::isSpace also holds for the full-width blank U+3000, so such a name counts as well.
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); });
}

QStringList withoutInnerBlanks(QStringList names)
{
    for (QString& name : names)
        name.removeIf([](QChar c) { return c.isSpace(); });
    return names;
}

KeyCheck checkKeys(const QStringList& names)
{
    KeyCheck check;
    for (const QString& name : names)
        (IniDocument::isUsableKey(name) ? check.usable : check.refused).append(name);
    return check;
}

void store(const RecordFile& recordFile, const QStringList& names)
{
    // Checked before the record file is touched, so a refused roster leaves the stored one as it
    // was.
    if (names.size() > NameList::kMaxNames) {
        throw VelmoraError(QStringLiteral("名单共有 %1 个姓名，超过了 %2 个的上限，没有保存。"
                                          "请删去多余的姓名后再确认")
                               .arg(names.size())
                               .arg(NameList::kMaxNames));
    }
    recordFile.write(RecordFile::kRosterSection, RecordFile::kRosterKey, NameList::joinRoster(names));
}

} // namespace Roster
