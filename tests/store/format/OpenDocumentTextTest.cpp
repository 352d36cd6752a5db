/*
 * Checks OpenDocumentText::withAsianText. It rewrites an .odt package so each Latin text property
 * in its content also has its Asian twin, and the result must still be a package an office suite
 * opens. Bytes that are not a package throw VelmoraError.
 */
#include "support/TestSupport.h"

#include "store/VelmoraError.h"
#include "store/format/OpenDocumentText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A work document as Qt's writer leaves it: a bold 18-point title and an italic body whose Asian size
// is already set.
TEST(OpenDocumentTextTest, everyLatinTextPropertyGetsItsAsianTwinAndThePackageStaysWhole)
{
    // ODT_FIXTURE is the fixture's path, given to the test by the build.
    const QByteArray written =
        OpenDocumentText::withAsianText(TestSupport::readFile(QStringLiteral(ODT_FIXTURE)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("计划.odt"));
    TestSupport::writeFile(path, written);

    // content.xml is read back out of the written file, so the package must be a readable zip, not
    // just bytes that hold the strings.
    const QString content = QString::fromUtf8(TestSupport::zipEntry(path, QStringLiteral("content.xml")));
    for (const QString& property :
         {QStringLiteral("style:font-weight-asian=\"bold\""),
          QStringLiteral("style:font-family-asian=\"Noto Serif CJK SC\""),
          QStringLiteral("style:font-size-asian=\"18pt\""),
          QStringLiteral("style:font-style-asian=\"italic\""),
          QStringLiteral("style:font-size-asian=\"9pt\""), QStringLiteral("fo:color=\"#5100a2\""),
          QStringLiteral("班级工作计划"), QStringLiteral("本学期 &amp; 下学期")})
        EXPECT_TRUE(content.contains(property))
            << property.toStdString() << " not in " << content.toStdString();
    // The body already had an Asian size of 9pt, so no twin of its Latin 12pt size replaces it.
    EXPECT_FALSE(content.contains(QStringLiteral("style:font-size-asian=\"12pt\"")))
        << "one already set stays";
    // Colour applies to all scripts, so no Asian twin is added for it.
    EXPECT_FALSE(content.contains(QStringLiteral("color-asian")));

    // An office finds the mimetype first and stored, and the manifest unchanged.
    EXPECT_EQ(written.mid(8, 2), QByteArray(2, '\0'));
    EXPECT_EQ(written.mid(30, 47), "mimetypeapplication/vnd.oasis.opendocument.text");
    EXPECT_TRUE(TestSupport::zipEntry(path, QStringLiteral("META-INF/manifest.xml")).contains("content.xml"));
}

TEST(OpenDocumentTextTest, bytesThatAreNoPackageAreReported)
{
    EXPECT_THROW(OpenDocumentText::withAsianText(QByteArrayLiteral("no package at all")), VelmoraError);
}
