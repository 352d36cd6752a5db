/*
 * Reads and writes a title outline as its box followed by its path through a QDataStream fixed at
 * the Qt 6.0 format; shipped reads the outline from the resources once on first use, and a failed
 * open or read gives an empty outline.
 */
#include "ui/main/TitleOutline.h"

#include <QDataStream>
#include <QFile>

namespace {

// A fixed stream version means the resource file is read in the same format the tool wrote it in.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

TitleOutline TitleOutline::read(QIODevice& device)
{
    QDataStream stream(&device);
    stream.setVersion(kStreamVersion);
    TitleOutline outline;
    stream >> outline.box >> outline.path;
    // Any stream error gives an empty outline instead of a half-read one.
    return stream.status() == QDataStream::Ok ? outline : TitleOutline();
}

void TitleOutline::write(QIODevice& device) const
{
    QDataStream stream(&device);
    stream.setVersion(kStreamVersion);
    stream << box << path;
}

const TitleOutline& TitleOutline::shipped()
{
    static const TitleOutline outline = [] {
        QFile file(QStringLiteral(":/velmora/velmora-title.outline"));
        return file.open(QIODevice::ReadOnly) ? read(file) : TitleOutline();
    }();
    return outline;
}
