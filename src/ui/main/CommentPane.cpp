/*
 * Shows and edits one student's comment at a time, keeping a separate QTextDocument for each
 * stored name so each student's undo history survives switching away and back. showComment moves
 * the editor onto that student's document and refreshes the notes panel, the exam-trend line, the
 * character count and last term's comment. After that, every change to the shown text goes back to
 * the window through commentEdited under the stored name. The count strips the name prefix through
 * Comment::body before counting, and is checked against the class's length target for its stage.
 */
#include "ui/main/CommentPane.h"

#include "engine/ScoreFacts.h"

#include "engine/ClassFolder.h"
#include "store/folder/TermArchive.h"
#include "store/record/Comment.h"
#include "ui/common/Fonts.h"
#include "ui/common/Palettes.h"
#include "ui/main/NotesPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPaleGrey(0xFA, 0xFA, 0xFA);

using Palettes::textPalette;

} // namespace

// Builds the editor column (editor, last-term line, score trend, count) beside the notes panel,
// and links the folder's exam and note changes to the lines that show them. The no-student
// document is made last because newCommentDocument reads the editor's font.
CommentPane::CommentPane(ClassFolder& folder, QWidget* parent) : QFrame(parent), m_class(folder)
{
    setFrameShape(QFrame::StyledPanel);
    setPalette(textPalette(palette(), kNavy, kPaleGrey));
    setAutoFillBackground(true);

    m_commentEditor = new QPlainTextEdit(this);
    m_commentEditor->setObjectName(QStringLiteral("suiMemo1"));
    m_commentEditor->setFrameShape(QFrame::NoFrame);
    m_commentEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_commentEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long comment scrolls, so its beginning with the name can be brought back into view.
    m_commentEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_commentEditor->setPalette(textPalette(m_commentEditor->palette(), kNavy, kPaleGrey));
    // A typed tab would go out in every export; as in the other boxes, Tab moves on. Pasted tabs stay.
    m_commentEditor->setTabChangesFocus(true);
    // Any change to the shown document's text reaches onEditorChanged: typing, showComment's
    // reload, replaceSentence or replaceComment.
    connect(m_commentEditor, &QPlainTextEdit::textChanged, this, &CommentPane::onEditorChanged);
    // A custom menu, so showEditorMenu can put the redraw commands in front of the standard ones.
    m_commentEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_commentEditor, &QWidget::customContextMenuRequested, this, &CommentPane::showEditorMenu);

    m_lastTermComment = new QLabel(this);
    m_lastTermComment->setObjectName(QStringLiteral("lblLastTerm"));
    m_lastTermComment->setFixedHeight(16);
    m_lastTermComment->setFont(Fonts::font(Fonts::kSong, 12));
    m_lastTermComment->setPalette(textPalette(m_lastTermComment->palette(), QColor(0x80, 0x60, 0x40)));
    // The filter sees the label's resizes, so its elided text follows the width it is given.
    m_lastTermComment->installEventFilter(this);
    // "上学期" is a link to the archived terms, shown read-only and output again as they were.
    connect(m_lastTermComment, &QLabel::linkActivated, this, &CommentPane::archiveRequested);

    // What the term's exams show, for the teacher writing by hand; only for a class that has scores.
    m_scoreTrend = new QLabel(this);
    m_scoreTrend->setObjectName(QStringLiteral("lblScoreTrend"));
    m_scoreTrend->setFixedHeight(16);
    m_scoreTrend->setFont(Fonts::font(Fonts::kSong, 12));
    m_scoreTrend->setPalette(textPalette(m_scoreTrend->palette(), QColor(0x30, 0x60, 0x30)));
    m_scoreTrend->setToolTip(QStringLiteral("本学期考试中各科在班里的变化，只给你看，不会写进评语或输出"));
    m_scoreTrend->hide();
    // New or changed exams redraw the trend line for whoever is shown.
    connect(&m_class, &ClassFolder::examsChanged, this, &CommentPane::showScoreTrend);

    m_characterCount = new QLabel(this);
    m_characterCount->setObjectName(QStringLiteral("lblCharacterCount"));
    m_characterCount->setFixedHeight(16);
    m_characterCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_characterCount->setFont(Fonts::font(Fonts::kSong, 12));
    m_notesPanel = new NotesPanel(m_class, this);
    m_notesPanel->setMinimumWidth(120);
    m_notesPanel->setMaximumWidth(160);
    // The editor takes a note at its caret, as it takes a library sentence.
    connect(m_notesPanel, &NotesPanel::insertRequested, this, &CommentPane::insertText);
    connect(m_notesPanel, &NotesPanel::notesChanged, this, &CommentPane::notesChanged);
    // Notes changed through the folder reach the panel even when the panel did not make them.
    connect(&m_class, &ClassFolder::notesChanged, m_notesPanel, &NotesPanel::refresh);

    // The frame's own border is part of the margins it always had.
    auto* editorColumn = new QVBoxLayout;
    editorColumn->setContentsMargins(0, 4, 0, 0);
    editorColumn->setSpacing(0);
    editorColumn->addWidget(m_commentEditor, 1);
    editorColumn->addWidget(m_lastTermComment);
    editorColumn->addWidget(m_scoreTrend);
    editorColumn->addWidget(m_characterCount);
    auto* layout = new QHBoxLayout(this);
    const int border = frameWidth();
    // Subtracting the frame width keeps the visible margins at 8, 4, 3, 3 whatever the style's
    // border; with a 1-pixel frame the layout gets 7, 3, 2, 2.
    layout->setContentsMargins(8 - border, 4 - border, 3 - border, 3 - border);
    layout->setSpacing(5);
    layout->addLayout(editorColumn, 1);
    layout->addWidget(m_notesPanel);

    m_noStudentDocument = newCommentDocument();
}

// Only the last-term label is watched. The event always goes on to QFrame, so nothing is filtered
// out.
bool CommentPane::eventFilter(QObject* watched, QEvent* event)
{
    // Last term's comment takes the width the window gives its line.
    if (watched == m_lastTermComment && event->type() == QEvent::Resize)
        elideLastTermComment();
    return QFrame::eventFilter(watched, event);
}

// Each document is parented to the pane and lives as long as it. QPlainTextEdit needs a
// QPlainTextDocumentLayout on any document it is given.
QTextDocument* CommentPane::newCommentDocument()
{
    auto* document = new QTextDocument(this);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setDefaultFont(m_commentEditor->font());
    return document;
}

void CommentPane::showComment(const Student& student, const QString& text)
{
    const QString& name = student.name;
    m_name = name;
    m_shownName = student.shownName();
    // With nobody selected (or the empty entry of an empty roster) nothing typed could be stored,
    // so the editor takes no typing and says why.
    // Each student keeps an editing history of their own while Velmora runs, so Ctrl+Z after
    // coming back to a student undoes that student's last edits.
    QTextDocument*& document = name.isEmpty() ? m_noStudentDocument : m_commentDocuments[name];
    if (!document)
        document = newCommentDocument();
    m_notesPanel->showStudent(student);
    // m_name is set above first, because the trend line, the count and last term's comment all
    // read it.
    showScoreTrend();
    if (m_commentEditor->document() != document) {
        // Blocking the editor's signals keeps the swap itself from reporting an edit.
        const QSignalBlocker blocker(m_commentEditor);
        m_commentEditor->setDocument(document);
    }
    m_commentEditor->setReadOnly(name.isEmpty());
    m_commentEditor->setPlaceholderText(name.isEmpty() ? QStringLiteral("请先在左侧选择学生") : QString());
    if (!name.isEmpty()) {
        // Equal text is left alone, so revisiting a student adds no undo step and keeps its
        // history as it was.
        if (document->toPlainText() != text) {
            // A change from elsewhere (a generation) joins the history; a first display starts it.
            if (document->isUndoAvailable()) {
                // Replacing through a cursor records a single undo step, so Ctrl+Z returns to the
                // text before the change.
                QTextCursor cursor(document);
                cursor.select(QTextCursor::Document);
                cursor.insertText(text);
            } else {
                document->setPlainText(text);
            }
        }
        // The caret goes to the end each time a student is shown, so typing continues the comment.
        m_commentEditor->moveCursor(QTextCursor::End);
    }
    refreshCharacterCount();
    showLastTermComment();
}

QString CommentPane::text() const
{
    return m_commentEditor->toPlainText();
}

// With nobody shown the editor is read-only, so notes and library sentences go nowhere.
void CommentPane::insertText(const QString& text)
{
    if (!m_commentEditor->isReadOnly())
        m_commentEditor->insertPlainText(text);
}

void CommentPane::insertLibrarySentence(const QString& sentence)
{
    // Comment::insertedSentence is given the stored name, the whole current text and the caret
    // position, and shapes the text actually inserted.
    insertText(Comment::insertedSentence(m_name, text(), m_commentEditor->textCursor().position(), sentence));
}

void CommentPane::replaceSentence(int start, int length, const QString& replacement)
{
    QTextCursor cursor(m_commentEditor->document());
    cursor.setPosition(start);
    // The range start … start+length is selected and replaced as one edit of the document's undo
    // stack.
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    // The anchor is moved back to start while the cursor stays after the new text, which selects
    // exactly the replacement. Start 10 with an 8-character replacement selects 10–18.
    cursor.setPosition(start, QTextCursor::KeepAnchor);
    m_commentEditor->setTextCursor(cursor);
}

void CommentPane::replaceComment(const QString& comment)
{
    QTextCursor cursor(m_commentEditor->document());
    // Selecting the whole document and inserting keeps the change undoable, unlike setPlainText.
    cursor.select(QTextCursor::Document);
    cursor.insertText(comment);
    m_commentEditor->moveCursor(QTextCursor::End);
}

void CommentPane::onEditorChanged()
{
    refreshCharacterCount();
    // The count is refreshed before the signal, and the signal carries the stored entry name, not
    // the shown one.
    emit commentEdited(m_name, m_commentEditor->toPlainText());
}

void CommentPane::refreshCharacterCount()
{
    // The name prefix, as m_shownName spells it, is left out of the count. The range comes from
    // the class settings for the class's stage.
    const int count = Comment::characterCount(Comment::body(m_shownName, m_commentEditor->toPlainText()));
    const LengthRange target = m_class.settings().lengthTarget(m_class.settings().stage());
    m_characterCount->setText(
        QStringLiteral("评语字数：%1（%2–%3）").arg(count).arg(target.min).arg(target.max));
    // Nothing written yet is no comment of the wrong length.
    const bool outside = !m_name.isEmpty() && count > 0 && !target.contains(count);
    m_characterCount->setPalette(textPalette(m_characterCount->palette(),
                                             outside ? QColor(0xD0, 0x10, 0x10) : QColor(0x80, 0x80, 0x80)));
}

void CommentPane::setFonts(const QFont& editorFont, const QFont& notesFont)
{
    m_commentEditor->setFont(editorFont);
    // Every student's comment keeps its own document; each shows in the editor's face.
    for (QTextDocument* document : std::as_const(m_commentDocuments))
        document->setDefaultFont(m_commentEditor->font());
    m_noStudentDocument->setDefaultFont(m_commentEditor->font());
    m_notesPanel->setListFont(notesFont);
}

void CommentPane::addMenuCommands(const QList<QAction*>& commands)
{
    // The actions are appended, not taken over. Every menu that is opened later lists them after a
    // separator.
    m_menuCommands.append(commands);
}

void CommentPane::setRoster(const Students& students)
{
    m_notesPanel->setRoster(students);
}

QList<QWidget*> CommentPane::focusChain() const
{
    return {m_commentEditor};
}

void CommentPane::showEditorMenu(const QPoint& pos)
{
    QMenu* menu = m_commentEditor->createStandardContextMenu(pos);
    menu->setObjectName(QStringLiteral("pmEditor"));
    // The menu deletes itself once closed, and the two redraw actions, parented to it, go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !m_commentEditor->isReadOnly();
    // value(0) gives null for an empty menu, and insertAction then appends.
    QAction* before = menu->actions().value(0);
    auto* sentence = new QAction(QStringLiteral("换一条（这一句）"), menu);
    sentence->setObjectName(QStringLiteral("actRedrawSentence"));
    sentence->setEnabled(editable);
    // The position is taken from where the menu was requested, not from the caret, and is fixed
    // when the menu opens.
    const int position = m_commentEditor->cursorForPosition(pos).position();
    connect(sentence, &QAction::triggered, this,
            [this, position] { emit sentenceRedrawRequested(position); });
    auto* comment = new QAction(QStringLiteral("换一条（整条评语）"), menu);
    comment->setObjectName(QStringLiteral("actRecomposeComment"));
    comment->setEnabled(editable);
    connect(comment, &QAction::triggered, this, &CommentPane::commentRedrawRequested);
    menu->insertAction(before, sentence);
    menu->insertAction(before, comment);
    menu->insertSeparator(before);
    menu->addSeparator();
    menu->addActions(m_menuCommands);
    // popup does not block. pos is in viewport coordinates, so it is mapped from the viewport.
    menu->popup(m_commentEditor->viewport()->mapToGlobal(pos));
}

void CommentPane::showScoreTrend()
{
    // An empty name or an empty summary gives an empty line, which hides the label.
    const QString line = m_name.isEmpty() ? QString() : ScoreFacts::summaryLine(m_class.exams(), m_name);
    m_scoreTrend->setText(line);
    m_scoreTrend->setVisible(!line.isEmpty());
}

void CommentPane::showLastTermComment()
{
    // The last archived term is looked up afresh on each call, beside the current record's path.
    const std::optional<RecordFile> lastTerm = TermArchive::lastTerm(m_class.record().path());
    // Without an archived term or a chosen student the text is empty, and the tooltip with the
    // full comment is cleared too.
    m_lastTermText =
        lastTerm && !m_name.isEmpty() ? lastTerm->read(RecordFile::kCommentSection, m_name) : QString();
    m_lastTermComment->setToolTip(
        m_lastTermText.isEmpty() ? QString() : QStringLiteral("上学期：%1").arg(m_lastTermText));
    elideLastTermComment();
}

void CommentPane::elideLastTermComment()
{
    // Newlines become spaces so the comment fits the one-line label. It is elided to the label's
    // width less 50 pixels.
    const QString elided = m_lastTermComment->fontMetrics().elidedText(
        QString(m_lastTermText).replace(u'\n', u' '), Qt::ElideRight, m_lastTermComment->width() - 50);
    // The comment is HTML-escaped because the label shows rich text; the "archive" link reaches
    // archiveRequested through linkActivated.
    m_lastTermComment->setText(
        m_lastTermText.isEmpty()
            ? QString()
            : QStringLiteral("<a href=\"archive\">上学期</a>：%1").arg(elided.toHtmlEscaped()));
}
