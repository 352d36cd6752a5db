#pragma once

#include <QTranslator>

// The texts of Qt's own dialogs that Qt's Simplified Chinese catalogue leaves in English (the type
// Qt's file dialog gives a folder, "Folder"). Installed after Qt's catalogue, it is asked first and
// answers only for these.
class QtTextsInChinese : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
