/*
 * Writes one class's comments in each output format and has a headless LibreOffice convert each
 * file to PDF. It then checks that the result is a single page showing both comments whole and the
 * closing lines. The test is skipped when soffice is not on the path.
 */
#include "support/TestSupport.h"

#include "output/CommentSheet.h"
#include "output/HandbookStrips.h"
#include "output/OutputFormat.h"
#include "store/record/RecordFile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each file format as a school office opens it: LibreOffice converts the file to PDF, and the
// pages must show every student's whole comment and the closing lines.
TEST(LibreOfficeTest, everyFormatOpensWithEveryCommentWhole)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (libreoffice-calc, libreoffice-writer)";
    QTemporaryDir dir;
    const RecordFile record(dir.filePath(QStringLiteral("dezod.ini")));
    // One comment has an equals sign right after the colon and holds a line break; the other
    // student's name has a character outside the basic plane.
    record.write(RecordFile::kCommentSection, QStringLiteral("张三"),
                 QStringLiteral("张三：=1+1上课认真。\n作业按时完成，力争上游。"));
    record.write(RecordFile::kCommentSection, QStringLiteral("王𠀾"), QStringLiteral("王𠀾：乐于助人。"));
    const CommentSheet sheet =
        CommentSheet::gather(record, {QStringLiteral("张三"), QStringLiteral("王𠀾")},
                             QStringLiteral("李老师"), QStringLiteral("2026年12月31日"));

    for (const auto& [format, suffix] :
         {std::pair{OutputFormat::Text, "txt"}, std::pair{OutputFormat::Workbook, "xlsx"},
          std::pair{OutputFormat::OpenDocument, "odt"}}) {
        const QString name = QStringLiteral("评语.") + QString::fromLatin1(suffix);
        OutputFormats::write(format, sheet, dir.filePath(name), StripPrint());
        // Each format converts into its own output directory, so every converted file can share
        // the name 评语.pdf.
        const QString converted = dir.filePath(QStringLiteral("pdf-") + QString::fromLatin1(suffix));
        QProcess soffice;
        soffice.setWorkingDirectory(dir.path());
        // A profile inside the temporary directory keeps the run apart from any LibreOffice
        // profile the user has.
        soffice.start(
            office,
            {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
             QStringLiteral("--outdir"), converted, dir.filePath(name)});
        ASSERT_TRUE(soffice.waitForFinished(120000)) << suffix;
        const QStringList pages = TestSupport::pdfPages(QDir(converted).filePath(QStringLiteral("评语.pdf")));
        ASSERT_EQ(pages.size(), 1) << suffix;
        QString text = pages.constFirst();
        // Spaces and line breaks are dropped before matching, so a comment that is wrapped or
        // broken across lines still matches its expected text.
        text.remove(u' ').remove(u'\n');
        for (const QString& expected :
             {QStringLiteral("=1+1上课认真。作业按时完成，力争上游。"), QStringLiteral("乐于助人。"),
              QStringLiteral("李老师"), QStringLiteral("2026年12月31日")})
            EXPECT_TRUE(text.contains(expected)) << suffix << ": " << expected.toStdString() << " not in\n"
                                                 << text.toStdString();
    }
}
