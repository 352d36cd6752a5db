/*
 * Checks IniDocument, the reader and writer of the record's INI dialect. The tests cover lookup
 * rules (trimming, paired quotes, case-insensitive sections and keys, CR LF or LF), Latin case
 * folding that does not split multibyte characters, and where writes go, keeping the other bytes
 * of the file as they were. They also cover exact round trips of values with line breaks, keys the
 * format refuses, setValues matching single writes, the encodings fromFileBytes takes over, and
 * reading from a device. gbk() encodes the expected text in the document's own encoding.
 */
#include "store/format/IniDocument.h"
#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

// expected is a null QString where the section or key is missing or the value is empty.
struct ReadCase
{
    const char* what;
    QString file;
    QString section;
    QString key;
    QString expected;
};

} // namespace

TEST(IniDocument, readsByTheDialectRules)
{
    // Quotes are stripped only when both ends have the same kind, and a key is only found in its
    // own section. Only the first = splits key from value.
    const ReadCase cases[] = {
        {"plain value", QStringLiteral("[md]\r\nmd=张三 李四\r\n"), QStringLiteral("md"),
         QStringLiteral("md"), QStringLiteral("张三 李四")},
        {"blank after = dropped", QStringLiteral("[md]\r\nmd= 张三\r\n"), QStringLiteral("md"),
         QStringLiteral("md"), QStringLiteral("张三")},
        {"tabs and blanks around", QStringLiteral("[py]\r\n 张三 =\t好学生 \t\r\n"), QStringLiteral("py"),
         QStringLiteral("张三"), QStringLiteral("好学生")},
        {"single quotes removed", QStringLiteral("[py]\r\n张三='好'\r\n"), QStringLiteral("py"),
         QStringLiteral("张三"), QStringLiteral("好")},
        {"double quotes removed", QStringLiteral("[py]\r\n张三=\"好\"\r\n"), QStringLiteral("py"),
         QStringLiteral("张三"), QStringLiteral("好")},
        {"unmatched quotes kept", QStringLiteral("[py]\r\n张三='好\"\r\n"), QStringLiteral("py"),
         QStringLiteral("张三"), QStringLiteral("'好\"")},
        {"section and key case-insensitive", QStringLiteral("[SetUp]\r\nTeacher=王老师\r\n"),
         QStringLiteral("setup"), QStringLiteral("TEACHER"), QStringLiteral("王老师")},
        {"LF line ends", QStringLiteral("[md]\nmd=张三\n[py]\n张三=好\n"), QStringLiteral("py"),
         QStringLiteral("张三"), QStringLiteral("好")},
        {"missing key", QStringLiteral("[py]\r\n张三=好\r\n"), QStringLiteral("py"), QStringLiteral("李四"),
         QString()},
        {"missing section", QStringLiteral("[py]\r\n张三=好\r\n"), QStringLiteral("xs"), QStringLiteral("1"),
         QString()},
        {"key of another section", QStringLiteral("[md]\r\n1=x\r\n[xs]\r\n2=y\r\n"), QStringLiteral("xs"),
         QStringLiteral("1"), QString()},
        {"empty value", QStringLiteral("[setup]\r\nteacher=\r\n"), QStringLiteral("setup"),
         QStringLiteral("teacher"), QString()},
        {"value holding =", QStringLiteral("[py]\r\n张三=a=b\r\n"), QStringLiteral("py"),
         QStringLiteral("张三"), QStringLiteral("a=b")},
    };
    for (const ReadCase& c : cases) {
        // Built straight from bytes with the constructor, not through fromFileBytes, so no
        // encoding detection is involved.
        const IniDocument document(gbk(c.file));
        EXPECT_EQ(document.value(c.section, c.key), c.expected) << c.what;
        // Reading many keys in one pass follows the same rules, one answer per key asked.
        EXPECT_EQ(document.values(c.section, {c.key, QStringLiteral("另一个"), c.key}),
                  (QStringList{c.expected, QString(), c.expected}))
            << c.what;
    }
}

TEST(IniDocument, comparesLatinCaseOnlyOutsideChineseCharacters)
{
    // Two characters whose trail bytes are 'A' and 'a': folding must not make them one key.
    const QByteArray upper = QByteArray::fromHex("d841");
    const QByteArray lower = QByteArray::fromHex("d861");
    const IniDocument document("[py]\r\n" + upper + "=upper\r\n" + lower + "=lower\r\n");
    // Each key finds its own value, so the upper and lower spellings stay two keys.
    EXPECT_EQ(document.value(u"py", TestSupport::fromGbk(upper)), QStringLiteral("upper"));
    EXPECT_EQ(document.value(u"py", TestSupport::fromGbk(lower)), QStringLiteral("lower"));
}

TEST(IniDocument, writesInOrderOfFirstWritingWithCrLf)
{
    // The first write of a section and key fixes where they sit. Writing "MD"/"MD" later replaces
    // the value in place and keeps the first spelling. An empty value is written as "李四=", and a
    // trailing blank in a value is written as given.
    IniDocument document;
    document.setValue(u"md", u"md", u"张三 李四");
    document.setValue(u"py", u"张三", u"张三：好学生");
    document.setValue(u"py", u"李四", u"");
    document.setValue(u"MD", u"MD", u"张三");
    document.setValue(u"py", u"张三", u"张三：很好");
    document.setValue(u"xs", u"1", u"张三 ");
    EXPECT_EQ(document.bytes(), gbk(QStringLiteral("[md]\r\nmd=张三\r\n[py]\r\n张三=张三：很好\r\n李四=\r\n"
                                                   "[xs]\r\n1=张三 \r\n")));
}

TEST(IniDocument, addsKeysAtTheEndOfTheirSectionAndKeepsOtherBytes)
{
    // The original mixes CR LF and LF and has a comment and a blank line. New keys go after the
    // last key of their section, before the blank line, and each added line ends in CR LF; every
    // other byte stays.
    const QByteArray original = gbk(QStringLiteral("; kept\r\n[md]\r\nmd=张三\r\n\r\n[py]\nx=1\n"));
    IniDocument document(original);
    document.setValue(u"md", u"extra", u"v");
    document.setValue(u"py", u"y", u"2");
    EXPECT_EQ(document.bytes(),
              gbk(QStringLiteral("; kept\r\n[md]\r\nmd=张三\r\nextra=v\r\n\r\n[py]\nx=1\ny=2\r\n")));

    // When the last line has no line end, CR LF is added before the new key is appended.
    IniDocument unterminated(gbk(QStringLiteral("[py]\r\nx=1")));
    unterminated.setValue(u"py", u"y", u"2");
    EXPECT_EQ(unterminated.bytes(), gbk(QStringLiteral("[py]\r\nx=1\r\ny=2\r\n")));
}

TEST(IniDocument, roundTripsValuesExactly)
{
    // The values hold CR, LF, backslashes, surrounding quotes, text far longer than one line,
    // characters beyond the basic plane, and a null string. Each must read back equal, and the key
    // written after it must still be found, so however such values are stored they keep to one
    // line.
    const QString values[] = {
        QStringLiteral("张三：第一行\r\n第二行\n第三行\r"),
        QStringLiteral("带反斜杠\\n的\\文字\r\n换行"),
        QStringLiteral("\"自带引号\""),
        QStringLiteral("\"C:\\new\""),
        QString(3000, QChar(0x597D)), // far beyond the old 2047-byte cut
        QStringLiteral("生僻字𠀀𪚥䶮"),
        QString(),
    };
    for (const QString& value : values) {
        IniDocument document;
        document.setValue(u"py", u"张三", value);
        document.setValue(u"py", u"李四", u"后面的键");
        const IniDocument reread(document.bytes());
        EXPECT_EQ(reread.value(u"py", u"张三"), value);
        EXPECT_EQ(reread.value(u"py", u"李四"), QStringLiteral("后面的键")) << "line structure intact";
    }
}

TEST(IniDocument, storesValuesWithoutLineBreaksByteForByte)
{
    IniDocument document;
    // A value with no line break is stored as given: inner quotes and the backslash are not
    // escaped.
    document.setValue(u"py", u"张三", u"张三：成绩 'A'，\\很好");
    EXPECT_EQ(document.bytes(), gbk(QStringLiteral("[py]\r\n张三=张三：成绩 'A'，\\很好\r\n")));
}

TEST(IniDocument, refusesKeysTheFormatCannotHold)
{
    // The keys hold an =, a line break, brackets, a leading blank, a trailing tab, or nothing at
    // all. Each throws VelmoraError and leaves the bytes unchanged.
    const QString badKeys[] = {QStringLiteral("a=b"),   QStringLiteral("张\n三"), QStringLiteral("[张三]"),
                               QStringLiteral(" 张三"), QStringLiteral("张三\t"), QString()};
    for (const QString& key : badKeys) {
        IniDocument document(gbk(QStringLiteral("[py]\r\n张三=好\r\n")));
        const QByteArray before = document.bytes();
        EXPECT_THROW(document.setValue(u"py", key, u"x"), VelmoraError) << key.toStdString();
        EXPECT_EQ(document.bytes(), before);
    }
}

TEST(IniDocument, setsManyKeysInOnePassLikeSingleWrites)
{
    // In the batch, "a" matches the existing "A" without regard to case and keeps the spelling
    // "A". "c" is new and goes after "b", the last key of py. A later value for the same key in
    // the batch wins.
    const QByteArray original =
        gbk(QStringLiteral("[md]\r\nmd=a\r\n[py]\r\nA=old\r\nb=keep\r\n[xs]\r\n1=x\r\n"));
    IniDocument batch(original);
    batch.setValues(u"py", {{QStringLiteral("c"), QStringLiteral("new")},
                            {QStringLiteral("a"), QStringLiteral("first")},
                            {QStringLiteral("c"), QStringLiteral("newer")},
                            {QStringLiteral("a"), QStringLiteral("second")}});
    IniDocument single(original);
    single.setValue(u"py", u"c", u"new");
    single.setValue(u"py", u"a", u"first");
    single.setValue(u"py", u"c", u"newer");
    single.setValue(u"py", u"a", u"second");
    EXPECT_EQ(batch.bytes(), single.bytes());
    EXPECT_EQ(
        batch.bytes(),
        gbk(QStringLiteral("[md]\r\nmd=a\r\n[py]\r\nA=second\r\nb=keep\r\nc=newer\r\n[xs]\r\n1=x\r\n")));
}

TEST(IniDocument, takesOverTheFormsOtherEditorsLeave)
{
    // Every form below must be read and written back as the canonical GBK bytes with CR LF, lone
    // CR included.
    const QString text = QStringLiteral("[md]\r\nmd=张三 李四\r\n[py]\r\n张三=张三：好\r\n");
    const QByteArray canonical = gbk(text);
    const QByteArray utf16le = TestSupport::utf16(text, QSysInfo::LittleEndian);
    const QByteArray utf16be = TestSupport::utf16(text, QSysInfo::BigEndian);
    const struct
    {
        const char* form;
        QByteArray bytes;
    } forms[] = {
        {"GBK, CR LF", canonical},
        {"GBK, lone CR", gbk(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")))},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-8 without byte-order mark", text.toUtf8()},
        {"UTF-8, LF only", QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8()},
        {"UTF-16LE", utf16le},
        {"UTF-16BE", utf16be},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        const std::optional<IniDocument> document = IniDocument::fromFileBytes(form.bytes);
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(document->value(u"md", u"md"), QStringLiteral("张三 李四"));
        EXPECT_EQ(document->value(u"py", u"张三"), QStringLiteral("张三：好"));
        EXPECT_EQ(document->bytes(), canonical) << "written back as GB18030 with CR LF";
    }
    const QByteArray lfOnlyGbk = gbk(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // GBK with LF only is the exception: it is already in the document's encoding, so its bytes
    // are kept unchanged.
    EXPECT_EQ(IniDocument::fromFileBytes(lfOnlyGbk)->bytes(), lfOnlyGbk)
        << "a file in our encoding stays as it is";
}

TEST(IniDocument, refusesBytesThatAreNoText)
{
    // Bytes that decode as none of the accepted forms give nullopt. A NUL byte added to otherwise
    // valid GBK text does the same.
    const QByteArray garbage("\x80\xFF\x01\x9A\xFF\x00\x13\x80", 8);
    EXPECT_FALSE(IniDocument::fromFileBytes(garbage).has_value());
    EXPECT_FALSE(IniDocument::fromFileBytes(gbk(QStringLiteral("[py]\r\n张三=好")) + '\0').has_value());
}

TEST(IniDocument, readsFromADevice)
{
    QByteArray bytes = gbk(QStringLiteral("[py]\r\n张三=好\r\n"));
    // fromDevice takes an already opened QIODevice and returns an optional, dereferenced here
    // because the text is valid.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(IniDocument::fromDevice(buffer)->value(u"py", u"张三"), QStringLiteral("好"));
}
