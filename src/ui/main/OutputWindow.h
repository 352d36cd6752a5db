#pragma once

#include <QDialog>

// What the main window asks of the output dialog, whose code lives in the output module.
class OutputWindow : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Filled from the record file when the dialog is created; saved by the main window when the
    // teacher leaves the box and at shut-down.
    virtual QString signatureText() const = 0;
    // The date that closes the output and every generated work document, "2021年3月5日" at first.
    virtual QString dateText() const = 0;

signals:
    // The teacher left the signature box (or pressed Enter in it).
    void signatureEdited();
};
