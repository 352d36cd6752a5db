/*
 * Tests PrintLayout: storing its fields in the setup section of a RecordFile, checking values on
 * write and on read, and the page geometry it derives, namely box placement, capacity, the closing
 * area and font fitting. read falls back to the default for each unusable value, while write
 * throws VelmoraError and stores nothing. The geometry checks rely on a 10 mm paper margin, a gap
 * of about 4 mm between boxes and the default of eight boxes, two across, on A4.
 */
#include "support/TestSupport.h"

#include "store/VelmoraError.h"
#include "store/record/PrintLayout.h"
#include "store/record/RecordFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PrintLayoutTest : public ::testing::Test
{
protected:
    // Each call builds a new RecordFile on the same path, so writes and reads in a test go through
    // separate objects on one file.
    RecordFile record() const { return RecordFile(m_dir.filePath(QStringLiteral("dezod.ini"))); }

    QTemporaryDir m_dir;
};

// Values apart from the defaults, such as B5, two strips and a fractional width, so a read that
// fell back would not equal this layout.
PrintLayout handbookLayout()
{
    PrintLayout layout;
    layout.boxWidth = 150.5;
    layout.boxHeight = 55;
    layout.fontFace = QStringLiteral("楷体");
    layout.pointSize = 12;
    layout.paper = PaperSize::B5;
    layout.stripsPerPage = 2;
    layout.closing = ClosingPlacement::OnEveryStrip;
    return layout;
}

} // namespace

TEST_F(PrintLayoutTest, layoutIsStoredInSetupBesideWhatIsThereAndReadBack)
{
    TestSupport::writeFile(record().path(),
                           TestSupport::gbk(QStringLiteral("[setup]\r\nteacher=王老师\r\nedt1=一中\r\n")));
    EXPECT_EQ(PrintLayout::read(record()), PrintLayout()) << "nothing stored: the defaults";

    handbookLayout().write(record());
    EXPECT_EQ(PrintLayout::read(record()), handbookLayout());
    // The teacher and edt1 entries survive the write, so the layout replaces only its own keys in
    // the section.
    EXPECT_EQ(record().read(RecordFile::kSetupSection, u"teacher"), QStringLiteral("王老师"));
    EXPECT_EQ(record().read(RecordFile::kSetupSection, u"edt1"), QStringLiteral("一中"));
    // Numbers are stored as decimal text and the paper by its name, for example 150.5 and B5.
    EXPECT_EQ(record().read(RecordFile::kSetupSection, u"dayin.kuan"), QStringLiteral("150.5"));
    EXPECT_EQ(record().read(RecordFile::kSetupSection, u"dayin.zhizhang"), QStringLiteral("B5"));
    EXPECT_EQ(record().read(RecordFile::kSetupSection, u"dayin.ziti"), QStringLiteral("楷体"));
}

// A value another program or an old hand left unusable costs only that value.
TEST_F(PrintLayoutTest, unusableStoredValueReadsAsItsDefault)
{
    struct Case
    {
        const char* key;
        QString value;
    };
    // Each case spoils one stored value with a word, a negative, an out-of-range number, an
    // unknown face or paper, zero or NaN. Every other key holds its default from the write just
    // before, so the read equals PrintLayout() only if the spoiled value alone fell back.
    const Case cases[] = {
        {"dayin.kuan", QStringLiteral("宽")},    {"dayin.kuan", QStringLiteral("-5")},
        {"dayin.kuan", QStringLiteral("500")},   {"dayin.gao", QStringLiteral("12")},
        {"dayin.ziti", QStringLiteral("Arial")}, {"dayin.zihao", QStringLiteral("3")},
        {"dayin.zihao", QStringLiteral("nan")},  {"dayin.zhizhang", QStringLiteral("A3")},
        {"dayin.meiye", QStringLiteral("0")},    {"dayin.qianming", QStringLiteral("?")},
    };
    for (const Case& c : cases) {
        PrintLayout().write(record());
        record().write(RecordFile::kSetupSection, QString::fromLatin1(c.key), c.value);
        EXPECT_EQ(PrintLayout::read(record()), PrintLayout()) << c.key << "=" << c.value.toStdString();
    }
    // A box that fits A4 is kept with A4; with A5 it is too wide and the default box is read.
    PrintLayout wide;
    wide.boxWidth = 180;
    wide.write(record());
    EXPECT_EQ(PrintLayout::read(record()).boxWidth, 180);
    // Lower-case a5 is read as A5. A 180 mm box does not fit A5, so only the width falls back and
    // the paper is kept.
    record().write(RecordFile::kSetupSection, u"dayin.zhizhang", u"a5");
    EXPECT_EQ(PrintLayout::read(record()).paper, PaperSize::A5);
    EXPECT_EQ(PrintLayout::read(record()).boxWidth, PrintLayout().boxWidth);
}

TEST_F(PrintLayoutTest, layoutThatCannotBePrintedIsRefusedAndNothingStored)
{
    struct Case
    {
        PrintLayout layout;
        QString message;
    };
    // Each layout differs from the default in one field, so the message shows which check refused
    // it; 130 mm is over the 128 mm A5 limit that the message names.
    PrintLayout tooWide;
    tooWide.paper = PaperSize::A5;
    tooWide.boxWidth = 130;
    PrintLayout tooSmall;
    tooSmall.boxHeight = 20;
    PrintLayout tinyFont;
    tinyFont.pointSize = 6.5;
    PrintLayout unknownFace;
    unknownFace.fontFace = QStringLiteral("Comic");
    const Case cases[] = {
        {tooWide, QStringLiteral("A5 纸上的方框最大 128×190 毫米")},
        {tooSmall, QStringLiteral("方框的宽和高至少 30 毫米")},
        {tinyFont, QStringLiteral("字号须在 7 到 28 磅之间")},
        {unknownFace, QStringLiteral("没有“Comic”这种字体")},
    };
    for (const Case& c : cases) {
        try {
            // write must throw before it touches the file; the file-exists check after the loop
            // shows that no case created it.
            c.layout.write(record());
            ADD_FAILURE() << c.message.toStdString() << " was stored";
        } catch (const VelmoraError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    EXPECT_FALSE(QFile::exists(record().path()));
}

// Boxes fill the paper row by row inside the margins, with a gap to cut along, the used columns
// centred; the strips per page never exceed what the paper holds.
TEST(PrintLayoutGeometryTest, boxesFillThePaperWithinItsMarginsWithoutOverlapping)
{
    struct Case
    {
        PaperSize paper;
        double width;
        double height;
        int stripsPerPage;
        int capacity;
        int used;
    };
    // capacity is what the paper holds, and used is the smaller of that and stripsPerPage: asking
    // for 20 on A4 gives 8, and asking for 3 gives 3.
    const Case cases[] = {
        {PaperSize::A4, 92, 66, 8, 8, 8},  // the default: two across, four down
        {PaperSize::A4, 92, 66, 20, 8, 8}, // more asked than the paper holds
        {PaperSize::A4, 92, 66, 3, 8, 3},    {PaperSize::A5, 92, 66, 8, 2, 2},
        {PaperSize::B5, 156, 230, 1, 1, 1}, // one box filling a handbook page
        {PaperSize::A4, 60, 40, 99, 18, 18},
    };
    for (const Case& c : cases) {
        PrintLayout layout;
        layout.paper = c.paper;
        layout.boxWidth = c.width;
        layout.boxHeight = c.height;
        layout.stripsPerPage = c.stripsPerPage;
        const std::string what =
            PrintLayout::paperName(c.paper).toStdString() + " " + std::to_string(c.width);
        EXPECT_EQ(layout.capacity(), c.capacity) << what;
        ASSERT_EQ(layout.stripsOnAPage(), c.used) << what;
        const QRectF paper(QPointF(), layout.paperSize());
        // The printable area is the paper less 10 mm on each side, widened by 1e-9 so that a box
        // touching the margin exactly still counts as inside despite rounding.
        const QRectF printable =
            paper.marginsRemoved(QMarginsF(10, 10, 10, 10)).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
        double left = paper.width();
        double right = 0;
        for (int i = 0; i < c.used; ++i) {
            const QRectF box = layout.stripBox(i);
            EXPECT_EQ(box.size(), QSizeF(c.width, c.height)) << what;
            EXPECT_TRUE(printable.contains(box)) << what << " box " << i;
            left = std::min(left, box.left());
            right = std::max(right, box.right());
            for (int j = 0; j < i; ++j) {
                // Each earlier box is grown by just under 4 mm per side and must not meet the new
                // one, so neighbours keep about a 4 mm gap to cut along.
                const QRectF other = layout.stripBox(j).adjusted(-3.99, -3.99, 3.99, 3.99);
                EXPECT_FALSE(other.intersects(box)) << what << " boxes " << j << " and " << i;
            }
        }
        // Equal space left and right means the used columns sit centred on the page.
        EXPECT_NEAR(left, paper.width() - right, 1e-9) << what << " is not centred";
    }
}

TEST(PrintLayoutGeometryTest, closingOnceGoesBelowTheLastRowOrOntoANewPage)
{
    const PrintLayout layout; // 8 on a page, two across, rows 70 mm apart from 10 mm
    struct Case
    {
        qsizetype strips;
        int page;
        double top;
    };
    // Rows start 10 mm from the top and are 70 mm apart, so the closing goes at 80 after one row
    // and at 150 after two. 45 strips fill pages 0–4 and leave three rows on page 5, which puts
    // the closing at 220. A full page, or no strips at all, puts it at 10.
    const Case cases[] = {
        {1, 0, 80}, {2, 0, 80},  {3, 0, 150}, {45, 5, 220}, // 45 = 5 pages and 5 strips
        {8, 1, 10}, {16, 2, 10}, {0, 0, 10},
    };
    for (const Case& c : cases) {
        const PrintLayout::ClosingPlace place = layout.closingPlace(c.strips, 12);
        EXPECT_EQ(place.page, c.page) << c.strips;
        EXPECT_NEAR(place.area.top(), c.top, 1e-9) << c.strips;
        EXPECT_NEAR(place.area.left(), layout.stripBox(0).left(), 1e-9);
        // The area spans from the left of the first column to the right of the second, because the
        // default grid has two columns.
        EXPECT_NEAR(place.area.right(), layout.stripBox(1).right(), 1e-9) << "as wide as the grid";
    }
}

// The text area of the default box is 60 mm high. Each strip's text here is measured as growing with
// the square of the size, as set text does; `at10` is its height at 10.5 points.
TEST(PrintLayoutFitTest, overflowingStripsShrinkToTheLargestStepThatFits)
{
    struct Case
    {
        const char* what;
        double at10;
        double size;
        bool overflowing;
        bool tooLong;
    };
    // Height grows with the square of the size. 61 at 10.5 is about 55.3 at 10, so 10 fits. 80
    // needs 9, at about 58.8. 135 is exactly 60 at 7, and 400 is still about 178 at 7, so it stays
    // at the minimum and counts as too long.
    const Case cases[] = {
        {"fits", 50, 10.5, false, false},
        {"fits to the hundredth", 60, 10.5, false, false},
        {"a line too many", 61, 10, true, false},
        {"shrinks three steps", 80, 9, true, false},
        {"fits only at the smallest", 60 * 2.25, 7, true, false},
        {"too long for any size", 400, 7, true, true},
    };
    const PrintLayout layout;
    ASSERT_EQ(layout.textArea().height(), 60);
    QList<double> measuredSizes;
    const PrintLayout::Fitting fitting = layout.fit(std::size(cases), [&](qsizetype strip, double pointSize) {
        // Every size that fit asks about is recorded, so the later loop can check that it only
        // tries sizes on the step grid.
        measuredSizes.append(pointSize);
        return cases[strip].at10 * std::pow(pointSize / 10.5, 2);
    });
    ASSERT_EQ(fitting.pointSizes.size(), qsizetype(std::size(cases)));
    QList<qsizetype> overflowing;
    QList<qsizetype> tooLong;
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        EXPECT_EQ(fitting.pointSizes[i], cases[i].size) << cases[i].what;
        if (cases[i].overflowing)
            overflowing.append(i);
        if (cases[i].tooLong)
            tooLong.append(i);
    }
    // overflowing lists every strip that had to shrink; tooLong lists only those still too high at
    // the smallest size.
    EXPECT_EQ(fitting.overflowing, overflowing);
    EXPECT_EQ(fitting.tooLong, tooLong);
    for (const double size : measuredSizes)
        EXPECT_EQ(std::fmod(size, PrintLayout::kPointSizeStep), 0) << size;

    // A size between the steps shrinks to the step below it.
    PrintLayout odd;
    odd.pointSize = 10.3;
    // The measure overflows above 10.25 and fits below it, so the result 10 is the step just under
    // 10.3, not 10.3 or 9.5.
    EXPECT_EQ(
        odd.fit(1, [](qsizetype, double pointSize) { return pointSize > 10.25 ? 70.0 : 50.0; }).pointSizes,
        QList<double>{10});
}
