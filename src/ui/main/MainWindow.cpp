#include "ui/main/MainWindow.h"

#include "docgen/DocumentWindow.h"
#include "engine/Composer.h"
#include "engine/LibraryCheck.h"
#include "platform/TextEditorLauncher.h"
#include "store/AtomicFile.h"
#include "store/Comment.h"
#include "store/NameList.h"
#include "store/RecordBackup.h"
#include "ui/common/Dialogs.h"
#include "ui/common/DrawnIcon.h"
#include "ui/common/Fonts.h"
#include "ui/common/SelectionKeepingList.h"
#include "ui/common/UiGuard.h"
#include "ui/main/PromoWindow.h"
#include "ui/output/OutputDialog.h"
#include "ui/roster/RosterDialog.h"
#include "ui/wizard/GenerationWizard.h"
#include "ui/wizard/StudentSetDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaleGrey(0xFA, 0xFA, 0xFA);

// The picture panel: Velmora's own emblem, drawn rather than shipped as an image.
class PicturePanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(0x1E, 0x5A, 0xA8));
        gradient.setColorAt(1, QColor(0x7A, 0x2E, 0xB8));
        painter.setBrush(gradient);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 10, 10);
        painter.setPen(Qt::white);
        painter.setFont(Fonts::font(Fonts::kHei, 28, true));
        painter.drawText(QRect(0, 18, width(), 44), Qt::AlignCenter, QStringLiteral("Velmora"));
        painter.setFont(Fonts::font(Fonts::kKai, 20));
        painter.drawText(QRect(0, 66, width(), 30), Qt::AlignCenter, QStringLiteral("班主任评语"));
        painter.setFont(Fonts::font(Fonts::kSong, 12));
        painter.drawText(QRect(0, 98, width(), 20), Qt::AlignCenter, QStringLiteral("一生一评 · 用心书写"));
    }
};

// A mode button: the platform's button with its picture and caption at the left, as in a menu.
class ModeButton : public QPushButton
{
public:
    ModeButton(DrawnIcon::Picture picture, const QString& caption, QWidget* parent)
        : QPushButton(DrawnIcon::icon(picture), caption, parent)
    {
        QPalette navyText = palette();
        navyText.setColor(QPalette::ButtonText, kNavy);
        setPalette(navyText);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        constexpr int kIndent = 10;
        constexpr int kGap = 4;
        const QRect iconRect(kIndent, (height() - iconSize().height()) / 2, iconSize().width(),
                             iconSize().height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QRect textRect = rect().adjusted(iconRect.right() + 1 + kGap, 0, 0, 0);
        painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, option.palette, isEnabled(), text(),
                             QPalette::ButtonText);
    }
};

// A palette with the given text colour on the given background, for lists and the editor.
QPalette textPalette(const QPalette& base, const QColor& text, const QColor& background = QColor())
{
    QPalette palette = base;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
    }
    return palette;
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Characters of the comment after the name prefix, as a teacher counts them: line breaks do not
// count, a character outside the basic plane counts once.
int commentCharacterCount(const QString& text, const QString& student)
{
    const QStringView body = Comment::body(student, text);
    int count = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == u'\n' || body[i] == u'\r' || body[i].isLowSurrogate())
            continue;
        ++count;
    }
    return count;
}

} // namespace

MainWindow::MainWindow(const QString& dataDir, const QString& shippedDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dataDir(dataDir), m_shippedDir(shippedDir), m_recordFile(RecordFile::inDirectory(dataDir)),
      m_libraries(dataDir)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Velmora V2020 01.01"));
    setFixedSize(824, 563);
    buildLayout();

    // Manual mode on the first tab; the wizard starts on its first step when it is built.
    m_libraryTabs->setCurrentIndex(0);
    setManualMode(true);

    m_studentList->clear();
    RecordFile::adoptShippedCopy(m_dataDir);
    // This copy holds the single-instance lock: no other writer can own these temporary copies.
    AtomicFile::removeLeftovers(m_recordFile.path());
    for (const Category category : kAllCategories)
        AtomicFile::removeLeftovers(m_libraries.filePath(category));
    m_recordProblemAtStart = m_recordFile.problem();
    if (!m_recordProblemAtStart.isEmpty()) {
        UiGuard::showError(
            this, QStringLiteral("记录文件“%1”无法使用：%2。\n在修复或移走这个文件之前，班级显示为空，"
                                 "Velmora 也不会写入这个文件")
                      .arg(QDir::toNativeSeparators(m_recordFile.path()), m_recordProblemAtStart));
    }
    loadRoster();
    loadLibraries();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            reconcileLibrariesWithDisk();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildLayout()
{
    auto* picture = new PicturePanel(this);
    picture->setObjectName(QStringLiteral("pnl2"));
    picture->setGeometry(16, 8, 201, 129);

    QWidget* modeColumn = buildModeColumn();
    modeColumn->setGeometry(16, 137, 201, 416);

    auto* workArea = new QFrame(this);
    workArea->setObjectName(QStringLiteral("Panel1"));
    workArea->setGeometry(217, 8, 593, 545);
    workArea->setFrameShape(QFrame::StyledPanel);
    m_workArea = workArea;

    QWidget* tabs = buildLibraryTabs();
    tabs->setParent(workArea);
    tabs->setGeometry(12, 10, 568, 255);

    m_studentList = new SelectionKeepingList(workArea);
    m_studentList->setObjectName(QStringLiteral("suiListBox2"));
    m_studentList->setGeometry(16, 276, 145, 257);
    m_studentList->setUniformItemSizes(true);
    m_studentList->setFont(Fonts::font(Fonts::kSong, 16));
    m_studentList->setPalette(textPalette(m_studentList->palette(), kNavy, kPaleGrey));
    connect(m_studentList, &QListWidget::itemSelectionChanged, this,
            [this] { UiGuard::run(this, [this] { displayComment(); }); });

    auto* editorFrame = new QFrame(workArea);
    editorFrame->setGeometry(168, 276, 409, 257);
    editorFrame->setFrameShape(QFrame::StyledPanel);
    editorFrame->setPalette(textPalette(editorFrame->palette(), kNavy, kPaleGrey));
    editorFrame->setAutoFillBackground(true);

    m_commentEditor = new QPlainTextEdit(editorFrame);
    m_commentEditor->setObjectName(QStringLiteral("suiMemo1"));
    m_commentEditor->setGeometry(16, 16, 385, 225);
    m_commentEditor->setFrameShape(QFrame::NoFrame);
    m_commentEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_commentEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_commentEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_commentEditor->setFont(Fonts::font(Fonts::kKai, 17));
    m_commentEditor->setPalette(textPalette(m_commentEditor->palette(), kNavy, kPaleGrey));
    m_commentEditor->setPlaceholderText(QStringLiteral("请先在左侧选择学生"));
    // A typed tab would go out in every export; as in the other boxes, Tab moves on. Pasted tabs stay.
    m_commentEditor->setTabChangesFocus(true);
    connect(m_commentEditor, &QPlainTextEdit::textChanged, this, &MainWindow::onEditorChanged);

    m_characterCount = new QLabel(editorFrame);
    m_characterCount->setObjectName(QStringLiteral("lblCharacterCount"));
    m_characterCount->setGeometry(16, 240, 385, 16);
    m_characterCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_characterCount->setFont(Fonts::font(Fonts::kSong, 12));
    m_characterCount->setPalette(textPalette(m_characterCount->palette(), QColor(0x80, 0x80, 0x80)));
    displayComment();
}

QWidget* MainWindow::buildModeColumn()
{
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("pnl1"));
    column->setFrameShape(QFrame::StyledPanel);

    struct Mode
    {
        const char* name;
        QString caption;
        DrawnIcon::Picture picture;
        int top;
    };
    const Mode modes[] = {
        {"btn1", QStringLiteral("常规评语模式"), DrawnIcon::Picture::Page, 16},
        {"btn2", QStringLiteral("自动生成模式"), DrawnIcon::Picture::Play, 73},
        {"btn3", QStringLiteral("学生名单管理"), DrawnIcon::Picture::List, 130},
        {"btn4", QStringLiteral("输出学生评语"), DrawnIcon::Picture::Save, 188},
        {"btn5", QStringLiteral("自动文案生成"), DrawnIcon::Picture::Document, 245},
        {"btn6", QStringLiteral("更多精彩软件"), DrawnIcon::Picture::Info, 302},
    };
    for (const Mode& mode : modes) {
        auto* button = new ModeButton(mode.picture, mode.caption, column);
        button->setObjectName(QString::fromLatin1(mode.name));
        button->setGeometry(24, mode.top, 153, 38);
        button->setFont(Fonts::font(Fonts::kHei, 16));
        button->setIconSize(QSize(20, 20));
    }
    auto button = [column](const char* name) {
        return column->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    connect(button("btn1"), &QPushButton::clicked, this, [this] { setManualMode(true); });
    connect(button("btn2"), &QPushButton::clicked, this, [this] { setManualMode(false); });
    auto showWindow = [](QWidget* window) {
        window->show();
        window->raise();
        window->activateWindow();
    };
    connect(button("btn3"), &QPushButton::clicked, this, [this, showWindow] { showWindow(rosterDialog()); });
    connect(button("btn4"), &QPushButton::clicked, this, [this, showWindow] { showWindow(outputDialog()); });
    connect(button("btn5"), &QPushButton::clicked, this,
            [this, showWindow] { showWindow(documentWindow()); });
    connect(button("btn6"), &QPushButton::clicked, this, [this, showWindow] { showWindow(promoWindow()); });

    // Offered once a generation of this session has a backup to go back to.
    m_undoGenerationButton = new ModeButton(DrawnIcon::Picture::Back, QStringLiteral("撤销上次生成"), column);
    m_undoGenerationButton->setObjectName(QStringLiteral("btnUndoGeneration"));
    m_undoGenerationButton->setGeometry(24, 359, 153, 38);
    m_undoGenerationButton->setFont(Fonts::font(Fonts::kHei, 16));
    QPalette darkRedText = m_undoGenerationButton->palette();
    darkRedText.setColor(QPalette::ButtonText, QColor(0xA0, 0x00, 0x00));
    m_undoGenerationButton->setPalette(darkRedText);
    m_undoGenerationButton->setIconSize(QSize(20, 20));
    m_undoGenerationButton->hide();
    connect(m_undoGenerationButton, &QPushButton::clicked, this, [this] { undoLastGeneration(); });
    return column;
}

QWidget* MainWindow::buildLibraryTabs()
{
    m_libraryTabs = new QTabWidget(this);
    m_libraryTabs->setObjectName(QStringLiteral("PageControl1"));
    m_libraryTabs->tabBar()->setFont(Fonts::font(Fonts::kHei, 15));
    m_libraryTabs->tabBar()->setExpanding(false);
    m_libraryTabs->tabBar()->setPalette(textPalette(m_libraryTabs->tabBar()->palette(), kNavy));

    m_libraryMenu = new QMenu(this);
    m_libraryMenu->setObjectName(QStringLiteral("pm2"));
    auto addAction = [this](const char* name, const QString& caption) {
        QAction* action = m_libraryMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(addAction("N1", QStringLiteral("选定该评语")), &QAction::triggered, this,
            [this] { insertSentence(m_menuCategory); });
    connect(addAction("N2", QStringLiteral("修改该评语")), &QAction::triggered, this,
            [this] { rewordSentence(m_menuCategory); });
    m_libraryMenu->addSeparator()->setObjectName(QStringLiteral("N3"));
    connect(addAction("N4", QStringLiteral("记事本打开该项评语")), &QAction::triggered, this,
            [this] { openLibraryFile(); });

    for (const Category category : kAllCategories) {
        auto* list = new SelectionKeepingList;
        list->setObjectName(QStringLiteral("libraryList%1").arg(indexOf(category)));
        list->setFont(Fonts::font(Fonts::kSong, 15));
        list->setPalette(textPalette(list->palette(), QColor(0x72, 0x00, 0xE3)));
        list->setCursor(Qt::PointingHandCursor);
        // One-line rows: the list need not lay out every sentence to know its height.
        list->setUniformItemSizes(true);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->setToolTipDuration(5000);
        connect(list, &QListWidget::currentRowChanged, this,
                [this, category](int row) { onLibrarySentenceSelected(category, row); });
        // Clicking the selected sentence again brings its tip back after another list replaced it.
        connect(list, &QListWidget::itemClicked, this, [this, category, list](QListWidgetItem* item) {
            onLibrarySentenceSelected(category, list->row(item));
        });
        // A double-click anywhere in the list, its empty area included, inserts the selected sentence.
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::customContextMenuRequested, this,
                [this, category, list](const QPoint& pos) {
                    m_menuCategory = category;
                    m_libraryMenu->popup(list->viewport()->mapToGlobal(pos));
                });
        m_libraryLists[static_cast<std::size_t>(indexOf(category))] = list;
        m_libraryTabs->addTab(list, categoryInfo(category).tabCaption);
    }
    return m_libraryTabs;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (const Category category : kAllCategories) {
            if (watched == m_libraryLists[static_cast<std::size_t>(indexOf(category))]->viewport())
                insertSentence(category);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::loadRoster()
{
    const QString stored = m_recordFile.read(RecordFile::kRosterSection, RecordFile::kRosterKey);
    const QStringList names = NameList::split(stored);
    m_studentList->addItems(names);
    if (const qsizetype total = NameList::count(stored); total > names.size()) {
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("名单共有 %1 个姓名，只能显示前 %2 个；其余 %3 个学生没有显示，"
                                        "他们的评语仍保存在记录文件中。")
                             .arg(total)
                             .arg(names.size())
                             .arg(total - names.size()),
                         Dialogs::Icon::Information);
    }
    // With a single entry (one student, or the empty entry of an empty roster) nothing is selected.
    if (m_studentList->count() > 1)
        selectStudent(0);
}

void MainWindow::loadLibraries()
{
    const QStringList errors = m_libraries.loadAll();
    for (const Category category : kAllCategories)
        refreshLibraryList(category);
    for (const QString& error : errors)
        UiGuard::showError(this, error);
    for (const Category category : kAllCategories)
        reportUnwritableLibrary(category);
    if (const QString shortfall = LibraryCheck::shortfall(m_libraries); !shortfall.isEmpty())
        UiGuard::showError(this, shortfall);
    if (const QStringList moved = LibraryCheck::movedSinceLastCheck(
            m_libraries, RecordFile(QDir(m_dataDir).filePath(LibraryCheck::kNoteFileName)));
        !moved.isEmpty()) {
        Dialogs::message(
            this, QCoreApplication::applicationName(),
            QStringLiteral("评语库“%1”自上次启动以来有句子被删去或插入，其后的句子都移进了另一类学生的"
                           "评语（例如表扬的话会给了需要鼓励的学生）。\n\n要换掉不喜欢的句子，请在 Velmora "
                           "里右键点它，选“修改该评语”改写；新的句子请加在文件末尾。")
                .arg(moved.join(QStringLiteral("”、“"))),
            Dialogs::Icon::Information);
    }
}

void MainWindow::reportUnwritableLibrary(Category category)
{
    const QString& reason = m_libraries.unwritableReason(category);
    if (reason.isEmpty())
        return;
    Dialogs::message(
        this, QCoreApplication::applicationName(),
        QStringLiteral("评语库文件“%1”%2。\n\nVelmora 尽量显示其中的评语，但不会写回这个文件，"
                       "以免损坏其中的内容；在这里改写的评语也不会保存。请用文本编辑器把它另存为 "
                       "UTF-8 或 GBK（ANSI）编码的文本。")
            .arg(QDir::toNativeSeparators(m_libraries.filePath(category)), reason),
        Dialogs::Icon::Information);
}

void MainWindow::refreshLibraryList(Category category)
{
    QListWidget* list = m_libraryLists[static_cast<std::size_t>(indexOf(category))];
    const int row = list->currentRow();
    const QSignalBlocker blocker(list);
    list->clear();
    list->addItems(m_libraries.sentences(category));
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

GenerationWizard* MainWindow::wizard()
{
    if (!m_wizard) {
        m_wizard = new GenerationWizard(m_workArea);
        m_wizard->setGeometry(m_libraryTabs->geometry());
        m_wizard->hide();
        m_wizard->goToStep(1);
        m_wizard->loadMemberLabels(m_recordFile);
        connect(m_wizard, &GenerationWizard::chooseStudentsRequested, this,
                [this](int set) { studentSetDialog()->openForSet(set, roster()); });
        connect(m_wizard, &GenerationWizard::compositionRequested, this, [this] { runComposition(); });
    }
    return m_wizard;
}

StudentSetDialog* MainWindow::studentSetDialog()
{
    if (!m_studentSetDialog)
        m_studentSetDialog = new StudentSetDialog(m_recordFile, wizard(), this);
    return m_studentSetDialog;
}

RosterDialog* MainWindow::rosterDialog()
{
    if (!m_rosterDialog)
        m_rosterDialog = new RosterDialog(m_recordFile, this);
    return m_rosterDialog;
}

OutputDialog* MainWindow::outputDialog()
{
    if (!m_outputDialog) {
        m_outputDialog = new OutputDialog(
            m_recordFile, [this] { return roster(); }, this);
        connect(m_outputDialog, &OutputDialog::signatureEdited, this, [this] { storeSetupNow(); });
    }
    return m_outputDialog;
}

PromoWindow* MainWindow::promoWindow()
{
    if (!m_promoWindow)
        m_promoWindow = new PromoWindow(m_dataDir, this);
    return m_promoWindow;
}

DocumentWindow* MainWindow::documentWindow()
{
    if (!m_documentWindow) {
        m_documentWindow = new DocumentWindow(
            m_shippedDir, m_dataDir, m_recordFile, [this] { return outputDialog()->dateText(); }, this);
        connect(m_documentWindow, &DocumentWindow::fieldsEdited, this, [this] { storeSetupNow(); });
    }
    return m_documentWindow;
}

// Stored as the teacher leaves a box, so a crash or a kill loses none of it.
void MainWindow::storeSetupNow()
{
    UiGuard::run(this, [this] { storeSetup(); });
}

QStringList MainWindow::roster() const
{
    QStringList names;
    for (int row = 0; row < m_studentList->count(); ++row)
        names.append(m_studentList->item(row)->text());
    return names;
}

void MainWindow::replaceRoster(const QStringList& names)
{
    {
        const QSignalBlocker blocker(m_studentList);
        m_studentList->clear();
        m_studentList->addItems(names);
    }
    displayComment();
}

QString MainWindow::currentStudent() const
{
    const QList<QListWidgetItem*> selected = m_studentList->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void MainWindow::selectStudent(int row)
{
    m_studentList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void MainWindow::displayComment()
{
    // With nobody selected (or the empty entry of an empty roster) nothing typed could be stored,
    // so the editor takes no typing and says why.
    const QString name = currentStudent();
    m_commentEditor->setReadOnly(name.isEmpty());
    if (name.isEmpty()) {
        const QSignalBlocker blocker(m_commentEditor);
        m_commentEditor->clear();
        updateCharacterCount();
        return;
    }
    const QString text = Comment::displayText(name, m_recordFile.read(RecordFile::kCommentSection, name));
    if (m_commentEditor->toPlainText() != text)
        m_commentEditor->setPlainText(text);
    m_commentEditor->moveCursor(QTextCursor::End);
}

void MainWindow::onEditorChanged()
{
    updateCharacterCount();
    const QString name = currentStudent();
    if (name.isEmpty())
        return;
    UiGuard::run(this, [this, &name] {
        m_recordFile.write(RecordFile::kCommentSection, name, m_commentEditor->toPlainText());
    });
}

void MainWindow::updateCharacterCount()
{
    m_characterCount->setText(
        QStringLiteral("评语字数：%1")
            .arg(commentCharacterCount(m_commentEditor->toPlainText(), currentStudent())));
}

bool MainWindow::isManualMode() const
{
    return !m_libraryTabs->isHidden();
}

void MainWindow::setManualMode(bool manual)
{
    m_libraryTabs->setVisible(manual);
    if (!manual)
        wizard()->show();
    else if (m_wizard)
        m_wizard->hide();
}

void MainWindow::onLibrarySentenceSelected(Category category, int row)
{
    if (row < 0)
        return;
    m_libraryTip = QStringLiteral("鼠标双击选择这条评语[%1]。\r\r%2")
                       .arg(row + 1)
                       .arg(m_libraries.sentences(category).value(row));
    // The tip is one text for the whole window, shown over any of the eight lists.
    const QString shown = QString(m_libraryTip).replace(u'\r', u'\n');
    for (QListWidget* list : m_libraryLists)
        list->setToolTip(shown);
}

void MainWindow::insertSentence(Category category)
{
    QListWidget* list = m_libraryLists[static_cast<std::size_t>(indexOf(category))];
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected() || m_commentEditor->isReadOnly())
        return;
    m_commentEditor->insertPlainText(m_libraries.sentences(category).value(list->row(item)));
}

void MainWindow::rewordSentence(Category category)
{
    QListWidget* list = m_libraryLists[static_cast<std::size_t>(indexOf(category))];
    const QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = list->row(item);
    const std::optional<QString> answer =
        Dialogs::getText(this, QStringLiteral("设置评语 "), QStringLiteral("请设置评语内容    "),
                         m_libraries.sentences(category).value(row));
    if (!answer || trimBlanksAndControls(*answer).isEmpty())
        return;
    UiGuard::run(this, [&] {
        m_libraries.replace(category, row, *answer);
        list->item(row)->setText(*answer);
    });
}

void MainWindow::openLibraryFile()
{
    TextEditorLauncher::open(
        QDir::toNativeSeparators(m_libraries.filePath(static_cast<Category>(m_libraryTabs->currentIndex()))));
}

void MainWindow::reconcileLibrariesWithDisk()
{
    // A question box below takes the focus away and back again; one pass at a time.
    if (m_reconciling)
        return;
    m_reconciling = true;
    UiGuard::run(this, [this] {
        for (const Category category : kAllCategories) {
            switch (m_libraries.reconcileWithDisk(category)) {
            case CommentLibraries::DiskState::Unchanged:
                continue;
            case CommentLibraries::DiskState::Reloaded:
                break;
            case CommentLibraries::DiskState::Conflict: {
                const QString question =
                    QStringLiteral("评语库文件“%1”已在其他程序中修改，而你在本程序中也改写过其中的评语。\n\n"
                                   "是否载入文件中的新内容？\n选“是”：载入文件，放弃本程序中的改写；\n"
                                   "选“否”：保留本程序中的改写，退出时写回该文件。")
                        .arg(QDir::toNativeSeparators(m_libraries.filePath(category)));
                if (Dialogs::question(this, QCoreApplication::applicationName(), question))
                    m_libraries.takeDiskVersion(category);
                else
                    m_libraries.keepOurVersion(category);
                break;
            }
            }
            refreshLibraryList(category);
            reportUnwritableLibrary(category);
        }
    });
    m_reconciling = false;
}

void MainWindow::shutDown()
{
    reconcileLibrariesWithDisk();
    m_libraries.saveAll();
    if (!m_recordProblemAtStart.isEmpty()) {
        // Refusing to close could never end: the file stays as unusable as it was.
        Dialogs::message(this, QCoreApplication::applicationName(),
                         QStringLiteral("记录文件“%1”从启动起就无法使用，签名和文案栏目没有保存。")
                             .arg(QDir::toNativeSeparators(m_recordFile.path())),
                         Dialogs::Icon::Information);
        return;
    }
    storeSetup();
}

void MainWindow::storeSetup()
{
    // The start-up said that this file is never written.
    if (!m_recordProblemAtStart.isEmpty())
        return;
    // A window never opened still holds what it would have read from the record file at its start.
    const IniDocument stored = m_recordFile.load();
    auto setupValue = [&stored](const QString& key) { return stored.value(RecordFile::kSetupSection, key); };
    const QString teacher = QStringLiteral("teacher");
    QList<IniDocument::Entry> setup{
        {teacher, m_outputDialog ? m_outputDialog->signatureText() : setupValue(teacher)}};
    const QStringList fields = m_documentWindow ? m_documentWindow->fieldTexts() : QStringList();
    for (int i = 0; i < DocumentWindow::kFieldCount; ++i) {
        const QString key = QStringLiteral("edt%1").arg(i + 1);
        setup.append({key, m_documentWindow ? fields[i] : setupValue(key)});
    }
    m_recordFile.write(RecordFile::kSetupSection, setup);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A failed write keeps the window open and usable; closing again starts over.
    if (!UiGuard::run(this, [this] { shutDown(); })) {
        event->ignore();
        return;
    }
    event->accept();
    emit shutDownCompleted();
}

void MainWindow::runComposition()
{
    QStringList students = roster();
    const int written = Composer::writtenCommentCount(students, m_recordFile.load());
    if (written > 0) {
        const int choice = Dialogs::choose(
            this, QCoreApplication::applicationName(),
            QStringLiteral("已有 %1 名学生写好了评语，全部重新生成会替换这些评语。").arg(written),
            {kOnlyMissingAction, QStringLiteral("替换全部评语"), QStringLiteral("取消")});
        if (choice == 2)
            return;
        if (choice == 0)
            students = Composer::withoutWrittenComment(students, m_recordFile.load());
        if (std::all_of(students.cbegin(), students.cend(),
                        [](const QString& name) { return name.isEmpty(); })) {
            Dialogs::message(this, QCoreApplication::applicationName(),
                             QStringLiteral("每名学生都已经有评语，没有生成新的评语。"),
                             Dialogs::Icon::Information);
            return;
        }
    }
    QString backup;
    const bool completed = UiGuard::run(this, [&] {
        const auto progress = [this](int percent) { m_wizard->setProgress(percent); };
        progress(0);
        Composer composer(m_libraries, Composer::clockSeed());
        backup = composer.run(students, m_recordFile, QDir(m_dataDir).filePath(QStringLiteral("backup")),
                              progress);
        // With a single entry the selection is left as it was; whoever is selected sees the new comment.
        if (m_studentList->count() >= 2) {
            const QSignalBlocker blocker(m_studentList);
            selectStudent(0);
        }
        displayComment();
        progress(100);
    });
    if (!completed)
        return;
    m_lastGenerationBackup = backup;
    m_undoGenerationButton->setVisible(!backup.isEmpty());
    setManualMode(true);
    Dialogs::message(this, QCoreApplication::applicationName(),
                     QStringLiteral("学生评语成功生成！\r\r你可以在常规模式下进行再修改！"),
                     Dialogs::Icon::None);
}

void MainWindow::undoLastGeneration()
{
    const int choice = Dialogs::choose(
        this, QCoreApplication::applicationName(),
        QStringLiteral("全班评语将恢复为上次自动生成之前的样子，生成之后所做的修改（评语、名单和学生分组）"
                       "也会一并撤销。"),
        {QStringLiteral("撤销生成"), QStringLiteral("取消")});
    if (choice != 0)
        return;
    const bool restored = UiGuard::run(this, [this] {
        RecordBackup::restore(m_lastGenerationBackup, m_recordFile.path());
        const int row = m_studentList->currentRow();
        replaceRoster(NameList::split(m_recordFile.read(RecordFile::kRosterSection, RecordFile::kRosterKey)));
        if (row >= 0 && row < m_studentList->count())
            selectStudent(row);
        m_wizard->loadMemberLabels(m_recordFile);
    });
    if (!restored)
        return;
    m_lastGenerationBackup.clear();
    m_undoGenerationButton->hide();
    Dialogs::message(this, QCoreApplication::applicationName(),
                     QStringLiteral("评语已恢复为生成之前的样子。"), Dialogs::Icon::Information);
}

void MainWindow::bringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}
