#include "support/TestSupport.h"

#include "output/CommentSheet.h"
#include "output/HandbookStrips.h"
#include "ui/common/Fonts.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

StripPrint stripsWith(const PrintLayout& layout, const QList<double>& pointSizes = {})
{
    return {layout, Fonts::documentFont(layout.fontFace, layout.pointSize).families(), pointSizes};
}

QRectF inPoints(const QRectF& millimetres)
{
    return {millimetres.topLeft() * kPointsPerMm, millimetres.size() * kPointsPerMm};
}

QString writePdf(const QTemporaryDir& dir, const QString& name, const CommentSheet& sheet,
                 const StripPrint& strips)
{
    const QString path = dir.filePath(name);
    TestSupport::writeFile(path, HandbookStrips::pdf(sheet, strips));
    return path;
}

// A class of 45 whose comments run from a name alone to far more than a box holds at 10.5 points;
// every comment ends in its own mark, "完<n>。".
CommentSheet classOf45()
{
    CommentSheet sheet;
    for (int i = 0; i < 45; ++i) {
        const QString name = QStringLiteral("学生%1").arg(i);
        QString comment = name + QStringLiteral("：");
        const int sentences = i == 0 ? 0 : (i * 7) % 19;
        for (int sentence = 0; sentence < sentences; ++sentence)
            comment += QStringLiteral("该生上课认真听讲，积极思考问题。");
        comment += QStringLiteral("完%1。").arg(i);
        sheet.students.append({name, comment, QString()});
    }
    sheet.signatureLine = QStringLiteral("班主任：王老师");
    sheet.date = QStringLiteral("2026年12月31日");
    return sheet;
}

// The words pdftotext finds in each strip's box, joined in reading order, and whether all of them lie
// within the box's text area; the last element holds the words that are in no box.
struct BoxText
{
    QString text;
    bool withinTextArea = true;
};
QList<BoxText> textPerBox(const QString& pdf, const PrintLayout& layout, qsizetype strips)
{
    QList<BoxText> texts(strips + 1);
    const int perPage = layout.stripsOnAPage();
    const double padding = PrintLayout::kPadding * kPointsPerMm - 0.5; // half a point for rounding
    for (const TestSupport::PdfWord& word : TestSupport::pdfWords(pdf)) {
        qsizetype owner = strips;
        for (qsizetype i = (word.page - 1) * perPage; i < std::min<qsizetype>(strips, word.page * perPage);
             ++i) {
            const QRectF box = inPoints(layout.stripBox(int(i % perPage)));
            if (box.contains(word.box.center())) {
                owner = i;
                texts[i].withinTextArea =
                    texts[i].withinTextArea &&
                    box.adjusted(padding, padding, -padding, -padding).contains(word.box);
            }
        }
        texts[owner].text += word.text;
    }
    return texts;
}

// The box of the word that ends the comment of strip `i`, "完<i>。" (the mark may wrap after 完); an
// empty box when no word does.
QRectF markBox(const QList<TestSupport::PdfWord>& words, int i)
{
    const QRegularExpression mark(QStringLiteral("(^|完)%1。").arg(i));
    for (const TestSupport::PdfWord& word : words) {
        if (mark.match(word.text).hasMatch())
            return word.box;
    }
    return {};
}

} // namespace

// Characters whose glyph other code points share (力 and the radical ⼒), rare characters beyond the
// basic plane, and ASCII digits in regular and bold type copy out of each box as they were written,
// with the signature and the date on every strip or once below the last.
TEST(HandbookStripsTest, eachBoxCopiesOutAsItsStudentsComment)
{
    CommentSheet sheet;
    sheet.students = {
        {QStringLiteral("王𠀾"), QStringLiteral("王𠀾：力人言，=1+1，2026年12月。"), QString()},
        {QStringLiteral("A1"), QStringLiteral("A1：努力做人。"), QString()},
        {QStringLiteral("张三"), QStringLiteral("张三：上课认真。\n作业按时完成。"), QString()}};
    sheet.signatureLine = QStringLiteral("班主任：王老师");
    sheet.date = QStringLiteral("2026年12月31日");
    const QString closing = QStringLiteral("班主任：王老师\n2026年12月31日");
    QTemporaryDir dir;
    for (const ClosingPlacement placement : {ClosingPlacement::OnceAtEnd, ClosingPlacement::OnEveryStrip}) {
        PrintLayout layout;
        layout.closing = placement;
        const bool onEveryStrip = placement == ClosingPlacement::OnEveryStrip;
        const QString pdf =
            writePdf(dir, QStringLiteral("评语%1.pdf").arg(int(placement)), sheet, stripsWith(layout));
        ASSERT_EQ(TestSupport::pdfPages(pdf).size(), 1);
        for (int i = 0; i < sheet.students.size(); ++i) {
            const QString inBox = TestSupport::pdfTextIn(pdf, 1, inPoints(layout.stripBox(i))).trimmed();
            // pdftotext keeps the closing apart from the comment with an empty line.
            EXPECT_EQ(inBox, sheet.students[i].comment +
                                 (onEveryStrip ? QStringLiteral("\n\n") + closing : QString()))
                << "box " << i << (onEveryStrip ? " with" : " without") << " the closing";
        }
        const PrintLayout::ClosingPlace place = layout.closingPlace(sheet.students.size(), 15);
        EXPECT_EQ(TestSupport::pdfTextIn(pdf, 1, inPoints(place.area)).trimmed(),
                  onEveryStrip ? QString() : closing);
    }
}

// What the fit says is what the page shows: at the sizes it gives, every comment lies whole inside
// its box's text area, at A4 two across with the closing once and at A5 one across with the closing
// on every strip; the strips it names as overflowing, printed at the layout's size, run out of their
// text area.
TEST(HandbookStripsTest, fittedCommentsLieWholeInTheirBoxesAndOverflowingOnesRunOut)
{
    const CommentSheet sheet = classOf45();
    const QString closing = QStringLiteral("班主任：王老师2026年12月31日");
    PrintLayout a5;
    a5.paper = PaperSize::A5;
    a5.boxWidth = 128;
    a5.boxHeight = 60;
    a5.pointSize = 12;
    a5.closing = ClosingPlacement::OnEveryStrip;
    QTemporaryDir dir;
    for (const PrintLayout& layout : {PrintLayout(), a5}) {
        const std::string paper = PrintLayout::paperName(layout.paper).toStdString();
        const bool onEveryStrip = layout.closing == ClosingPlacement::OnEveryStrip;
        const PrintLayout::Fitting fitting = HandbookStrips::fit(sheet, layout, stripsWith(layout).families);
        EXPECT_GT(fitting.overflowing.size(), 5) << paper;
        EXPECT_LT(fitting.overflowing.size(), 40) << paper;
        EXPECT_TRUE(fitting.tooLong.isEmpty()) << paper;

        const QString fitted =
            writePdf(dir, QStringLiteral("fitted.pdf"), sheet, stripsWith(layout, fitting.pointSizes));
        EXPECT_EQ(TestSupport::pdfPages(fitted).size(),
                  (45 + layout.stripsOnAPage() - 1) / layout.stripsOnAPage());
        const QList<BoxText> texts = textPerBox(fitted, layout, sheet.students.size());
        for (int i = 0; i < sheet.students.size(); ++i) {
            EXPECT_EQ(texts[i].text, sheet.students[i].comment + (onEveryStrip ? closing : QString()))
                << paper << " strip " << i;
            EXPECT_TRUE(texts[i].withinTextArea) << paper << " strip " << i;
        }
        EXPECT_EQ(texts.constLast().text, onEveryStrip ? QString() : closing) << paper;
    }

    const PrintLayout a4;
    const PrintLayout::Fitting fitting = HandbookStrips::fit(sheet, a4, stripsWith(a4).families);
    const QList<TestSupport::PdfWord> unshrunk =
        TestSupport::pdfWords(writePdf(dir, QStringLiteral("unshrunk.pdf"), sheet, stripsWith(a4)));
    for (int i = 0; i < sheet.students.size(); ++i) {
        const QRectF lastLine = markBox(unshrunk, i);
        ASSERT_FALSE(lastLine.isEmpty()) << i;
        const QRectF box = inPoints(a4.stripBox(i % a4.stripsOnAPage()));
        EXPECT_EQ(lastLine.bottom() > box.bottom() - PrintLayout::kPadding * kPointsPerMm + 0.5,
                  fitting.overflowing.contains(i))
            << "strip " << i;
    }
}

// The printer is drawn by the same code as the PDF file: a printed page and the PDF's page look alike,
// and the printer is sent the faces, as the PDF file holds them.
TEST(HandbookStripsTest, printedPagesLookLikeThePdfPages)
{
    CommentSheet sheet = classOf45();
    sheet.students.resize(12);
    PrintLayout layout;
    layout.fontFace = QStringLiteral("楷体");
    const PrintLayout::Fitting fitting = HandbookStrips::fit(sheet, layout, stripsWith(layout).families);
    const StripPrint strips = stripsWith(layout, fitting.pointSizes);
    QTemporaryDir dir;
    const QString pdf = writePdf(dir, QStringLiteral("文件.pdf"), sheet, strips);
    const QString printed = dir.filePath(QStringLiteral("打印.pdf"));
    {
        QPdfWriter printer(printed);
        printer.setPageLayout(HandbookStrips::pageLayout(layout));
        HandbookStrips::print(sheet, strips, printer);
    }
    const QList<TestSupport::GreyPage> filePages = TestSupport::pdfGreyPages(pdf, 100);
    const QList<TestSupport::GreyPage> printedPages = TestSupport::pdfGreyPages(printed, 100);
    ASSERT_EQ(filePages.size(), 2);
    ASSERT_EQ(printedPages.size(), 2);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(printedPages[page].width, filePages[page].width);
        EXPECT_LT(TestSupport::differingShare(printedPages[page], filePages[page]), 0.05) << "page " << page;
    }
    // The printer gets the faces themselves, not a drawing of every glyph.
    const QStringList fonts = TestSupport::pdfFontNames(printed);
    EXPECT_TRUE(std::any_of(fonts.cbegin(), fonts.cend(), [](const QString& font) {
        return font.contains(u"UKai");
    })) << fonts.join(u' ').toStdString();
    // Outlines for every glyph made it a hundred times the PDF file; the bold names 楷体 makes up from
    // its regular face still go as outlines.
    EXPECT_LT(QFileInfo(printed).size(), 10 * QFileInfo(pdf).size());
    // A page drawn otherwise is told apart: the comparison is not blind.
    EXPECT_GT(TestSupport::differingShare(printedPages[0], filePages[1]), 0.3);
}

// Qt's print-to-file (a PDF file chosen in the print dialog) gets the PDF that "输出文件" writes, not
// Qt's: its text copies out as written, with no look-alike radical for 雨力人言月 and 𠀾 kept; the
// paper turned and the pages chosen in the dialog apply, to paper as well.
TEST(HandbookStripsTest, printingToAPdfFileWritesThePdfOfTheFileOutput)
{
    CommentSheet sheet = classOf45();
    sheet.students.resize(12);
    sheet.students[0] = {QStringLiteral("王𠀾"), QStringLiteral("王𠀾：林晓雨力人言，2026年12月。完0。"),
                         QString()};
    const PrintLayout layout;
    const StripPrint strips = stripsWith(layout);
    QTemporaryDir dir;
    const auto printTo = [&](const QString& name, const std::function<void(QPrinter&)>& chooseInDialog) {
        const QString path = dir.filePath(name);
        // As on a PC without a printer, set up as the output window does, then chosen in the dialog.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setFullPage(true);
        printer.setPageLayout(HandbookStrips::pageLayout(layout));
        chooseInDialog(printer);
        printer.setOutputFileName(path);
        HandbookStrips::printOn(printer, sheet, strips);
        return path;
    };
    // Cairo dates the file; the rest is byte for byte the same.
    const auto undated = [](QByteArray bytes) {
        static const QRegularExpression date(QStringLiteral("/CreationDate \\([^)]*\\)"));
        return QString::fromLatin1(bytes).remove(date);
    };

    const QString printed = printTo(QStringLiteral("打印.pdf"), [](QPrinter&) {});
    EXPECT_EQ(undated(TestSupport::readFile(printed)), undated(HandbookStrips::pdf(sheet, strips)));
    const QStringList pages = TestSupport::pdfPages(printed);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(QString(pages[0])
                    .remove(QRegularExpression(QStringLiteral("\\s")))
                    .contains(sheet.students[0].comment))
        << pages[0].toStdString();
    EXPECT_FALSE(pages.join(QString()).contains(QRegularExpression(QStringLiteral("[\\x{2E80}-\\x{2FDF}]"))));

    const QString chosen = printTo(QStringLiteral("第二页.pdf"), [](QPrinter& printer) {
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPrintRange(QPrinter::PageRange);
        QPageRanges second;
        second.addPage(2);
        printer.setPageRanges(second);
    });
    const QStringList chosenPages = TestSupport::pdfPages(chosen);
    ASSERT_EQ(chosenPages.size(), 1);
    EXPECT_TRUE(chosenPages[0].contains(QStringLiteral("完8。")));
    EXPECT_FALSE(chosenPages[0].contains(QStringLiteral("完0。")));
    const QList<TestSupport::GreyPage> turned = TestSupport::pdfGreyPages(chosen, 72);
    ASSERT_EQ(turned.size(), 1);
    EXPECT_GT(turned[0].width, turned[0].height);

    // A printer gets only the chosen pages too.
    const QString onPaper = dir.filePath(QStringLiteral("纸.pdf"));
    {
        QPdfWriter printer(onPaper);
        printer.setPageLayout(HandbookStrips::pageLayout(layout));
        QPageRanges second;
        second.addPage(2);
        HandbookStrips::print(sheet, strips, printer, second);
    }
    ASSERT_EQ(TestSupport::pdfPages(onPaper).size(), 1);
    EXPECT_TRUE(TestSupport::printedPdfPages(onPaper)[0].contains(QStringLiteral("完8。")));
}
