// Dialogs' print preview, apart from the rest: it needs Qt's printing, which only the output module
// loads.
#include "ui/common/Dialogs.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

void Dialogs::printPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint)
{
    if (const std::optional<QueuedText> answer = takeQueuedText(QStringLiteral("print preview"))) {
        if (answer->cancelled)
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer->text);
        paint(&printer);
        return;
    }
    QPrintPreviewDialog preview(&printer, parent);
    // A page needs room: most of the screen, not the dialog's small default.
    preview.resize((parent ? parent->screen() : QGuiApplication::primaryScreen())->availableSize() * 4 / 5);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    preview.exec();
}
