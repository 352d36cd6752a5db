/*
 * Builds the main window's left column: a drawn emblem panel above a framed stack of buttons, all
 * capped at kColumnWidth. Each button's click emits one of the column's request signals, taken
 * from the table in buildButtons. The first two buttons are checkable and sit in one button group,
 * so setManualMode can mark which mode is on. The undo button is built hidden and only
 * setUndoOffered shows it. focusChain hands back btn1 to btn6 in table order.
 */
#include "ui/main/ModeColumn.h"

#include "ui/common/DrawnIcon.h"
#include "ui/common/Fonts.h"
#include "ui/main/TitleOutline.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// The caption colour that every ModeButton sets in its palette.
const QColor kNavy(0x00, 0x00, 0x80);

// The column's width; it gives up a little on a narrow screen.
constexpr int kColumnWidth = 201;

// The picture panel: Velmora's own emblem, drawn rather than shipped as an image. On a short screen
// it gives up height before anything that works does, and draws itself smaller.
class PicturePanel : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(kColumnWidth, kDesignedHeight); }
    // A zero minimum lets the layout shrink the panel to nothing on a short screen, while the
    // buttons keep their fixed heights.
    QSize minimumSizeHint() const override { return QSize(0, 0); }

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
        // Shrinking the rectangle by one pixel keeps the rounded edge inside the widget instead of
        // clipped at its right and bottom.
        painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 10, 10);
        // Capped at 1, so the panel only ever draws smaller. For example, a panel 86 pixels tall
        // gives 86/129 ≈ 0.67, and each line's designed top and height are multiplied by that.
        const qreal scale = std::min(1.0, height() / qreal(kDesignedHeight));
        const auto line = [&](int top, int lineHeight) {
            return QRectF(0, top * scale, width(), lineHeight * scale);
        };
        // Rounds to whole pixels but never below 1, so a font size never reaches zero. For
        // example, 20 at scale 0.5 gives 10.
        const auto pixels = [scale](int designed) { return std::max(1, qRound(designed * scale)); };
        const TitleOutline& title = TitleOutline::shipped();
        // Derived from the rounded pixel size, so the title shrinks in the same whole-pixel steps
        // as the fonts below it.
        const qreal titleScale = pixels(TitleOutline::kDesignedPixels) / qreal(TitleOutline::kDesignedPixels);
        QRectF titleBox(QPointF(), title.box * titleScale);
        titleBox.moveCenter(line(18, 44).center());
        // Saved and restored so the title's translate and scale do not shift or resize the two
        // text lines drawn after it.
        painter.save();
        painter.translate(titleBox.topLeft());
        painter.scale(titleScale, titleScale);
        painter.fillPath(title.path, Qt::white);
        painter.restore();
        painter.setPen(Qt::white);
        painter.setFont(Fonts::font(Fonts::kKai, pixels(20)));
        painter.drawText(line(66, 30), Qt::AlignCenter, QStringLiteral("班主任评语"));
        painter.setFont(Fonts::font(Fonts::kSong, pixels(12)));
        painter.drawText(line(98, 20), Qt::AlignCenter, QStringLiteral("一生一评 · 用心书写"));
    }

private:
    static constexpr int kDesignedHeight = 129;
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
        // Only the bevel comes from the style; the icon and caption are painted below so they sit
        // at the left, not centred.
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        constexpr int kIndent = 10;
        constexpr int kGap = 4;
        // The icon starts 10 pixels in and is centred vertically.
        const QRect iconRect(kIndent, (height() - iconSize().height()) / 2, iconSize().width(),
                             iconSize().height());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // QRect::right() is the last pixel inside, hence the +1 before the 4-pixel gap.
        const QRect textRect = rect().adjusted(iconRect.right() + 1 + kGap, 0, 0, 0);
        painter.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                             option.palette, isEnabled(), text(), QPalette::ButtonText);
    }
};

} // namespace

ModeColumn::ModeColumn(QWidget* parent) : QWidget(parent)
{
    auto* picture = new PicturePanel(this);
    picture->setObjectName(QStringLiteral("pnl2"));
    picture->setMaximumWidth(kColumnWidth);
    // With an Expanding vertical policy, extra height goes to the button frame and the picture
    // stays at its size hint.
    QWidget* buttons = buildButtons();
    buttons->setMaximumWidth(kColumnWidth);
    buttons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(picture);
    column->addWidget(buttons);
    setMaximumWidth(kColumnWidth);
}

QWidget* ModeColumn::buildButtons()
{
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("pnl1"));
    column->setFrameShape(QFrame::StyledPanel);

    struct Mode
    {
        const char* name;
        QString caption;
        DrawnIcon::Picture picture;
        // The ModeColumn signal a click of this button emits.
        void (ModeColumn::*request)();
    };
    const Mode modes[] = {
        {"btn1", QStringLiteral("常规评语模式(&C)"), DrawnIcon::Picture::Page, &ModeColumn::manualModeChosen},
        {"btn2", QStringLiteral("自动生成模式(&Z)"), DrawnIcon::Picture::Play,
         &ModeColumn::automaticModeChosen},
        {"btn3", QStringLiteral("学生名单管理(&M)"), DrawnIcon::Picture::List, &ModeColumn::rosterRequested},
        {"btn4", QStringLiteral("输出学生评语(&S)"), DrawnIcon::Picture::Save, &ModeColumn::outputRequested},
        {"btn5", QStringLiteral("自动文案生成(&W)"), DrawnIcon::Picture::Document,
         &ModeColumn::documentsRequested},
        {"btn6", QStringLiteral("更多精彩软件(&G)"), DrawnIcon::Picture::Info, &ModeColumn::promoRequested},
        {"btnNewTerm", QStringLiteral("新学期(&X)"), DrawnIcon::Picture::Folder,
         &ModeColumn::newTermRequested},
    };
    // The buttons stay at the top of a taller column; on a short screen the gaps between them go
    // first. Spaced so that "撤销上次生成" still fits below them at the designed size.
    auto* buttons = new QVBoxLayout(column);
    const int border = column->frameWidth();
    // The frame width is subtracted so the buttons sit 14, 12, 14 and 2 pixels from the frame's
    // outer edge whatever the style's border.
    buttons->setContentsMargins(14 - border, 12 - border, 14 - border, 2 - border);
    buttons->setSpacing(0);
    const auto addButton = [column, buttons](DrawnIcon::Picture picture, const QString& caption) {
        // Every button after the first gets a 14-pixel gap. The Maximum policy lets the gap shrink
        // but never grow, so the gaps give way first.
        if (buttons->count() > 0)
            buttons->addSpacerItem(new QSpacerItem(0, 14, QSizePolicy::Minimum, QSizePolicy::Maximum));
        auto* button = new ModeButton(picture, caption, column);
        // Wide enough for the caption with its mnemonic, "(M)" and the like.
        button->setFixedHeight(38);
        button->setFont(Fonts::font(Fonts::kHei, 16));
        button->setIconSize(QSize(20, 20));
        buttons->addWidget(button);
        return button;
    };
    for (const Mode& mode : modes) {
        QPushButton* button = addButton(mode.picture, mode.caption);
        button->setObjectName(QString::fromLatin1(mode.name));
        connect(button, &QPushButton::clicked, this, mode.request);
    }
    // The two mode buttons show which mode is on.
    m_manualModeButton = column->findChild<QPushButton*>(QStringLiteral("btn1"));
    m_automaticModeButton = column->findChild<QPushButton*>(QStringLiteral("btn2"));
    // A QButtonGroup is exclusive by default, so checking one mode button unchecks the other.
    auto* modeGroup = new QButtonGroup(column);
    for (QPushButton* mode : {m_manualModeButton, m_automaticModeButton}) {
        mode->setCheckable(true);
        modeGroup->addButton(mode);
    }

    // Offered once a generation of this session has a backup to go back to.
    m_undoGenerationButton = addButton(DrawnIcon::Picture::Back, QStringLiteral("撤销上次生成(&U)"));
    m_undoGenerationButton->setObjectName(QStringLiteral("btnUndoGeneration"));
    QPalette darkRedText = m_undoGenerationButton->palette();
    darkRedText.setColor(QPalette::ButtonText, QColor(0xA0, 0x00, 0x00));
    m_undoGenerationButton->setPalette(darkRedText);
    // Added after the stretch-free buttons but before the stretch, so when shown it sits directly
    // below "新学期".
    m_undoGenerationButton->hide();
    // The trailing stretch takes the column's spare height, keeping all buttons at the top.
    buttons->addStretch(1);
    connect(m_undoGenerationButton, &QPushButton::clicked, this, &ModeColumn::undoGenerationRequested);
    return column;
}

void ModeColumn::setManualMode(bool manual)
{
    m_manualModeButton->setChecked(manual);
    // Both states are set explicitly, so the pair is right even if neither was checked before.
    m_automaticModeButton->setChecked(!manual);
}

QList<QWidget*> ModeColumn::focusChain() const
{
    QList<QWidget*> chain;
    // Only btn1 to btn6: the new-term and undo buttons are not part of the chain.
    for (const char* name : {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6"})
        chain.append(findChild<QPushButton*>(QString::fromLatin1(name)));
    return chain;
}

void ModeColumn::setUndoOffered(bool offered)
{
    m_undoGenerationButton->setVisible(offered);
}
