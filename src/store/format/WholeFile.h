#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a file whole, the counterpart of AtomicFile's writing.
namespace WholeFile {

// Nothing, with the reason in the teacher's words (FileErrors), when the file cannot be opened or read.
std::optional<QByteArray> tryRead(const QString& path, QString* reason);
// Fails with FileErrors' "无法打开文件“<path>”：<reason>".
QByteArray read(const QString& path);

} // namespace WholeFile
