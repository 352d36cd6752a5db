#pragma once

#include <QDialog>

// A small window about Velmora itself.
class PromoWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PromoWindow(QWidget* parent = nullptr);
};
