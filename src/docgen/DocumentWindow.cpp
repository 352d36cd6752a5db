#include "docgen/DocumentWindow.h"

#include "store/RecordFile.h"
#include "ui/common/Fonts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

DocumentWindow::DocumentWindow(const RecordFile& recordFile, std::function<QString()> dateText,
                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint), m_dateText(std::move(dateText))
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("班主任工作文案随机生成"));
    setModal(false);
    resize(460, 380);
    setFont(Fonts::font(Fonts::kSong, 14));

    static const std::array<QString, kFieldCount> captions = {
        QStringLiteral("班主任名："), QStringLiteral("年级："),     QStringLiteral("班级："),
        QStringLiteral("班男生数："), QStringLiteral("班女生数："), QStringLiteral("班学生数："),
        QStringLiteral("校名："),     QStringLiteral("任教学科："),
    };
    auto* layout = new QFormLayout(this);
    const IniDocument document = recordFile.load();
    for (int i = 0; i < kFieldCount; ++i) {
        const QString key = QStringLiteral("edt%1").arg(i + 1);
        auto* field = new QLineEdit(document.value(RecordFile::kSetupSection, key), this);
        field->setObjectName(key);
        m_fields[static_cast<std::size_t>(i)] = field;
        layout->addRow(captions[static_cast<std::size_t>(i)], field);
    }
    auto* notice = new QLabel(QStringLiteral("文案生成功能即将提供；这里填写的内容会在退出时保存。"), this);
    notice->setWordWrap(true);
    layout->addRow(notice);
}

QStringList DocumentWindow::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* field : m_fields)
        texts.append(field->text());
    return texts;
}
