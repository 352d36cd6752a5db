#pragma once

#include <QString>

// Decides where Velmora's files are; every other part takes its folders from here.
//
// Portable: the executable's folder holds the record file, its shipped copy or a library, and can be
// written. Everything stays beside the executable, as it always has.
// Installed: otherwise (a system install, or a folder that cannot be written). The teacher's files
// live in the per-user data folder, filled on the first start from the copies installed with the
// program, which are found relative to the executable so that an unpacked package tree runs as is.
class DataLocation
{
public:
    // `userDataDir` is the per-user data folder to take when the program's folder is not portable.
    static DataLocation decide(const QString& programDir, const QString& userDataDir);
    // The same with the platform's per-user data folder for this application.
    static DataLocation forProgram(const QString& programDir);

    bool isPortable() const { return m_portable; }
    // The record file, the libraries, backup/ and the generated page.
    const QString& dataDir() const { return m_dataDir; }
    // The copies shipped with the program: the record file's first-start copy, the libraries, the
    // start and help pages and the template database.
    const QString& shippedDir() const { return m_shippedDir; }

    // Installed only: creates the data folder and copies in the record file and each library of
    // which the teacher has no copy yet. The record file arrives as dezod.ini, copied from the
    // shipped folder's dezod.ini where a read-only portable folder has one, else from dezod.dat;
    // the shipped files stay as they are. A file the teacher has is never touched. Throws one message
    // naming the folder and the reason when the folder or a file cannot be created; the files copied
    // before stay.
    void fillDataDir() const;

private:
    DataLocation(bool portable, QString dataDir, QString shippedDir);

    bool m_portable;
    QString m_dataDir;
    QString m_shippedDir;
};
