#pragma once

#include "engine/WorkDocument.h"
#include "ui/main/DocumentFieldsWindow.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class PageView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordFile;
class TemplateDatabase;

// The work-document generator window: the teacher's and the class's particulars, a document kind,
// and a page view showing the document drawn for them. The eight fields are filled from the record
// file when the window is created and saved by the main window at shut-down.
class DocumentWindow : public DocumentFieldsWindow
{
    Q_OBJECT
public:
    static constexpr int kFieldCount = WorkDocument::kFieldCount;
    static inline const QString kStartPage = QStringLiteral("py.html");
    static inline const QString kResultPage = QStringLiteral("py1.html");
    static inline const QString kHelpFile = QStringLiteral("velmora-help.html");

    // `shippedDir` holds the start page, the help file and the template database (after the working
    // directory's); the result page is written to `dataDir`. `dateText` gives the output dialog's
    // date text at the moment of a generation.
    DocumentWindow(const QString& shippedDir, const QString& dataDir, const RecordFile& recordFile,
                   std::function<QString()> dateText, QWidget* parent = nullptr);
    ~DocumentWindow() override;

    QStringList fieldTexts() const override;

private:
    QWidget* buildFieldPanel(const RecordFile& recordFile);
    // Opens the template database unless it is open already; throws when it cannot.
    TemplateDatabase& database();
    WorkDocument::Fields fields() const;
    void generate();
    void saveDocument();
    void printDocument();
    // The help page in the browser, or where it is when the desktop has none.
    void openHelpPage();

    QString m_shippedDir;
    QString m_dataDir;
    std::function<QString()> m_dateText;
    std::array<QLineEdit*, kFieldCount> m_fields{};
    QComboBox* m_kind = nullptr;
    PageView* m_pageView = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QLabel* m_helpLocation = nullptr;
    std::unique_ptr<TemplateDatabase> m_database;
    // The template and the document the page view shows, for another draw, saving and printing.
    std::optional<WorkDocument::Template> m_shownTemplate;
    std::optional<WorkDocument::PageContent> m_shown;
    QString m_saveFolder;
    QString m_saveFilter;
};
