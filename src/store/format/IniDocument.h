#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QIODevice;

// The record file's INI dialect, held as the file's bytes so that everything not touched by a write
// stays byte for byte as it was.
//
// Contract:
// - Section and key names match regardless of the case of ASCII letters (other characters exactly).
// - A read drops blanks and tabs around the value and one pair of matching quotes; a missing section
//   or key reads as the empty text. Values are returned whole, however long.
// - A write replaces the key's line, or adds it at the end of its section; a missing section is added
//   at the end. Sections and keys keep the order of their first writing. Lines end in CR LF.
// - A value holding a line break, or one already wrapped in double quotes, is stored wrapped in double
//   quotes with "\", CR and LF escaped as \\, \r and \n; every other value is stored byte for byte.
// - A key the format cannot hold ("=", a line break, blanks at either end, a leading "[", empty) is
//   refused with a VelmoraError and nothing is changed.
class IniDocument
{
public:
    using Entry = std::pair<QString, QString>;

    IniDocument() = default;
    // Bytes in the format's own form: GB18030, lines ending in LF or CR LF.
    explicit IniDocument(QByteArray bytes);
    // A file as other programs leave it: GBK, UTF-8 with or without byte-order mark, UTF-16 with its
    // mark, any line ends. Another encoding or lone CR line ends are taken over as GB18030 with CR LF;
    // otherwise the bytes stay as they are. Nothing for bytes that are no such text (binary, a NUL).
    static std::optional<IniDocument> fromFileBytes(QByteArray fileBytes);
    static std::optional<IniDocument> fromDevice(QIODevice& device);

    QString value(QStringView section, QStringView key) const;
    // The values of many keys of one section, in the order of `keys`, from a single pass over the text.
    QStringList values(QStringView section, const QStringList& keys) const;
    void setValue(QStringView section, QStringView key, QStringView value);
    // Sets many keys of one section in a single pass over the text; a later entry for the same key wins.
    void setValues(QStringView section, const QList<Entry>& entries);

    const QByteArray& bytes() const { return m_bytes; }

    static bool isUsableKey(QStringView key);
    // Throws when `key` cannot be written as a key of this format.
    static void checkKey(QStringView key);

private:
    QByteArray m_bytes;
};
