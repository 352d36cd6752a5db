#include "support/TestSupport.h"

#include "output/CommentDocument.h"
#include "output/CommentPdf.h"
#include "output/CommentSheet.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Comments of very different lengths, so that frames meet page ends at many places.
CommentSheet classOf(int students)
{
    CommentSheet sheet;
    for (int i = 0; i < students; ++i) {
        const QString name = QStringLiteral("学生%1").arg(i);
        QString comment = name + QStringLiteral("：");
        for (int sentence = 0; sentence < 1 + (i * 7) % 12; ++sentence)
            comment += QStringLiteral("该生上课认真听讲，积极思考问题。");
        comment += QStringLiteral("完%1。").arg(i);
        sheet.students.append({name, comment, QString()});
    }
    sheet.signatureLine = QStringLiteral("班主任：王老师");
    sheet.date = QStringLiteral("2021年3月5日");
    return sheet;
}

std::unique_ptr<QTextDocument> laidOut(const CommentSheet& sheet, qreal width)
{
    auto document = CommentDocument::build(sheet, QFont(QStringLiteral("Noto Serif CJK SC"), 12));
    document->setTextWidth(width);
    return document;
}

// The page that shows the whole of a student's text, or -1 when it runs across a page end.
qsizetype pageOfFrame(const QTextDocument& document, QTextTable& table,
                      const QList<CommentDocument::PageSlice>& pages)
{
    const QTextTableCell cell = table.cellAt(0, 0);
    const qreal top = document.documentLayout()->blockBoundingRect(cell.firstCursorPosition().block()).top();
    const qreal bottom =
        document.documentLayout()->blockBoundingRect(cell.lastCursorPosition().block()).bottom();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (top >= pages[i].top && bottom <= pages[i].bottom)
            return i;
    }
    return -1;
}

void expectContiguous(const QList<CommentDocument::PageSlice>& pages, qreal height,
                      const QTextDocument& document)
{
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.constFirst().top, 0);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        EXPECT_LE(pages[i].bottom - pages[i].top, height) << "page " << i;
        if (i > 0) {
            EXPECT_EQ(pages[i].top, pages[i - 1].bottom);
        }
    }
    EXPECT_LE(pages.constLast().bottom, document.documentLayout()->documentSize().height());
}

} // namespace

TEST(CommentPagesTest, everyFrameStaysOnOnePage)
{
    const auto document = laidOut(classOf(40), 500);
    const qreal height = 420;
    const QList<CommentDocument::PageSlice> pages = CommentDocument::paginate(*document, height);
    expectContiguous(pages, height, *document);
    EXPECT_GT(pages.size(), 5);

    QList<qsizetype> pageOfEachFrame;
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            pageOfEachFrame.append(pageOfFrame(*document, *table, pages));
    }
    ASSERT_EQ(pageOfEachFrame.size(), 40);
    EXPECT_FALSE(pageOfEachFrame.contains(-1)) << "a frame is split";
}

TEST(CommentPagesTest, frameTallerThanAPageBreaksBetweenLines)
{
    CommentSheet sheet = classOf(1);
    sheet.students.first().comment =
        QStringLiteral("学生0：") + QStringLiteral("该生热爱集体，团结同学。").repeated(200);
    const auto document = laidOut(sheet, 300);
    const qreal height = 200;
    const QList<CommentDocument::PageSlice> pages = CommentDocument::paginate(*document, height);
    expectContiguous(pages, height, *document);
    EXPECT_GT(pages.size(), 3);

    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue; // the paragraphs Qt keeps around frames are not drawn
        const qreal top = document->documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            const qreal lineTop = top + line.y();
            const qreal lineBottom = lineTop + line.height();
            EXPECT_TRUE(std::any_of(pages.cbegin(), pages.cend(),
                                    [&](const CommentDocument::PageSlice& page) {
                                        return lineTop >= page.top && lineBottom <= page.bottom;
                                    }))
                << "line at " << lineTop << " is cut";
        }
    }
}

TEST(CommentPagesTest, pdfPagesShowEachCommentWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("评语.pdf"));
    const CommentSheet sheet = classOf(30);
    TestSupport::writeFile(path, CommentPdf::write(sheet, QFont(QStringLiteral("Noto Serif CJK SC"), 12)));

    QStringList pages = TestSupport::pdfPages(path);
    for (QString& page : pages)
        page.remove(u'\n'); // a comment's lines run on
    EXPECT_GT(pages.size(), 2);
    for (int i = 0; i < sheet.students.size(); ++i) {
        const auto page = std::find_if(pages.cbegin(), pages.cend(), [i](const QString& text) {
            return text.contains(QStringLiteral("学生%1：").arg(i));
        });
        ASSERT_NE(page, pages.cend()) << i;
        EXPECT_TRUE(page->contains(QStringLiteral("完%1。").arg(i)))
            << "comment " << i << " runs onto the next page";
    }
    EXPECT_TRUE(pages.constLast().contains(QStringLiteral("班主任：王老师")));
}
