#include "TemplateSource.h"

#include "store/VelmoraError.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <filesystem>

// Build step: make_template_database <output piyu.dat> <templates folder>. The database is built
// beside the output and then renamed over it, so a failed build leaves the previous one whole.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make_template_database <output> <templates folder>\n");
        return 2;
    }
    const QString output = arguments[1];
    const QString building = output + QStringLiteral(".building");
    try {
        const QList<WorkDocument::Template> templates = TemplateSource::readDirectory(arguments[2]);
        QFile::remove(building);
        TemplateSource::writeDatabase(building, templates);
        std::filesystem::rename(QFile::encodeName(building).toStdString(),
                                QFile::encodeName(output).toStdString());
    } catch (const VelmoraError& error) {
        std::fprintf(stderr, "make_template_database: %s\n", error.what());
        QFile::remove(building);
        return 1;
    } catch (const std::filesystem::filesystem_error& error) {
        std::fprintf(stderr, "make_template_database: %s\n", error.what());
        QFile::remove(building);
        return 1;
    }
    return 0;
}
