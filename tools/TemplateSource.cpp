/*
 * Turns the template text sources into an SQLite database. readDirectory reads each *.txt file in
 * name order and hands its bytes to parse, which checks the four header lines and the empty line
 * and then builds a Template. writeDatabase inserts the templates, in list order, into a newly
 * created table inside one transaction. Every failure surfaces as VelmoraError, and a parse
 * failure has the file name put in front of its message.
 */
#include "TemplateSource.h"

#include "store/VelmoraError.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <memory>

namespace TemplateSource {

WorkDocument::Template parse(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    // The byte order mark is dropped so that the title-prefix check on the first line can match.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    QStringList lines = WorkDocument::splitLines(text);
    // Trailing empty lines are dropped first, so a file of only the headers and the empty line has
    // 5 lines and is rejected.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 6 || !lines[0].startsWith(kTitlePrefix) || !lines[1].startsWith(kKindsPrefix) ||
        !lines[2].startsWith(kStagesPrefix) || !lines[3].startsWith(kTermPrefix) || !lines[4].isEmpty())
        throw VelmoraError(QStringLiteral(
            "expected a title line, a kinds line, a stages line, a term line, an empty line and a body"));
    const QString title = lines[0].sliced(kTitlePrefix.size());
    // The kinds line goes into the template's readme field.
    const QString readme = lines[1].sliced(kKindsPrefix.size());
    const TemplateFit::Fit fit{TemplateFit::parseStages(QStringView(lines[2]).sliced(kStagesPrefix.size())),
                               TemplateFit::parseTerm(QStringView(lines[3]).sliced(kTermPrefix.size()))};
    // Body lines from index 5 on are joined with CR LF, whatever line endings the source used.
    return {title, lines.sliced(5).join(QStringLiteral("\r\n")), readme, fit};
}

QList<WorkDocument::Template> readDirectory(const QString& dir)
{
    QList<WorkDocument::Template> templates;
    const QDir directory(dir);
    for (const QString& name : directory.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw VelmoraError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        try {
            templates.append(parse(file.readAll()));
        } catch (const VelmoraError& error) {
            // The first file that fails to parse stops the whole read, and its name is prefixed to
            // the message.
            throw VelmoraError(QStringLiteral("%1: %2").arg(file.fileName(), error.message()));
        }
    }
    return templates;
}

void writeDatabase(const QString& path, const QList<WorkDocument::Template>& templates)
{
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    // SQLite requires the handle to be closed even when the open fails, so the handle is owned
    // before the result is checked.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> connection(raw, &sqlite3_close);
    const auto check = [raw](int result) {
        // SQLITE_DONE is accepted because it is the success result of sqlite3_step.
        if (result != SQLITE_OK && result != SQLITE_DONE)
            throw VelmoraError(QString::fromUtf8(sqlite3_errmsg(raw)));
    };
    check(opened);
    // The table is created and the transaction opened in one exec, so every insert lands in a
    // single commit.
    check(sqlite3_exec(raw, "create table bzr (timu text, memo text, readme text, shiyong text); begin",
                       nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(raw, "insert into bzr (timu, memo, readme, shiyong) values (?1, ?2, ?3, ?4)", -1,
                             &insert, nullptr));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(insert, &sqlite3_finalize);
    for (const WorkDocument::Template& entry : templates) {
        int column = 0;
        const QString fit = TemplateFit::fitText(entry.fit);
        for (const QString* text : {&entry.title, &entry.body, &entry.readme, &fit}) {
            const QByteArray bytes = text->toUtf8();
            // column is pre-incremented from 0, so title, body, readme and fit bind to ?1 through
            // ?4. SQLITE_TRANSIENT makes SQLite copy the text, because bytes is destroyed after
            // each pass.
            check(sqlite3_bind_text(insert, ++column, bytes.constData(), static_cast<int>(bytes.size()),
                                    SQLITE_TRANSIENT));
        }
        check(sqlite3_step(insert));
        // The reset lets the statement be stepped again for the next template.
        check(sqlite3_reset(insert));
    }
    // If anything throws before this line, the connection closes with the transaction uncommitted,
    // and none of the rows are kept.
    check(sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr));
}

} // namespace TemplateSource
