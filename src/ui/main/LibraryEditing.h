#pragma once

#include "store/library/Category.h"
#include "store/library/LibraryEditor.h"

#include <QObject>

#include <functional>

class CommentLibraries;
class QMenu;
class QWidget;

// The library menu's commands that add, delete, move and reword sentences and undo the last change.
// Each asks the teacher what it needs (the new text, which line gives way, which hand-pick line fills a
// place) and leaves every composition band with its number of lines.
class LibraryEditing : public QObject
{
    Q_OBJECT
public:
    // The commands act on the sentence at `row()` of the library `category()`, as the menu was opened.
    LibraryEditing(CommentLibraries& libraries, QWidget* window, std::function<Category()> category,
                   std::function<int()> row);

    // Adds the commands to the library menu: "添加评语到" and "移动该评语到" list the bands of the
    // library on which the menu opens.
    void addCommandsTo(QMenu* menu);

    void reword();
    void undo();

signals:
    void libraryChanged(Category category);

private:
    void add(int bandFirst);
    void remove();
    void move(int bandFirst);
    void fillBandMenu(QMenu* menu, bool forMove);
    // Which line of the band `caption`, at positions `first` … `first + size - 1`, the teacher names.
    std::optional<int> chooseLine(const QString& prompt, int first, int size);
    void run(const std::function<void()>& operation);

    CommentLibraries& m_libraries;
    LibraryEditor m_editor;
    QWidget* m_window;
    std::function<Category()> m_category;
    std::function<int()> m_row;
};
