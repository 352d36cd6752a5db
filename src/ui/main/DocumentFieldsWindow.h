#pragma once

#include <QDialog>

// What the main window asks of the work-document window, whose code lives in the output module: the
// teacher's and the class's particulars, saved by the main window at shut-down.
class DocumentFieldsWindow : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // edt1 … edt8, in key order.
    virtual QStringList fieldTexts() const = 0;

signals:
    // The teacher left one of the fields (or pressed Enter in it).
    void fieldsEdited();
};
