#pragma once

#include <QDialog>

// The roster dialog. Typing, importing and clearing names come with its own work; for now it tells
// the teacher where the class list comes from.
class RosterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RosterDialog(QWidget* parent = nullptr);
};
