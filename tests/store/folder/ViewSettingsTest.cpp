/*
 * Checks ViewSettings. It keeps per-window sizes and a text-size percentage in a settings file of
 * its own in the class folder, separate from the record file. The tests also cover how text size
 * steps, clamps and scales pixel sizes, and where fittedPlace puts a window on the available
 * screen. The fixture builds settings over a temporary folder. Tests that build a second
 * ViewSettings on the same folder show the values come back from disk, not from the instance that
 * wrote them.
 */
#include "store/folder/ViewSettings.h"

#include "store/record/RecordFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ViewSettingsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ViewSettings settings{dir.path()};
};

TEST_F(ViewSettingsTest, windowSizesAreStoredInTheirOwnFileAndReadBack)
{
    TestSupport::writeFile(QDir(dir.path()).filePath(RecordFile::kFileName),
                           TestSupport::gbk(QStringLiteral("[md]\r\nmd=张三\r\n")));
    const QByteArray record = TestSupport::readFile(QDir(dir.path()).filePath(RecordFile::kFileName));

    EXPECT_EQ(settings.windowSize(QStringLiteral("TForm1")), std::nullopt);
    // The second field is the maximised flag; the expected bytes show it as a trailing " max"
    // after WIDTHxHEIGHT in the chuangkou section, with CR LF line ends.
    settings.setWindowSize(QStringLiteral("TForm1"), {QSize(1100, 700), true});
    settings.setWindowSize(QStringLiteral("TForm3"), {QSize(700, 640), false});

    EXPECT_EQ(TestSupport::readFile(settings.path()),
              QByteArray("[chuangkou]\r\nTForm1=1100x700 max\r\nTForm3=700x640\r\n"));
    EXPECT_EQ(settings.windowSize(QStringLiteral("TForm1")),
              (ViewSettings::WindowSize{QSize(1100, 700), true}));
    // A fresh instance over the same folder reads TForm3 back, so the size was stored, not just
    // kept in memory.
    EXPECT_EQ(ViewSettings(dir.path()).windowSize(QStringLiteral("TForm3")),
              (ViewSettings::WindowSize{QSize(700, 640), false}));
    // The class's record file is not where a screen's settings go.
    EXPECT_EQ(TestSupport::readFile(QDir(dir.path()).filePath(RecordFile::kFileName)), record);
}

TEST_F(ViewSettingsTest, storedTextThatIsNoSettingReadsAsNone)
{
    const struct
    {
        QByteArray size;
        QByteArray percent;
    } cases[] = {{"", ""},        {"900", "abc"},       {"900x", "79"},
                 {"x600", "201"}, {"-900x600", "-100"}, {"900x600 min", "1e2"},
                 {"9x6", " "}};
    for (const auto& c : cases) {
        // The settings file is overwritten on each pass, so each case is read on its own.
        TestSupport::writeFile(settings.path(), "[chuangkou]\r\nTForm1=" + c.size +
                                                    "\r\n[zihao]\r\nbili=" + c.percent + "\r\n");
        EXPECT_EQ(settings.windowSize(QStringLiteral("TForm1")), std::nullopt) << c.size.constData();
        EXPECT_EQ(settings.textPercent(), ViewSettings::kDefaultTextPercent) << c.percent.constData();
    }
}

TEST_F(ViewSettingsTest, textSizeStepsWithinItsRangeAndScalesDesignedSizes)
{
    EXPECT_EQ(settings.textPercent(), 100);
    settings.setTextPercent(130);
    EXPECT_EQ(ViewSettings(dir.path()).textPercent(), 130);
    // Storing 500 is clamped to kMaxTextPercent, not refused.
    settings.setTextPercent(500);
    EXPECT_EQ(settings.textPercent(), ViewSettings::kMaxTextPercent);

    // Steps are 10 points each way and stop at the bounds instead of passing them.
    EXPECT_EQ(ViewSettings::largerText(100), 110);
    EXPECT_EQ(ViewSettings::largerText(ViewSettings::kMaxTextPercent), ViewSettings::kMaxTextPercent);
    EXPECT_EQ(ViewSettings::smallerText(100), 90);
    EXPECT_EQ(ViewSettings::smallerText(ViewSettings::kMinTextPercent), ViewSettings::kMinTextPercent);

    // The results fit rounding up of size times percent over 100: 17 at 150 % is 25.5 and gives
    // 26, and 9 at 80 % is 7.2 and gives 8.
    EXPECT_EQ(ViewSettings::textPixels(17, 100), 17);
    EXPECT_EQ(ViewSettings::textPixels(17, 150), 26); // 25.5 rounds up
    EXPECT_EQ(ViewSettings::textPixels(15, 80), 12);
    EXPECT_EQ(ViewSettings::textPixels(9, 80), 8);
}

TEST(ViewSettingsFitTest, aWindowOpensWhollyOnTheAvailableScreen)
{
    // A title bar of 24 and a border of 1 on the other sides. The window's inner rectangle must
    // leave room for these inside the available area.
    const QMargins frame(1, 24, 1, 1);
    // The expected rectangles follow this rule: shrink the wanted size to the available area less
    // the frame, centre it on the given point, then move it so the frame stays on screen. In the
    // edge case, centring 560x452 on (1300, 700) puts the right edge at 1580, so the window moves
    // left until its right edge is 1364, one pixel inside. Its bottom comes up to 766 the same
    // way, giving (805, 315). When it fits, 824x563 on (683, 384) gives (272, 103).
    const struct
    {
        const char* what;
        QSize wanted;
        QPoint centre;
        QRect available;
        QRect expected;
    } cases[] = {
        {"fits: centred", QSize(824, 563), QPoint(683, 384), QRect(0, 0, 1366, 768),
         QRect(272, 103, 824, 563)},
        {"too tall at 150 %", QSize(824, 563), QPoint(455, 256), QRect(0, 0, 911, 512),
         QRect(44, 24, 824, 487)},
        {"too wide and tall at 200 %", QSize(824, 563), QPoint(341, 192), QRect(0, 0, 683, 384),
         QRect(1, 24, 681, 359)},
        {"centred on a window near the edge", QSize(560, 452), QPoint(1300, 700), QRect(0, 0, 1366, 768),
         QRect(805, 315, 560, 452)},
        {"a panel on the left and a second screen", QSize(400, 300), QPoint(1930, 10),
         QRect(1960, 0, 1920, 1040), QRect(1961, 24, 400, 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewSettings::fittedPlace(c.wanted, c.centre, frame, c.available), c.expected) << c.what;
}

} // namespace
