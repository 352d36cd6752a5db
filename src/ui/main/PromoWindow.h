#pragma once

#include <QDialog>

// A small window about Velmora itself: its version and the folder that holds the teacher's files.
class PromoWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PromoWindow(const QString& dataDir, QWidget* parent = nullptr);
};
