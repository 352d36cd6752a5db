/*
 * Finds and opens the template database read-only and returns its templates as
 * WorkDocument::Template values. locate picks the file; the constructor locks a writable copy,
 * opens the connection and checks that the table is there; select runs one LIKE query per call.
 * Each failure becomes a VelmoraError through fail or failWithDatabaseMessage, and both of them
 * always throw.
 */
#include "docgen/TemplateDatabase.h"

#include "store/VelmoraError.h"
#include "store/folder/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <memory>

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The text is fetched before its byte count, the order SQLite asks for, so that the count
// describes that text. A NULL cell gives a null pointer and zero bytes, which makes an empty
// string.
QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
}

} // namespace

QString TemplateDatabase::locate(const QString& workingDir, const QString& programDir)
{
    // The working directory is tried first, so its copy wins when both folders hold one.
    for (const QString& dir : {workingDir, programDir}) {
        const QString path = QDir(dir).absoluteFilePath(kFileName);
        if (QFile::exists(path))
            return path;
    }
    throw VelmoraError(
        QStringLiteral("找不到文案模板库 %1：当前工作文件夹“%2”和程序文件夹“%3”中都没有它")
            .arg(kFileName, QDir::toNativeSeparators(workingDir), QDir::toNativeSeparators(programDir)));
}

TemplateDatabase::TemplateDatabase(const QString& path) : m_path(path)
{
    // The installed database is read-only and read by every account of a shared PC at once.
    if (QFileInfo(path).isWritable())
        lockForThisProcess();
    sqlite3* connection = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    // The handle is owned before the result is checked. SQLite usually returns a connection even
    // when opening fails, and failWithDatabaseMessage reads its error from m_connection.
    m_connection.reset(connection); // closed also when a failure below ends the construction
    if (opened != SQLITE_OK)
        failWithDatabaseMessage();
    // SQLite reads the file only when a statement is prepared: this tells a file that is not a
    // template database.
    sqlite3_stmt* check = nullptr;
    // A missing table or column makes the prepare fail with SQLITE_ERROR, which becomes the
    // no-templates message. The statement is only finalized, never stepped.
    if (sqlite3_prepare_v2(connection, "select timu, memo, readme from bzr", -1, &check, nullptr) !=
        SQLITE_OK)
        failWithDatabaseMessage();
    sqlite3_finalize(check);
}

void TemplateDatabase::lockForThisProcess()
{
    QString reason;
    switch (m_lock.tryLock(m_path, &reason)) {
    case ExclusiveFileLock::Result::Locked:
        break;
    case ExclusiveFileLock::Result::HeldElsewhere:
        throw VelmoraError(QStringLiteral("文案模板库“%1”正被另一个程序使用（也许是另一个正在运行的 "
                                          "Velmora），现在不能打开。请关闭那个程序后再生成文案")
                               .arg(QDir::toNativeSeparators(m_path)));
    case ExclusiveFileLock::Result::Failed:
        fail(FileErrors::reason(m_path, FileErrors::Access::Read, reason));
    }
}

void TemplateDatabase::Closer::operator()(sqlite3* connection) const
{
    sqlite3_close(connection);
}

void TemplateDatabase::fail(const QString& what) const
{
    throw VelmoraError(
        QStringLiteral("无法读取文案模板库“%1”（%2）").arg(QDir::toNativeSeparators(m_path), what));
}

void TemplateDatabase::failWithDatabaseMessage() const
{
    // SQLite words its errors in English: the teacher is told the cause in Chinese.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection.get()));
    // Masking with 0xFF keeps the primary result code, so an extended I/O code still lands in the
    // SQLITE_IOERR case. fail throws, so no case falls through.
    switch (sqlite3_errcode(m_connection.get()) & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        fail(QStringLiteral("文件不是文案模板库，或已经损坏"));
    case SQLITE_ERROR:
        fail(QStringLiteral("文件里没有 Velmora 的文案模板"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        fail(QStringLiteral("文件正被其他程序使用"));
    case SQLITE_IOERR:
        fail(FileErrors::reason(m_path, FileErrors::Access::Read, message, EIO));
    default:
        fail(FileErrors::reason(m_path, FileErrors::Access::Read, message));
    }
}

QList<WorkDocument::Template> TemplateDatabase::select(const QString& kind) const
{
    sqlite3_stmt* raw = nullptr;
    // The kind sits between two % signs, so readme only has to contain it. An empty kind gives %%
    // and matches every row whose readme is not NULL.
    if (sqlite3_prepare_v2(m_connection.get(), "select * from bzr where readme like '%' || ?1 || '%'", -1,
                           &raw, nullptr) != SQLITE_OK)
        failWithDatabaseMessage();
    const Statement statement(raw, &sqlite3_finalize);
    const QByteArray pattern = kind.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes when binding, so the binding does not depend on
    // pattern's lifetime.
    sqlite3_bind_text(raw, 1, pattern.constData(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);

    int title = -1;
    int body = -1;
    int readme = -1;
    int fit = -1; // a database made before templates were fitted to stages has no such column
    // Columns are found by name because select * follows the table's own column order.
    for (int column = 0; column < sqlite3_column_count(raw); ++column) {
        const QByteArrayView name(sqlite3_column_name(raw, column));
        if (name == "timu")
            title = column;
        else if (name == "memo")
            body = column;
        else if (name == "readme")
            readme = column;
        else if (name == "shiyong")
            fit = column;
    }

    QList<WorkDocument::Template> records;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        WorkDocument::Template record{
            columnText(raw, title), columnText(raw, body), columnText(raw, readme), {}};
        // Without a shiyong column the record keeps the default fit from the braces above. A value
        // that cannot be parsed ends the whole selection with the template's title in the message.
        if (fit >= 0) {
            try {
                record.fit = TemplateFit::parseFit(columnText(raw, fit));
            } catch (const VelmoraError& error) {
                fail(QStringLiteral("文案“%1”：%2").arg(record.title, error.message()));
            }
        }
        records.append(record);
    }
    // Any final code other than SQLITE_DONE is a read error, and it is reported instead of a
    // partial list.
    if (step != SQLITE_DONE)
        failWithDatabaseMessage();
    return records;
}
