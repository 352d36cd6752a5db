#include "engine/WorkDocument.h"

#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

const WorkDocument::Fields kFields = {
    QStringLiteral("王芳"), QStringLiteral("七年级"), QStringLiteral("2班"),      QStringLiteral("21"),
    QStringLiteral("19"),   QStringLiteral("40"),     QStringLiteral("实验中学"), QStringLiteral("语文"),
};

WorkDocument::Fields fieldsWith(int index, const QString& value)
{
    WorkDocument::Fields fields = kFields;
    fields[static_cast<std::size_t>(index)] = value;
    return fields;
}

} // namespace

TEST(WorkDocumentTest, placeholdersAreReplacedLetterByLetterOnCharacters)
{
    struct Case
    {
        const char* what;
        QString body;
        WorkDocument::Fields fields;
        QString expected;
    };
    const Case cases[] = {
        {"every letter, every occurrence", QStringLiteral("A|B|C|D|E|F|G|H|A"), kFields,
         QStringLiteral("王芳|七年级|2班|21|19|40|实验中学|语文|王芳")},
        {"lower-case and full-width letters are text", QStringLiteral("a b h Ａ Ｂ Ｈ I Z"), kFields,
         QStringLiteral("a b h Ａ Ｂ Ｈ I Z")},
        {"inside a Latin word too", QStringLiteral("ABC班"), kFields, QStringLiteral("王芳七年级2班班")},
        // G is replaced after B, so a grade typed as G7 becomes the school name followed by 7.
        {"later letters are searched in earlier values", QStringLiteral("B"),
         fieldsWith(1, QStringLiteral("G7")), QStringLiteral("实验中学7")},
        {"a value is not searched again for its own letter", QStringLiteral("B"),
         fieldsWith(1, QStringLiteral("BB")), QStringLiteral("BB")},
        {"earlier letters are not searched in later values", QStringLiteral("H"),
         fieldsWith(7, QStringLiteral("A")), QStringLiteral("A")},
        {"an empty field removes its letter", QStringLiteral("第A页"), fieldsWith(0, QString()),
         QStringLiteral("第页")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkDocument::fillPlaceholders(c.body, c.fields), c.expected) << c.what;
}

TEST(WorkDocumentTest, bodyIsSplitAtEveryKindOfLineBreak)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("一"), {QStringLiteral("一")}},
        {QStringLiteral("一\r\n二\r\n三\r\n"),
         {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}},
        {QStringLiteral("一\r二\n三"), {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}},
        {QStringLiteral("一\r\n\r\n三"), {QStringLiteral("一"), QString(), QStringLiteral("三")}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("一\n\r二"), {QStringLiteral("一"), QString(), QStringLiteral("二")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkDocument::splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(WorkDocumentTest, pageIsWrittenByteForByteInGbkWithCrLf)
{
    const WorkDocument::PageContent content{
        fieldsWith(1, QStringLiteral("G7")),  QStringLiteral("班级工作计划"),
        QStringLiteral("A老师的<i>计划</i>"), QStringLiteral("本学期B共F人。\r\n\r\n男生D人，女生E人。\n"),
        QStringLiteral("2021年3月5日"),
    };
    const QByteArray expected = gbk(QStringLiteral(
        "<html>\r\n"
        "<Body bgcolor=\"white\">\r\n"
        "<p style=\"margin-bottom: 0\" align=\"center\"><b><font size=\"3\" color=\"#5100A2\">"
        "实验中学G72班班级工作计划</font></b></P>\r\n"
        "<p style=\"margin-bottom: 0\" align=\"center\"><b><font size=\"5\" color=\"#5100A2\">"
        "A老师的<i>计划</i></font></b></P>\r\n"
        "<Hr width=\"80%\"><BR>\r\n"
        "本学期实验中学7共40人。\r\n"
        "<p>\r\n"
        "\r\n"
        "<p>\r\n"
        "男生21人，女生19人。\r\n"
        "<p>\r\n"
        "<p></P>\r\n<p></P>\r\n<p></P>\r\n<p></P>\r\n"
        "<p style=\"margin-bottom: 0\" align=\"Right\"><b><font size=\"3\" color=\"#5100A2\">王芳<BR>\r\n"
        "<align=\"Right\">2021年3月5日</font></b></P>\r\n"
        "<p>\r\n"
        "</BODY></HTML>\r\n"));
    EXPECT_EQ(WorkDocument::pageBytes(content), expected);
}

TEST(WorkDocumentTest, emptyBodyGivesAPageWithoutBodyLines)
{
    const QStringList lines = WorkDocument::pageLines({kFields, QString(), QString(), QString(), QString()});
    ASSERT_EQ(lines.size(), 5 + 4 + 4);
    EXPECT_EQ(lines[5], QStringLiteral("<p></P>"));
}

TEST(WorkDocumentTest, writingReplacesThePageAndReportsAFolderThatCannotBeWritten)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("py1.html"));
    TestSupport::writeFile(page, "old");
    const WorkDocument::PageContent content{kFields, QStringLiteral("班级工作总结"), QStringLiteral("总结"),
                                            QStringLiteral("正文"), QStringLiteral("2021年3月5日")};
    WorkDocument::writePage(page, content);
    EXPECT_EQ(TestSupport::readFile(page), WorkDocument::pageBytes(content));

    const QString missing = dir.filePath(QStringLiteral("gone/py1.html"));
    try {
        WorkDocument::writePage(missing, content);
        FAIL() << "a page in a missing folder was reported written";
    } catch (const VelmoraError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(missing))))
            << error.what();
        EXPECT_GT(error.message().size(), QStringLiteral("Cannot create file \"%1\". ").arg(missing).size())
            << "the system's reason follows";
    }
}
