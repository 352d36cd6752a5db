#pragma once

#include <QWidget>

class QPushButton;

// The main window's left column: Velmora's emblem above the mode buttons. Each button asks for what
// it stands for; the window decides what follows and tells the column which mode is on.
class ModeColumn : public QWidget
{
    Q_OBJECT
public:
    explicit ModeColumn(QWidget* parent = nullptr);

    // The two mode buttons show which mode is on.
    void setManualMode(bool manual);
    // The buttons in the window's Tab order.
    QList<QWidget*> focusChain() const;

public slots:
    // "撤销上次生成" shows while a generation of this session can be undone.
    void setUndoOffered(bool offered);

signals:
    void manualModeChosen();
    void automaticModeChosen();
    void rosterRequested();
    void outputRequested();
    void documentsRequested();
    void promoRequested();
    void newTermRequested();
    void undoGenerationRequested();

private:
    QWidget* buildButtons();

    QPushButton* m_manualModeButton = nullptr;
    QPushButton* m_automaticModeButton = nullptr;
    QPushButton* m_undoGenerationButton = nullptr;
};
