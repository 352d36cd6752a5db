// The program's own way to its outputs: this test is linked as the program is and sits beside it and
// its output module, so the output and document windows come from the module file, loaded on first
// use. The libraries only those windows need stay out of a start-up.
#include "support/TestSupport.h"
#include "support/WindowFixture.h"
#include "ui/common/Dialogs.h"

#include <QFile>
#include <QPushButton>

namespace {

// Whether a library whose file name contains `name` is mapped into this process.
bool loaded(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// (SQLite too, in the program; this test makes its fixture's template database with it.)
const char* const kLoadedOnFirstUse[] = {"velmora-output", "libQt6PrintSupport", "libpango",
                                         "libcairo",       "libxlsxwriter",      "libQt6Network"};

} // namespace

class OutputModuleTest : public WindowFixture
{
};

TEST_F(OutputModuleTest, outputAndDocumentWindowsComeFromTheModuleLoadedOnFirstUse)
{
    writeRecord(QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：好学生\r\n"));
    start();
    for (const char* library : kLoadedOnFirstUse)
        EXPECT_FALSE(loaded(library)) << library << " is loaded at start-up";

    clickButton(QStringLiteral("btn4"));
    QWidget* output = find<QWidget>(QStringLiteral("TForm4"));
    ASSERT_TRUE(output && output->isVisible());
    EXPECT_TRUE(loaded("velmora-output"));
    // An output through the loaded code and the libraries it brought: the class as a PDF.
    click(output->findChild<QPushButton*>(QStringLiteral("btn1"))); // 全部选择
    const QString pdf = filePath(QStringLiteral("评语.pdf"));
    Dialogs::setNextFileAnswer(pdf, QStringLiteral("PDF 文件 (*.pdf)"));
    click(output->findChild<QPushButton*>(QStringLiteral("btn2")));
    EXPECT_TRUE(TestSupport::readFile(pdf).startsWith("%PDF"));
    EXPECT_TRUE(loaded("libpango"));

    clickButton(QStringLiteral("btn5"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("TForm7"))->isVisible());
}
