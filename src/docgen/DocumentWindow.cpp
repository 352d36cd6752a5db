/*
 * A window for generating a class teacher's work document. Its field panel is filled from the
 * setup section of the record file, and a kind is picked in an editable combo box. Generating
 * draws a template of that kind from the lazily opened TemplateDatabase, writes the filled page
 * into the data folder and shows it in the PageView. The content shown is kept in m_shown, and
 * save and print both work from it through DocumentExport. That is why both buttons stay disabled
 * until the first generation succeeds. The save folder and filter are remembered between saves for
 * as long as the window lives.
 */
#include "docgen/DocumentWindow.h"

#include "docgen/DocumentExport.h"
#include "docgen/TemplateDatabase.h"
#include "output/CommentDocument.h"
#include "platform/DesktopOpener.h"
#include "platform/PageView.h"
#include "store/folder/AtomicFile.h"
#include "store/record/RecordFile.h"
#include "ui/common/Dialogs.h"
#include "ui/common/Fonts.h"
#include "ui/common/GradientLabel.h"
#include "ui/common/Palettes.h"
#include "ui/common/UiGuard.h"
#include "ui/common/WindowPlacement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The document's face on paper and in a saved file: the page's own face, measured in points.
QFont documentFont()
{
    // Saving and printing both take this face, so the file and the paper look alike.
    return Fonts::documentFont(Fonts::kSong, 12);
}

} // namespace

DocumentWindow::DocumentWindow(const QString& shippedDir, const QString& dataDir,
                               const RecordFile& recordFile, std::function<QString()> dateText,
                               QWidget* parent)
    : DocumentFieldsWindow(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_shippedDir(shippedDir), m_dataDir(dataDir), m_dateText(std::move(dateText)),
      m_saveFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      m_saveFilter(DocumentExport::filters().constFirst())
{
    // The Documents location may be missing, so the dialog falls back to the home folder, which
    // exists.
    if (!QDir(m_saveFolder).exists())
        m_saveFolder = QDir::homePath();
    setObjectName(QStringLiteral("TForm7"));
    setWindowTitle(QStringLiteral("班主任工作文案随机生成"));
    setModal(false);
    setFont(Fonts::font(Fonts::kSong, 14));

    m_pageView = new PageView(this);
    m_pageView->setObjectName(QStringLiteral("wb1"));
    m_pageView->setMinimumSize(240, 240);
    auto* content = new QWidget(this);
    auto* layout = new QHBoxLayout(content);
    // The fields and the page share the width as they always did; the page takes the height.
    layout->addWidget(buildFieldPanel(recordFile), 286);
    // buildFieldPanel, called just above, creates m_printButton, so it must run before setTabOrder
    // uses that button.
    layout->addWidget(m_pageView, 397);
    // Tab goes through the fields and their buttons before the page, as the screen shows them.
    setTabOrder(m_printButton, m_pageView);
    // On a short screen the window scrolls rather than cutting the fields off.
    WindowPlacement::scrollWhenShort(this, content);
    resize(707, 512);

    // Without the database the fields are still filled (above), so their stored values survive
    // shut-down; every generation tries the database again.
    UiGuard::run(this, [this] { database(); });
    // The shipped start page stays on view until the first generation replaces it.
    m_pageView->showFile(QDir(m_shippedDir).filePath(kStartPage));
}

// Defaulted here, where TemplateDatabase.h is included, so the unique_ptr member can destroy it.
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

    auto* form = new QFormLayout;
    const IniDocument document = recordFile.load();
    for (int i = 0; i < kFieldCount; ++i) {
        // Field i reads and names the record key "edt" plus i+1; for example, i = 0 gives "edt1".
        const QString key = QStringLiteral("edt%1").arg(i + 1);
        auto* field = new QLineEdit(document.value(RecordFile::kSetupSection, key), panel);
        field->setObjectName(key);
        connect(field, &QLineEdit::editingFinished, this, &DocumentWindow::fieldsEdited);
        m_fields[static_cast<std::size_t>(i)] = field;
        // Each caption takes a full-width colon.
        form->addRow(WorkDocument::kFieldCaptions[static_cast<std::size_t>(i)] + u'：', field);
    }
    column->addLayout(form);

    m_kind = new QComboBox(panel);
    m_kind->setObjectName(QStringLiteral("cbb1"));
    m_kind->setEditable(true);
    // NoInsert keeps typed kinds out of the list, so the list always holds only
    // WorkDocument::kKinds.
    m_kind->setInsertPolicy(QComboBox::NoInsert);
    // What the teacher typed is the kind: "班级工作" must stay a prefix, not become the first entry.
    m_kind->setCompleter(nullptr);
    for (const QString& kind : WorkDocument::kKinds)
        m_kind->addItem(kind);
    m_kind->setCurrentIndex(0);
    auto* generateButton = new QPushButton(QStringLiteral("随机文案生成(&G)"), panel);
    generateButton->setObjectName(QStringLiteral("xpbtn1"));
    connect(generateButton, &QPushButton::clicked, this, [this] { generate(); });
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_kind, 1);
    kindRow->addWidget(generateButton);
    column->addSpacing(8);
    column->addLayout(kindRow);

    // Saving and printing take the shown document, so they wait for the first one.
    m_saveButton = new QPushButton(QStringLiteral("保存文档(&S)"), panel);
    m_saveButton->setObjectName(QStringLiteral("xpbtn2"));
    m_printButton = new QPushButton(QStringLiteral("打印(&P)"), panel);
    m_printButton->setObjectName(QStringLiteral("xpbtn3"));
    auto* takeOutRow = new QHBoxLayout;
    for (QPushButton* button : {m_saveButton, m_printButton}) {
        // Both buttons start disabled because save and print dereference m_shown, which generate()
        // sets only together with enabling them.
        button->setEnabled(false);
        takeOutRow->addWidget(button);
    }
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveDocument(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printDocument(); });
    column->addLayout(takeOutRow);
    column->addStretch(1);

    // The href is never read: activating the link always opens the help file.
    auto* moreDocuments = new QLabel(QStringLiteral("<a href=\"help\">更多协助文案……</a>"), panel);
    moreDocuments->setObjectName(QStringLiteral("MLabel1"));
    moreDocuments->setCursor(Qt::PointingHandCursor);
    connect(moreDocuments, &QLabel::linkActivated, this, [this] { openHelpPage(); });
    column->addWidget(moreDocuments, 0, Qt::AlignRight);
    m_helpLocation = new QLabel(panel);
    m_helpLocation->setObjectName(QStringLiteral("lblHelpLocation"));
    m_helpLocation->setWordWrap(true);
    m_helpLocation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_helpLocation->setPalette(Palettes::textPalette(m_helpLocation->palette(), QColor(0x80, 0x80, 0x80)));
    // The label stays hidden until the help link is first used, and then it keeps showing the
    // path.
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
    // A failed open adds a message box on top of the label, which is already showing the path.
    if (!DesktopOpener::openFile(page)) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("没有找到可以打开帮助页面的浏览器。\n帮助页面在：%1").arg(page),
                         Dialogs::Icon::Information);
    }
}

QStringList DocumentWindow::fieldTexts() const
{
    const WorkDocument::Fields texts = fields();
    return QStringList(texts.begin(), texts.end());
}

WorkDocument::Fields DocumentWindow::fields() const
{
    WorkDocument::Fields texts;
    // This relies on m_fields holding one line edit per entry of Fields, as filled by
    // buildFieldPanel.
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_fields[i]->text();
    return texts;
}

TemplateDatabase& DocumentWindow::database()
{
    // Built on first use. If the constructor throws, m_database stays empty, and the next call
    // tries again.
    if (!m_database)
        m_database =
            std::make_unique<TemplateDatabase>(TemplateDatabase::locate(QDir::currentPath(), m_shippedDir));
    return *m_database;
}

void DocumentWindow::generate()
{
    // An exception anywhere in here skips the steps that update m_shown and the buttons, so they
    // keep describing the last page shown.
    UiGuard::run(this, [this] {
        const QString kind = m_kind->currentText();
        WorkDocument::PageContent content{fields(), kind, {}, {}, m_dateText()};
        // The school stage comes from the grade field, and the term from the document's date
        // against today; the last shown template goes in too.
        const WorkDocument::DrawRequest request{
            kind, TemplateFit::stageOfGrade(content.fields[WorkDocument::kGradeField]),
            TemplateFit::termOfDocument(content.date, QDate::currentDate()), m_shownTemplate};
        // A new, securely seeded generator is made for each generation.
        QRandomGenerator generator = QRandomGenerator::securelySeeded();
        const WorkDocument::Template drawn = WorkDocument::draw(database().select(kind), request, generator);
        content.title = drawn.title;
        content.body = drawn.body;

        // Declining the question returns before any page is written, so the shown page stays as it
        // was.
        const QStringList empty = WorkDocument::emptyFieldsUsed(drawn.body, content.fields);
        if (!empty.isEmpty() &&
            !Dialogs::question(this, QCoreApplication::applicationName(),
                               QStringLiteral("以下栏目为空：%1，仍然生成吗？").arg(empty.join(u'、'))))
            return;
        const QString page = QDir(m_dataDir).filePath(kResultPage);
        WorkDocument::writePage(page, content);
        m_pageView->showFile(page);
        // The state is updated only after the page has been written and shown, so a failed write
        // leaves the previous document in place for saving and printing.
        m_shownTemplate = drawn;
        m_shown = content;
        m_saveButton->setEnabled(true);
        m_printButton->setEnabled(true);
    });
}

void DocumentWindow::saveDocument()
{
    // The dialog receives the filter by pointer and writes back the one the teacher chose.
    QString filter = m_saveFilter;
    const std::optional<QString> chosen =
        Dialogs::getSaveFileName(this, QStringLiteral("保存文档"),
                                 QDir(m_saveFolder).filePath(DocumentExport::fileNameOf(m_shown->kind)),
                                 DocumentExport::filters(), &filter);
    // A cancelled dialog changes neither the remembered filter nor the folder.
    if (!chosen)
        return;
    // The filter and folder are remembered even when the save then fails, so the next dialog opens
    // where this one ended.
    m_saveFilter = filter;
    // resolve may add a suffix, so the folder comes from target.path rather than from the name
    // that was typed.
    const DocumentExport::Target target = DocumentExport::resolve(*chosen, filter);
    m_saveFolder = QFileInfo(target.path).absolutePath();
    const bool saved = UiGuard::run(this, [&] {
        AtomicFile::save(target.path, DocumentExport::encode(target.format, *m_shown, documentFont()));
    });
    // The confirmation appears only when UiGuard::run reports that the save finished without
    // error.
    if (saved)
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("文案已保存到文件：\n%1").arg(QDir::toNativeSeparators(target.path)),
                         Dialogs::Icon::Information);
}

void DocumentWindow::printDocument()
{
    // The document is built anew from m_shown for each print, in the same face as a saved file.
    const std::unique_ptr<QTextDocument> document = DocumentExport::build(*m_shown, documentFont());
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocumentExport::fileNameOf(m_shown->kind));
    printer.setPageLayout(CommentDocument::pageLayout());
    // The callback captures the document by reference, so it must not be called after this
    // function returns.
    Dialogs::printPreview(this, printer, [this, &document](QPrinter* target) {
        UiGuard::run(this, [&] { CommentDocument::print(*document, *target); });
    });
}
