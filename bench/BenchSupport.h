#pragma once

#include <QByteArray>
#include <QStringList>

// A large class for the benchmarks: 1000 students with 300-character comments, a few students in
// every set, and full libraries (Duty 40) of 30-character sentences. Its comments repeat one cycle of
// characters, so they stress reading and writing; the class that a teacher has is the composed one.
namespace BenchSupport {

inline constexpr int kStudents = 1000;

QStringList largeRoster(int students = kStudents);
// The bytes of a record file holding the large class (or a class of `students`).
QByteArray largeClassRecord(int students = kStudents);
void writeFile(const QString& path, const QByteArray& bytes);
void writeLibraries(const QString& directory);

// A class as a teacher has it: the same roster and sets, every comment composed by the engine (fixed
// seed, the stage's default length) from the libraries Velmora ships for the stage a new class
// starts on, junior secondary.
QByteArray composedClassRecord(int students);
// Those shipped libraries, copied into `directory`.
void writeShippedLibraries(const QString& directory);

} // namespace BenchSupport
