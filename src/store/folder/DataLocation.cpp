/*
 * Chooses where the program's files live and, in the installed layout, fills the per-user folder.
 * decide probes the program folder with holdsVelmoraFiles and FolderAccess and builds the object
 * through the private constructor. fillDataDir then copies the record file and each stage's
 * library files through copyUnlessPresent, which writes with AtomicFile::save. Any VelmoraError
 * raised on the way is rewrapped into one message about the data folder.
 */
#include "store/folder/DataLocation.h"

#include "store/library/BandAlternates.h"

#include "VelmoraBuildInfo.h"
#include "platform/FolderAccess.h"
#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/folder/FileErrors.h"
#include "store/format/WholeFile.h"
#include "store/library/Category.h"
#include "store/record/RecordFile.h"
#include "store/record/SchoolStage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace {

bool holdsVelmoraFiles(const QDir& dir)
{
    // Either record file is enough on its own: the teacher's dezod.ini or the shipped copy.
    if (dir.exists(RecordFile::kFileName) || dir.exists(RecordFile::kShippedFileName))
        return true;
    for (const Category category : kAllCategories) {
        if (dir.exists(categoryInfo(category).fileName))
            return true;
    }
    return false;
}

// An existing target is kept even when the source differs, and a missing source is passed over
// without error; only a failed save throws, as a VelmoraError that fillDataDir rewraps.
void copyUnlessPresent(const QDir& from, const QString& name, const QDir& to, const QString& asName)
{
    const QString target = to.filePath(asName);
    if (QFileInfo::exists(target))
        return;
    const QString source = from.filePath(name);
    if (!QFileInfo::exists(source))
        return;
    AtomicFile::save(target, WholeFile::read(source));
}

} // namespace

DataLocation::DataLocation(bool portable, QString dataDir, QString shippedDir)
    : m_portable(portable), m_dataDir(std::move(dataDir)), m_shippedDir(std::move(shippedDir))
{
}

DataLocation DataLocation::decide(const QString& programDir, const QString& userDataDir)
{
    const QDir program(programDir);
    const bool holdsFiles = holdsVelmoraFiles(program);
    // Both conditions are needed for portable. A writable folder without any of the files goes to
    // the installed layout. So does a folder that has the files but cannot take new ones, and its
    // shipped copies are then read from the program folder itself.
    if (holdsFiles && FolderAccess::canCreateFilesIn(programDir))
        return DataLocation(true, programDir, programDir);
    // A read-only folder holding the shipped copies is where they are shipped; otherwise they are
    // where the install put them.
    const QString shippedDir =
        holdsFiles ? programDir
                   : QDir::cleanPath(program.filePath(QStringLiteral(VELMORA_SHIPPED_DIR_FROM_PROGRAM)));
    return DataLocation(false, userDataDir, shippedDir);
}

DataLocation DataLocation::forProgram(const QString& programDir)
{
    return decide(programDir, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void DataLocation::fillDataDir() const
{
    // Portable data already sits in the program folder, so there is nothing to create or copy.
    if (m_portable)
        return;
    const auto fail = [this](const QString& reason) {
        throw VelmoraError(
            QStringLiteral("无法建立 Velmora 的数据文件夹“%1”：%2\n\nVelmora 把名单和评语保存在这个"
                           "文件夹里，没有它就无法工作。请检查主文件夹能否写入、磁盘是否已满，然后再启动 "
                           "Velmora。")
                .arg(QDir::toNativeSeparators(m_dataDir), reason));
    };
    if (!QDir().mkpath(m_dataDir)) {
        // errno is taken at once, before any later call can overwrite it.
        const int error = errno;
        fail(FileErrors::reasonOf(error));
    }
    const QDir shipped(m_shippedDir);
    const QDir data(m_dataDir);
    // A class kept in a folder that became read-only comes along instead of the sample class.
    const QString& record =
        shipped.exists(RecordFile::kFileName) ? RecordFile::kFileName : RecordFile::kShippedFileName;
    try {
        copyUnlessPresent(shipped, record, data, RecordFile::kFileName);
        // Every stage's libraries, each set in its own folder; a stage folder the teacher has edited
        // stays theirs.
        for (const SchoolStage stage : kAllSchoolStages) {
            const QDir from(CompositionSettings::libraryDirectory(m_shippedDir, stage));
            const QDir to(CompositionSettings::libraryDirectory(m_dataDir, stage));
            // A stage with no shipped folder, or whose data folder cannot be made, is passed over
            // without a message.
            if (!from.exists() || !QDir().mkpath(to.path()))
                continue;
            for (const Category category : kAllCategories) {
                const QString& name = categoryInfo(category).fileName;
                copyUnlessPresent(from, name, to, name);
            }
            if (from.exists(BandAlternates::kFileName))
                copyUnlessPresent(from, BandAlternates::kFileName, to, BandAlternates::kFileName);
        }
    } catch (const VelmoraError& error) {
        // The inner message becomes the reason inside the folder-level one; copies made before the
        // failure stay.
        fail(error.message());
    }
}
