#pragma once

#include <QStringList>

#include <optional>

// The few questions a terminal may ask Velmora: --version and --help are answered on standard output
// and end the process before any window opens. Every other argument is left to Qt.
namespace CommandLine {

// The exit status when the arguments were such a question, after printing the answer; nothing otherwise.
std::optional<int> answer(const QStringList& arguments);

} // namespace CommandLine
