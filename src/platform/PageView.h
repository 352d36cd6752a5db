#pragma once

#include <QTextBrowser>

// Shows a local HTML page by its path; the teacher can select and copy it. Velmora's pages are GBK
// without a character-set declaration, which would otherwise be taken for UTF-8 and garbled, so
// page bytes are decoded the way Velmora reads every text file.
class PageView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // Shows the file, reading it again when it is the page already shown.
    void showFile(const QString& path);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
