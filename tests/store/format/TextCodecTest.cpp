/*
 * Tests TextCodec on the encodings it tells apart: GB18030, UTF-8 and UTF-16LE. For each byte
 * string, detect and decodeDetected must give the same encoding and the same clean flag, and
 * decodeDetected must give the expected text when the bytes are clean. Plain ASCII and byte
 * strings that are not valid UTF-8 come out as GB18030; an overlong UTF-8 sequence is one such
 * case. A character cut short or a NUL byte leaves the encoding as guessed but marks the text as
 * not clean. A leading byte-order mark chooses the encoding and is dropped from the text.
 */
#include "store/format/TextCodec.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

// GBK names whose bytes are also valid UTF-8 read as "֣ΰ лǿ Фѩ" there; taking them as UTF-8 would
// garble a class for good at the next write. Chinese saved as UTF-8 reads as ideographs there.
TEST(TextCodec, tellsTheEncodingWhetherTheTextIsCleanAndTheText)
{
    using TestSupport::gbk;
    using TextCodec::Encoding;
    // A character outside the Basic Multilingual Plane: four bytes in GB18030 and a surrogate pair
    // in UTF-16.
    const QString rare = QStringLiteral("王𠀾");
    const QString names = QStringLiteral("郑伟 谢强 肖雪");
    // Ideographs mixed with a middle dot, a dash and digits, which must still read as UTF-8.
    const QString minorityName = QStringLiteral("阿依古丽·买买提—3班");
    const QString pinyin = QStringLiteral("吕 Lǚ José");
    const struct
    {
        const char* what;
        QByteArray bytes;
        Encoding encoding;
        std::optional<QString> cleanText; // nothing when the text is not clean
    } cases[] = {
        {"ASCII", "md=Tom", Encoding::Gb18030, QStringLiteral("md=Tom")},
        {"GBK", gbk(QStringLiteral("张三：好")), Encoding::Gb18030, QStringLiteral("张三：好")},
        {"GB18030 four-byte character", gbk(rare), Encoding::Gb18030, rare},
        {"GBK cut in a character", gbk(QStringLiteral("张三")).chopped(1), Encoding::Gb18030, std::nullopt},
        {"NUL", QByteArray("md=\0", 4), Encoding::Gb18030, std::nullopt},
        {"UTF-8", rare.toUtf8(), Encoding::Utf8, rare},
        {"UTF-8 with byte-order mark, which is no part of the text", "\xEF\xBB\xBF" + rare.toUtf8(),
         Encoding::Utf8, rare},
        {"overlong UTF-8 is no UTF-8", QByteArray("\xC0\xAF"), Encoding::Gb18030, QStringLiteral("蜡")},
        {"lone lead byte at the end", QByteArray("md=\x81"), Encoding::Gb18030, std::nullopt},
        {"UTF-16LE", TestSupport::utf16(rare, QSysInfo::LittleEndian), Encoding::Utf16Le, rare},
        {"the three names in GBK", gbk(names), Encoding::Gb18030, names},
        {"a file of one name", gbk(QStringLiteral("郑伟\r\n")), Encoding::Gb18030,
         QStringLiteral("郑伟\r\n")},
        {"a name reading as a lone symbol", gbk(QStringLiteral("路")), Encoding::Gb18030,
         QStringLiteral("路")},
        {"GBK names in a record file", gbk(QStringLiteral("[md]\r\nmd=魏巍 叶倩 郑伟\r\n")),
         Encoding::Gb18030, QStringLiteral("[md]\r\nmd=魏巍 叶倩 郑伟\r\n")},
        {"GBK reading as a CJK radical beside a letter", gbk(QStringLiteral("唷扳骸")), Encoding::Gb18030,
         QStringLiteral("唷扳骸")},
        {"UTF-8 Chinese", names.toUtf8(), Encoding::Utf8, names},
        {"UTF-8 Chinese with byte-order mark", "\xEF\xBB\xBF" + names.toUtf8(), Encoding::Utf8, names},
        {"UTF-8 Chinese with a middle dot and a dash", minorityName.toUtf8(), Encoding::Utf8, minorityName},
        {"UTF-8 Chinese with Latin letters", pinyin.toUtf8(), Encoding::Utf8, pinyin},
        {"UTF-8 that cannot be GBK, without ideographs", QStringLiteral("—").toUtf8(), Encoding::Utf8,
         QStringLiteral("—")},
    };
    // SCOPED_TRACE names the case in any failure inside the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextCodec::Detection detection = TextCodec::detect(c.bytes);
        EXPECT_EQ(detection.encoding, c.encoding);
        EXPECT_EQ(detection.clean, c.cleanText.has_value());
        // Detection and decoding are separate calls, so both are checked for agreement.
        const TextCodec::DetectedText decoded = TextCodec::decodeDetected(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.clean, c.cleanText.has_value());
        // Text is compared only for clean cases; for the others, only the flag and encoding are
        // fixed.
        if (c.cleanText) {
            EXPECT_EQ(decoded.text, *c.cleanText);
        }
    }
}
