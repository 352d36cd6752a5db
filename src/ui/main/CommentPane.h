#pragma once

#include "store/record/Student.h"

#include <QFrame>
#include <QHash>

class ClassFolder;
class NotesPanel;
class QAction;
class QLabel;
class QPlainTextEdit;
class QTextDocument;

// The frame below the library: the comment editor with last term's comment and the 字数 line under
// it, and the student's notes beside it. The window says whose comment is shown and takes each edit
// (`commentEdited`) to store it; the pane keeps every student's editing history while Velmora runs.
class CommentPane : public QFrame
{
    Q_OBJECT
public:
    CommentPane(ClassFolder& folder, QWidget* parent = nullptr);

    // Shows the student's comment, `text` as stored; with nobody (no entry) the editor takes no typing.
    void showComment(const Student& student, const QString& text);
    // The comment as the editor holds it now.
    QString text() const;
    // Inserts at the caret, unless nobody is shown.
    void insertText(const QString& text);
    // A sentence of the libraries at the caret, as Comment::insertedSentence places it.
    void insertLibrarySentence(const QString& sentence);
    // One edit of the editor's own, so Ctrl+Z brings the old sentence back; the new one shows selected.
    void replaceSentence(int start, int length, const QString& replacement);
    // One edit of the editor's own, with the caret at the end.
    void replaceComment(const QString& comment);
    // The 字数 line again, after the class's length target changed.
    void refreshCharacterCount();
    void setFonts(const QFont& editorFont, const QFont& notesFont);
    // Commands of the window that the editor's menu lists at its end.
    void addMenuCommands(const QList<QAction*>& commands);
    // The class's students, among whom the notes panel moves a note.
    void setRoster(const Students& students);
    // The editor, in the window's Tab order.
    QList<QWidget*> focusChain() const;

signals:
    // The teacher (or a redraw) changed the shown student's comment to `text`.
    void commentEdited(const QString& name, const QString& text);
    // "换一条" for the sentence at `position`, or for the whole comment.
    void sentenceRedrawRequested(int position);
    void commentRedrawRequested();
    void archiveRequested();
    // The notes panel changed some students' notes.
    void notesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextDocument* newCommentDocument();
    void onEditorChanged();
    void showEditorMenu(const QPoint& pos);
    void showLastTermComment();
    void showScoreTrend();
    void elideLastTermComment();

    ClassFolder& m_class;
    QString m_name;      // the entry the comment is stored under
    QString m_shownName; // the name its prefix holds
    QPlainTextEdit* m_commentEditor = nullptr;
    // Each student's comment with its editing history, and the empty one shown when nobody is chosen.
    QHash<QString, QTextDocument*> m_commentDocuments;
    QTextDocument* m_noStudentDocument = nullptr;
    QLabel* m_characterCount = nullptr;
    QLabel* m_lastTermComment = nullptr;
    QLabel* m_scoreTrend = nullptr;
    QString m_lastTermText; // the comment the line shows, before it is elided to the line's width
    NotesPanel* m_notesPanel = nullptr;
    QList<QAction*> m_menuCommands;
};
