/*
 * Shows local HTML pages in a text browser whose links open externally. Local page bytes are read
 * through the program's text decoder.
 */
#include "platform/PageView.h"

#include "store/format/TextCodec.h"

#include <QFile>

PageView::PageView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
}

void PageView::showFile(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    // The page already shown is reloaded so that its file is read again.
    if (source() == url)
        reload();
    else
        setSource(url, QTextDocument::HtmlResource);
}

QVariant PageView::loadResource(int type, const QUrl& name)
{
    // Other resource types and non-local URLs go to the default loader.
    if (type != QTextDocument::HtmlResource || !name.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    QFile file(name.toLocalFile());
    // An unreadable file returns an empty variant.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TextCodec::decodeDetected(file.readAll()).text;
}
