#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading a file whole, the counterpart of AtomicFile's writing.
namespace WholeFile {

// Nothing, with the system's reason, when the file cannot be opened or read.
std::optional<QByteArray> tryRead(const QString& path, QString* reason);
// Fails with "Cannot open file "<path>". <reason>".
QByteArray read(const QString& path);

} // namespace WholeFile
