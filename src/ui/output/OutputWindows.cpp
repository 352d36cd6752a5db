/*
 * Hands the main window its output windows through one OutputModule: a dialog on the current
 * record file, a dialog on an archived term's copy, and the document window, each made new under
 * the parent the caller gives.
 */
#include "docgen/DocumentWindow.h"
#include "ui/main/OutputModule.h"
#include "ui/output/OutputDialog.h"

namespace {

class OutputWindows : public OutputModule
{
public:
    OutputWindow* outputWindow(const RecordFile& recordFile, std::function<QStringList()> roster,
                               QWidget* parent) override
    {
        return new OutputDialog(recordFile, std::move(roster), parent);
    }

    OutputWindow* termOutputWindow(const QString& termPath, QWidget* parent) override
    {
        return OutputDialog::forArchivedTerm(termPath, parent);
    }

    DocumentFieldsWindow* documentWindow(const QString& shippedDir, const QString& dataDir,
                                         const RecordFile& recordFile, std::function<QString()> dateText,
                                         QWidget* parent) override
    {
        return new DocumentWindow(shippedDir, dataDir, recordFile, std::move(dateText), parent);
    }
};

} // namespace

OutputModule* velmoraOutputModule()
{
    // A function-local static, built on the first call; every later caller gets the same object
    // back.
    static OutputWindows windows;
    return &windows;
}
