/*
 * Checks CommentDocument::paginate, which splits a laid-out QTextDocument into PageSlice ranges no
 * taller than a given height. Each test builds a document at a fixed width, paginates it and
 * checks that the slices start at 0, follow one another with no gap and end within the layout. It
 * then checks further rules: a one-cell table that fits on a page sits wholly inside one slice, a
 * table taller than a page is cut only between text lines, and plain paragraphs fill every page
 * but the last to within three lines.
 */
#include "support/TestSupport.h"

#include "output/CommentDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// A document of frames of very different heights, so that frames meet page ends at many places; a
// paragraph closes it.
std::unique_ptr<QTextDocument> framesOf(int frames, qreal width, int lengthOfFirst = 0)
{
    auto document = std::make_unique<QTextDocument>();
    // Every frame's height follows from this face and size, so the places where frames meet page
    // ends depend on it.
    document->setDefaultFont(QFont(QStringLiteral("Noto Serif CJK SC"), 12));
    document->setDocumentMargin(0);
    QTextCursor cursor(document.get());
    QTextTableFormat format;
    format.setBorder(1);
    format.setCellPadding(10);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setBottomMargin(12);
    for (int i = 0; i < frames; ++i) {
        QString text = QStringLiteral("学生%1：").arg(i);
        // The first frame takes lengthOfFirst sentences when that is positive; otherwise frame i
        // gets 1 + (i*7) % 12, from 1 to 12. For example, i = 1 gives 8, i = 2 gives 4 and i = 3
        // gives 10.
        const int sentences = i == 0 && lengthOfFirst > 0 ? lengthOfFirst : 1 + (i * 7) % 12;
        for (int sentence = 0; sentence < sentences; ++sentence)
            text += QStringLiteral("该生上课认真听讲，积极思考问题。");
        cursor.insertTable(1, 1, format)->cellAt(0, 0).firstCursorPosition().insertText(text);
        // insertTable leaves the cursor in the new cell, so the cursor moves to the end; this puts
        // the next table after this one rather than inside it.
        cursor.movePosition(QTextCursor::End);
    }
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("班主任：王老师"));
    // Sets the width the layout wraps at; every height the tests read comes from this layout.
    document->setTextWidth(width);
    return document;
}

// The page that shows the whole of a student's text, or -1 when it runs across a page end.
qsizetype pageOfFrame(const QTextDocument& document, QTextTable& table,
                      const QList<CommentDocument::PageSlice>& pages)
{
    const QTextTableCell cell = table.cellAt(0, 0);
    // Measures the cell's text from its first block's top to its last block's bottom, leaving out
    // the border and padding.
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
            // Each slice begins where the one before ends, so no part of the document is skipped
            // or shown twice.
            EXPECT_EQ(pages[i].top, pages[i - 1].bottom);
        }
    }
    EXPECT_LE(pages.constLast().bottom, document.documentLayout()->documentSize().height());
}

} // namespace

TEST(CommentPagesTest, everyFrameStaysOnOnePage)
{
    const auto document = framesOf(40, 500);
    const qreal height = 420;
    const QList<CommentDocument::PageSlice> pages = CommentDocument::paginate(*document, height);
    expectContiguous(pages, height, *document);
    EXPECT_GT(pages.size(), 5);

    QList<qsizetype> pageOfEachFrame;
    // Only the tables among the root frame's children are counted; the plain blocks between and
    // after them give no frame and are passed over.
    for (auto it = document->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            pageOfEachFrame.append(pageOfFrame(*document, *table, pages));
    }
    ASSERT_EQ(pageOfEachFrame.size(), 40);
    EXPECT_FALSE(pageOfEachFrame.contains(-1)) << "a frame is split";
}

TEST(CommentPagesTest, frameTallerThanAPageBreaksBetweenLines)
{
    // One frame of 150 sentences at width 300 is expected to need more than three 200-high pages,
    // so it must be split and every cut must fall between lines.
    const auto document = framesOf(1, 300, 150);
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
            // line.y() is relative to its block, so the block's top is added to place the line in
            // the document.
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

TEST(CommentPagesTest, longRunOfParagraphsFillsEveryPageFromTheFirst)
{
    // A work document: a title and paragraphs, no frames, several pages long.
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Noto Serif CJK SC"), 12));
    QString html = QStringLiteral("<p align=\"center\"><b>班级工作计划</b></p>");
    for (int paragraph = 0; paragraph < 30; ++paragraph)
        html += QStringLiteral("<p>%1</p>")
                    .arg(QStringLiteral("本学期我们将继续加强班级管理，培养学生良好的学习习惯。")
                             .repeated(1 + paragraph % 4));
    document.setHtml(html);
    document.setTextWidth(400);
    const qreal height = 500;
    const QList<CommentDocument::PageSlice> pages = CommentDocument::paginate(document, height);
    expectContiguous(pages, height, document);
    ASSERT_GT(pages.size(), 2);
    // The title's first line sets the allowance: every page but the last, which holds what is
    // left, must come within three such lines of the full height.
    const qreal lineHeight = document.begin().layout()->lineAt(0).height();
    for (qsizetype i = 0; i + 1 < pages.size(); ++i)
        EXPECT_GT(pages[i].bottom - pages[i].top, height - 3 * lineHeight)
            << "page " << i << " is left short";
}
