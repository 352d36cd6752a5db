/*
 * Tests TextCodec's guess of a byte string's encoding and its clean flag. detect and
 * decodeDetected must agree on both. Bytes that are not UTF-8 or UTF-16 are taken as GB18030, and
 * they are unclean when cut inside a character or when they hold a NUL.
 */
#include "store/TextCodec.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(TextCodec, tellsTheEncodingAndWhetherTheTextIsClean)
{
    using TextCodec::Encoding;
    const QString rare = QStringLiteral("王𠀾");
    // The overlong pair C0 AF is refused as UTF-8, yet it decodes without error as GB18030, so it
    // counts as clean.
    const struct
    {
        const char* what;
        QByteArray bytes;
        Encoding encoding;
        bool clean;
    } cases[] = {
        {"ASCII", "md=Tom", Encoding::Gb18030, true},
        {"GBK", TestSupport::gbk(QStringLiteral("张三：好")), Encoding::Gb18030, true},
        {"GB18030 four-byte character", TestSupport::gbk(rare), Encoding::Gb18030, true},
        {"GBK cut in a character", TestSupport::gbk(QStringLiteral("张三")).chopped(1), Encoding::Gb18030,
         false},
        {"NUL", QByteArray("md=\0", 4), Encoding::Gb18030, false},
        {"UTF-8", rare.toUtf8(), Encoding::Utf8, true},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + rare.toUtf8(), Encoding::Utf8, true},
        {"overlong UTF-8 is no UTF-8", QByteArray("\xC0\xAF"), Encoding::Gb18030, true},
        {"lone lead byte at the end", QByteArray("md=\x81"), Encoding::Gb18030, false},
        {"UTF-16LE", TestSupport::utf16(rare, QSysInfo::LittleEndian), Encoding::Utf16Le, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextCodec::Detection detection = TextCodec::detect(c.bytes);
        EXPECT_EQ(detection.encoding, c.encoding);
        EXPECT_EQ(detection.clean, c.clean);
        const TextCodec::DetectedText decoded = TextCodec::decodeDetected(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.clean, c.clean);
        // Only the UTF-8 and UTF-16 cases encode exactly the rare string. There the decoded text
        // must equal it, which also shows that the byte-order mark was dropped.
        if (c.clean && c.encoding != Encoding::Gb18030) {
            EXPECT_EQ(decoded.text, rare) << "the byte-order mark is no part of the text";
        }
    }
}
