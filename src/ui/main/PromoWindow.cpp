/*
 * Builds a non-modal window that shows a heading, the build's version, a short description and the
 * absolute path of the data folder, stacked top to bottom in a vertical layout.
 */
#include "ui/main/PromoWindow.h"

#include "VelmoraBuildInfo.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

// Qt::Window makes it a top-level window of its own even when it has a parent, and the flags give
// it only a close button.
PromoWindow::PromoWindow(const QString& dataDir, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PromoWindow"));
    setWindowTitle(QStringLiteral("关于 Velmora"));
    // Non-modal, so the main window stays usable while this one is open.
    setModal(false);
    resize(480, 220);
    auto* heading = new QLabel(QStringLiteral("Velmora 班主任评语"), this);
    heading->setFont(Fonts::font(Fonts::kHei, 22, true));
    heading->setPalette(Palettes::textPalette(heading->palette(), QColor(0x00, 0x00, 0x80)));
    // The version label reads VELMORA_VERSION from the build info, so it always shows the version
    // this binary was built with.
    auto* version = new QLabel(QStringLiteral("版本 %1").arg(QStringLiteral(VELMORA_VERSION)), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setFont(Fonts::font(Fonts::kSong, 14));
    auto* text = new QLabel(QStringLiteral("为每一位学生写好期末评语：名单、评语库、手工撰写与自动生成。\n"
                                           "名单、评语和评语库都保存在这个文件夹中："),
                            this);
    text->setWordWrap(true);
    text->setFont(Fonts::font(Fonts::kSong, 14));
    // Selectable, so that a teacher can copy the path to find or move the files.
    auto* folder = new QLabel(QDir::toNativeSeparators(QDir(dataDir).absolutePath()), this);
    folder->setObjectName(QStringLiteral("dataFolderLabel"));
    folder->setWordWrap(true);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setFont(Fonts::font(Fonts::kSong, 14));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(version);
    layout->addWidget(text);
    layout->addWidget(folder);
    // The stretch keeps the labels packed at the top when the window is made larger than 480 by
    // 220.
    layout->addStretch();
}
