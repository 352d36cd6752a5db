#pragma once

#include <QStringList>

#include <functional>

class DocumentFieldsWindow;
class OutputWindow;
class QWidget;
class RecordFile;

// The output dialog and the document window, with all they need for files and paper: printing, the
// PDF, workbook and OpenDocument writers, the template database. Where the program is built with a
// module of its own for them, that module is loaded the first time the teacher opens one of these
// windows, so that a start-up loads none of those libraries; a build as one program links them in.
class OutputModule
{
public:
    virtual ~OutputModule() = default;

    // `roster` gives the main window's student list each time the dialog is shown.
    virtual OutputWindow* outputWindow(const RecordFile& recordFile, std::function<QStringList()> roster,
                                       QWidget* parent) = 0;
    // The output dialog on an archived term's record copy (`termPath`): that term's class, comments,
    // signature and print layout, none of which it changes; only the output files are written.
    virtual OutputWindow* termOutputWindow(const QString& termPath, QWidget* parent) = 0;
    // `shippedDir` holds the start page, the help file and the template database; `dateText` gives
    // the output dialog's date text at the moment of a generation.
    virtual DocumentFieldsWindow* documentWindow(const QString& shippedDir, const QString& dataDir,
                                                 const RecordFile& recordFile,
                                                 std::function<QString()> dateText, QWidget* parent) = 0;

    // The module; loaded on the first call where it is a file of its own, which throws a VelmoraError
    // when that file is missing or cannot be loaded.
    static OutputModule& instance();
};

// The one function a module exports: it hands out the module's windows.
extern "C" OutputModule* velmoraOutputModule();
