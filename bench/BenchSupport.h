#pragma once

#include <QByteArray>
#include <QStringList>

// A large class for the benchmarks: 1000 students with 300-character comments, a few students in
// every set, and full libraries (Duty 40) of 30-character sentences.
namespace BenchSupport {

inline constexpr int kStudents = 1000;

QStringList largeRoster(int students = kStudents);
// The bytes of a record file holding the large class (or a class of `students`).
QByteArray largeClassRecord(int students = kStudents);
void writeFile(const QString& path, const QByteArray& bytes);
void writeLibraries(const QString& directory);

} // namespace BenchSupport
