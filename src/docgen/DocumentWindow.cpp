#include "docgen/DocumentWindow.h"

#include "docgen/TemplateDatabase.h"
#include "platform/DesktopOpener.h"
#include "platform/PageView.h"
#include "store/RecordFile.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/GradientLabel.h"
#include "ui/common/UiGuard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DocumentWindow::DocumentWindow(const QString& shippedDir, const QString& dataDir,
                               const RecordFile& recordFile, std::function<QString()> dateText,
                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowCloseButtonHint), m_shippedDir(shippedDir), m_dataDir(dataDir),
      m_dateText(std::move(dateText))
{
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("班主任工作文案随机生成"));
    setModal(false);
    setFixedSize(707, 512);
    setFont(Fonts::font(Fonts::kSong, 14));

    m_pageView = new PageView(this);
    m_pageView->setObjectName(QStringLiteral("wb1"));
    m_pageView->setFixedSize(397, 453);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildFieldPanel(recordFile), 1);
    layout->addWidget(m_pageView, 0, Qt::AlignTop);

    // Without the database the fields are still filled (above), so their stored values survive
    // shut-down; every generation tries the database again.
    UiGuard::run(this, [this] { database(); });
    m_pageView->showFile(QDir(m_shippedDir).filePath(kStartPage));
}

DocumentWindow::~DocumentWindow() = default;

QWidget* DocumentWindow::buildFieldPanel(const RecordFile& recordFile)
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* heading = new GradientLabel(QStringLiteral("班主任工作文案"), QColor(0x51, 0x00, 0xA2),
                                      QColor(0xE0, 0x10, 0x10), panel);
    heading->setFont(Fonts::font(Fonts::kKai, 34, true));
    heading->setFixedHeight(52);
    auto* shadow = new QGraphicsDropShadowEffect(heading);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(3);
    heading->setGraphicsEffect(shadow);
    column->addWidget(heading);

    static const std::array<QString, kFieldCount> captions = {
        QStringLiteral("班主任名："), QStringLiteral("年级："),     QStringLiteral("班级："),
        QStringLiteral("班男生数："), QStringLiteral("班女生数："), QStringLiteral("班学生数："),
        QStringLiteral("校名："),     QStringLiteral("任教学科："),
    };
    auto* form = new QFormLayout;
    const IniDocument document = recordFile.load();
    for (int i = 0; i < kFieldCount; ++i) {
        const QString key = QStringLiteral("edt%1").arg(i + 1);
        auto* field = new QLineEdit(document.value(RecordFile::kSetupSection, key), panel);
        field->setObjectName(key);
        connect(field, &QLineEdit::editingFinished, this, &DocumentWindow::fieldsEdited);
        m_fields[static_cast<std::size_t>(i)] = field;
        form->addRow(captions[static_cast<std::size_t>(i)], field);
    }
    column->addLayout(form);

    m_kind = new QComboBox(panel);
    m_kind->setObjectName(QStringLiteral("cbb1"));
    m_kind->setEditable(true);
    m_kind->setInsertPolicy(QComboBox::NoInsert);
    // What the teacher typed is the kind: "班级工作" must stay a prefix, not become the first entry.
    m_kind->setCompleter(nullptr);
    for (const QString& kind : WorkDocument::kKinds)
        m_kind->addItem(kind);
    m_kind->setCurrentIndex(0);
    auto* generateButton = new QPushButton(QStringLiteral("随机文案生成"), panel);
    generateButton->setObjectName(QStringLiteral("xpbtn1"));
    connect(generateButton, &QPushButton::clicked, this, [this] { generate(); });
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kind, 1);
    kindRow->addWidget(generateButton);
    column->addSpacing(8);
    column->addLayout(kindRow);
    column->addStretch(1);

    auto* moreDocuments = new QLabel(QStringLiteral("<a href=\"help\">更多协助文案……</a>"), panel);
    moreDocuments->setObjectName(QStringLiteral("MLabel1"));
    moreDocuments->setCursor(Qt::PointingHandCursor);
    connect(moreDocuments, &QLabel::linkActivated, this, [this] { openHelpPage(); });
    column->addWidget(moreDocuments, 0, Qt::AlignRight);
    m_helpLocation = new QLabel(panel);
    m_helpLocation->setObjectName(QStringLiteral("lblHelpLocation"));
    m_helpLocation->setWordWrap(true);
    m_helpLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_helpLocation->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    m_helpLocation->hide();
    column->addWidget(m_helpLocation);
    return panel;
}

void DocumentWindow::openHelpPage()
{
    // A desktop without a browser fails out of sight, so the page's place is always shown.
    const QString page = QDir::toNativeSeparators(QDir(m_shippedDir).filePath(kHelpFile));
    m_helpLocation->setText(
        QStringLiteral("帮助页面在：%1\n浏览器没有打开它时，请用浏览器打开这个文件。").arg(page));
    m_helpLocation->show();
    if (!DesktopOpener::openFile(page)) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("没有找到可以打开帮助页面的浏览器。\n帮助页面在：%1").arg(page),
                         Dialogs::Icon::Information);
    }
}

QStringList DocumentWindow::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit* field : m_fields)
        texts.append(field->text());
    return texts;
}

TemplateDatabase& DocumentWindow::database()
{
    if (!m_database)
        m_database =
            std::make_unique<TemplateDatabase>(TemplateDatabase::locate(QDir::currentPath(), m_shippedDir));
    return *m_database;
}

void DocumentWindow::generate()
{
    UiGuard::run(this, [this] {
        const QString kind = m_kind->currentText();
        const WorkDocument::Template drawn = database().draw(kind);
        WorkDocument::PageContent content{{}, kind, drawn.title, drawn.body, m_dateText()};
        for (int i = 0; i < kFieldCount; ++i)
            content.fields[static_cast<std::size_t>(i)] = m_fields[static_cast<std::size_t>(i)]->text();
        const QString page = QDir(m_dataDir).filePath(kResultPage);
        WorkDocument::writePage(page, content);
        m_pageView->showFile(page);
    });
}
