#include "ui/main/OutputModule.h"

#include "VelmoraBuildInfo.h"
#include "store/VelmoraError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

// The module is a file of its own: beside the executable in a build or a portable folder, in the
// program's library folder when installed. Loaded once, it stays until the program ends.
OutputModule& OutputModule::instance()
{
    static OutputModule* module = nullptr;
    if (module)
        return *module;
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList failures;
    for (const QString& path : {program.filePath(QStringLiteral(VELMORA_OUTPUT_MODULE_FILE)),
                                QDir::cleanPath(program.filePath(QStringLiteral(
                                    VELMORA_MODULE_DIR_FROM_PROGRAM "/" VELMORA_OUTPUT_MODULE_FILE)))}) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        using Entry = OutputModule* (*)();
        if (const auto entry = reinterpret_cast<Entry>(library.resolve("velmoraOutputModule"))) {
            module = entry();
            return *module;
        }
        failures.append(library.errorString());
    }
    throw VelmoraError(
        QStringLiteral("无法打开输出和打印部分（%1）：Velmora 的安装不完整，请重新安装。\n%2")
            .arg(QStringLiteral(VELMORA_OUTPUT_MODULE_FILE),
                 failures.isEmpty() ? QStringLiteral("找不到这个文件。") : failures.join(u'\n')));
}
