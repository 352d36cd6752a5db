#include "ui/output/OutputDialog.h"

#include "store/RecordFile.h"
#include "ui/common/Fonts.h"

#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

OutputDialog::OutputDialog(const RecordFile& recordFile, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("输出评语"));
    setModal(false);
    resize(460, 180);

    m_signature = new QLineEdit(recordFile.read(RecordFile::kSetupSection, QStringLiteral("teacher")), this);
    m_signature->setObjectName(QStringLiteral("suiEdit1"));
    const QDate today = QDate::currentDate();
    m_date = new QLineEdit(
        QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()), this);
    m_date->setObjectName(QStringLiteral("suiEdit2"));
    auto* notice = new QLabel(QStringLiteral("选择学生、输出到文件与打印的功能即将提供。"), this);
    notice->setWordWrap(true);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("签名："), m_signature);
    layout->addRow(QStringLiteral("日期："), m_date);
    layout->addRow(notice);
    setFont(Fonts::font(Fonts::kSong, 14));
}

QString OutputDialog::signatureText() const
{
    return m_signature->text();
}

QString OutputDialog::dateText() const
{
    return m_date->text();
}
