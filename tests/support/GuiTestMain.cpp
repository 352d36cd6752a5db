#include "ui/common/Fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

// One main for every test executable: a QApplication exists, so core and window tests alike run.
int main(int argc, char** argv)
{
    // Window tests never need a display, also when CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    Fonts::installSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
