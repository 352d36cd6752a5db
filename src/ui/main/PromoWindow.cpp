#include "ui/main/PromoWindow.h"

#include "ui/common/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

PromoWindow::PromoWindow(QWidget* parent) : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PromoWindow"));
    setWindowTitle(QStringLiteral("关于 Velmora"));
    setModal(false);
    resize(380, 200);
    auto* heading = new QLabel(QStringLiteral("Velmora 班主任评语"), this);
    heading->setFont(Fonts::font(Fonts::kHei, 22, true));
    heading->setStyleSheet(QStringLiteral("QLabel { color: navy; }"));
    auto* text = new QLabel(QStringLiteral("为每一位学生写好期末评语：名单、评语库、手工撰写与自动生成。\n"
                                           "所有资料都保存在程序所在的文件夹中。"),
                            this);
    text->setWordWrap(true);
    text->setFont(Fonts::font(Fonts::kSong, 14));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addStretch();
}
