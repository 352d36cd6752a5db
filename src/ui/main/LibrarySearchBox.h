#pragma once

#include <QLineEdit>

class QListWidget;
class QTabWidget;

// The filter box above the library tabs: every list shows only the sentences that contain the typed
// text or spell the typed pinyin initials, and each tab counts what it shows. Esc clears the box;
// Down or Enter goes on into the showing list.
class LibrarySearchBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit LibrarySearchBox(QWidget* parent = nullptr);

    // Shows in each list of the tabs only the matching rows; the tab captions get the counts while a
    // search is on.
    void applyTo(QTabWidget* tabs, const QList<QListWidget*>& lists, const QStringList& captions) const;

signals:
    void intoListRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
