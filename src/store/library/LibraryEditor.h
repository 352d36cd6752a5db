#pragma once

#include "store/library/Category.h"

#include <QStringList>

#include <optional>

class CommentLibraries;

// Adds, deletes and moves library sentences without shifting any other sentence out of its band, so
// that composition keeps drawing praise from the praise band and reminders from the reminder band:
// every composition band keeps its number of lines. A sentence that leaves a band is replaced by one
// the teacher names, and a sentence pushed out of a band goes to the hand-pick part, so nothing is
// lost. The last change can be undone. Each change is stored in the library's file at once.
class LibraryEditor
{
public:
    explicit LibraryEditor(CommentLibraries& libraries);

    // Into the hand-pick part (at its end), or into a composition band in place of `givingWay`, a
    // position of that band, whose sentence moves to the end of the hand-pick part.
    void add(Category category, int bandFirst, const QString& text, int givingWay = -1);
    // A hand-pick sentence is simply removed; a composition band's place is taken by `replacement`,
    // a position in the hand-pick part, whose sentence moves there.
    void remove(Category category, int position, int replacement = -1);
    // Into another band: `givingWay` and `replacement` work as for add and remove. Between the
    // hand-pick part and a composition band the two sentences swap places.
    void move(Category category, int position, int bandFirst, int givingWay = -1, int replacement = -1);
    void reword(Category category, int position, const QString& text);

    bool canUndo() const { return m_undo.has_value(); }
    // Restores the library that the last change touched, as it was before; returns its category.
    // Refused when the library has changed since, e.g. taken over from another editor.
    Category undo();

private:
    struct Snapshot
    {
        Category category;
        QStringList before;
        QStringList after;
    };

    QStringList editable(Category category) const;
    void commit(Category category, QStringList sentences);

    CommentLibraries& m_libraries;
    std::optional<Snapshot> m_undo;
};
