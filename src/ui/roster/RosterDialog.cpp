#include "ui/roster/RosterDialog.h"

#include "ui/common/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

RosterDialog::RosterDialog(QWidget* parent) : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("学生名单操作"));
    setModal(false);
    resize(420, 200);
    auto* text = new QLabel(QStringLiteral("学生名单的录入、导入与删除功能即将提供。\n"
                                           "目前的名单取自程序目录中记录文件的 [md] 一节。"),
                            this);
    text->setFont(Fonts::font(Fonts::kSong, 15));
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
}
