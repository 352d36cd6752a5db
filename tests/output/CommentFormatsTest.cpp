#include "support/TestSupport.h"

#include "output/CommentSheet.h"
#include "output/OutputFormat.h"
#include "store/AtomicFile.h"
#include "store/RecordFile.h"
#include "store/VelmoraError.h"
#include "ui/common/Fonts.h"

#include <QFont>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using TestSupport::readFile;

namespace {

const QString kSignature = QStringLiteral("王老师");
const QString kDate = QStringLiteral("2021年3月5日");

// A comment with a line break, one with a rare name character, one never stored and one stored
// without its name prefix.
class CommentFormatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const RecordFile record(m_dir.filePath(QStringLiteral("dezod.ini")));
        record.write(RecordFile::kCommentSection, QStringLiteral("张三"),
                     QStringLiteral("张三：上课认真。\n作业按时完成。"));
        record.write(RecordFile::kCommentSection, QStringLiteral("王𠀾"), QStringLiteral("王𠀾：乐于助人。"));
        record.write(RecordFile::kCommentSection, QStringLiteral("孙七"), QStringLiteral("积极发言。"));
    }

    CommentSheet sheet(bool withSignature = true, bool withDate = true) const
    {
        return CommentSheet::gather(
            RecordFile(m_dir.filePath(QStringLiteral("dezod.ini"))),
            {QStringLiteral("张三"), QStringLiteral("王𠀾"), QStringLiteral("赵六"), QStringLiteral("孙七")},
            withSignature ? std::optional(kSignature) : std::nullopt,
            withDate ? std::optional(kDate) : std::nullopt);
    }

    QString write(OutputFormat format, const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        AtomicFile::save(path, OutputFormats::encode(format, sheet(), Fonts::documentFont(Fonts::kSong, 12)));
        return path;
    }

    QTemporaryDir m_dir;
};

// The texts of the elements called `element` in document order, an element's own line breaks
// (<text:line-break/>) and nested spans included.
QStringList elementTexts(const QByteArray& xml, QStringView element)
{
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == element)
            texts.append(reader.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return texts;
}

// The workbook's first sheet as cell reference → text, shared strings resolved.
QMap<QString, QString> workbookCells(const QString& path)
{
    const QStringList shared = elementTexts(
        TestSupport::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("si"));
    QMap<QString, QString> cells;
    QXmlStreamReader reader(TestSupport::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"c")
            continue;
        const QString reference = reader.attributes().value(QStringLiteral("r")).toString();
        const bool sharedString = reader.attributes().value(QStringLiteral("t")) == u"s";
        if (!reader.readNextStartElement()) // a cell with a format and no value
            continue;
        const QString value = reader.readElementText();
        cells.insert(reference, sharedString ? shared.value(value.toInt()) : value);
    }
    return cells;
}

} // namespace

TEST_F(CommentFormatsTest, gatheredCommentsKeepOrderAndGetTheNamePrefix)
{
    const CommentSheet gathered =
        CommentSheet::gather(RecordFile(m_dir.filePath(QStringLiteral("dezod.ini"))),
                             {QStringLiteral("孙七"), QString(), QStringLiteral("张三"),
                              QStringLiteral("孙七"), QStringLiteral("赵六")},
                             std::nullopt, std::nullopt);
    QStringList comments;
    for (const CommentSheet::Student& student : gathered.students)
        comments.append(student.comment);
    EXPECT_EQ(comments, QStringList({QStringLiteral("孙七：积极发言。"),
                                     QStringLiteral("张三：上课认真。\n作业按时完成。"),
                                     QStringLiteral("孙七：积极发言。"), QStringLiteral("赵六：")}));
    EXPECT_TRUE(gathered.closingLines.isEmpty());
}

TEST_F(CommentFormatsTest, closingLinesFollowTheCheckBoxes)
{
    const RecordFile record(m_dir.filePath(QStringLiteral("dezod.ini")));
    struct Case
    {
        std::optional<QString> signature;
        std::optional<QString> date;
        QStringList expected;
    };
    const Case cases[] = {
        {kSignature, kDate, {QStringLiteral("班主任：王老师"), kDate}},
        {kSignature, std::nullopt, {QStringLiteral("班主任：王老师")}},
        {std::nullopt, kDate, {kDate}},
        {QString(), QString(), {QStringLiteral("班主任：")}}, // room to sign by hand; no empty date line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommentSheet::gather(record, {QStringLiteral("张三")}, c.signature, c.date).closingLines,
                  c.expected);
    }
}

TEST_F(CommentFormatsTest, textFileIsUtf8WithByteOrderMarkAndCrLf)
{
    const QByteArray expected =
        QByteArrayLiteral("\xEF\xBB\xBF") +
        QStringLiteral("张三：上课认真。\r\n作业按时完成。\r\n\r\n王𠀾：乐于助人。\r\n\r\n赵六：\r\n\r\n"
                       "孙七：积极发言。\r\n\r\n班主任：王老师\r\n2021年3月5日\r\n")
            .toUtf8();
    EXPECT_EQ(readFile(write(OutputFormat::Text, QStringLiteral("评语.txt"))), expected);
    EXPECT_EQ(
        OutputFormats::encode(OutputFormat::Text, sheet(false, false), QFont()),
        QByteArrayLiteral("\xEF\xBB\xBF") +
            QStringLiteral("张三：上课认真。\r\n作业按时完成。\r\n\r\n王𠀾：乐于助人。\r\n\r\n赵六：\r\n\r\n"
                           "孙七：积极发言。\r\n")
                .toUtf8());
}

TEST_F(CommentFormatsTest, workbookHasNumberNameAndCommentColumns)
{
    const QMap<QString, QString> cells =
        workbookCells(write(OutputFormat::Workbook, QStringLiteral("评语.xlsx")));
    const QMap<QString, QString> expected = {
        {QStringLiteral("A1"), QStringLiteral("序号")},
        {QStringLiteral("B1"), QStringLiteral("姓名")},
        {QStringLiteral("C1"), QStringLiteral("评语")},
        {QStringLiteral("A2"), QStringLiteral("1")},
        {QStringLiteral("B2"), QStringLiteral("张三")},
        {QStringLiteral("C2"), QStringLiteral("上课认真。\n作业按时完成。")},
        {QStringLiteral("A3"), QStringLiteral("2")},
        {QStringLiteral("B3"), QStringLiteral("王𠀾")},
        {QStringLiteral("C3"), QStringLiteral("乐于助人。")},
        {QStringLiteral("A4"), QStringLiteral("3")},
        {QStringLiteral("B4"), QStringLiteral("赵六")},
        {QStringLiteral("A5"), QStringLiteral("4")},
        {QStringLiteral("B5"), QStringLiteral("孙七")},
        {QStringLiteral("C5"), QStringLiteral("积极发言。")},
        {QStringLiteral("C7"), QStringLiteral("班主任：王老师")},
        {QStringLiteral("C8"), kDate},
    };
    EXPECT_EQ(cells, expected);
}

TEST_F(CommentFormatsTest, openDocumentHoldsOneDashedFramePerStudent)
{
    const QString path = write(OutputFormat::OpenDocument, QStringLiteral("评语.odt"));
    EXPECT_EQ(TestSupport::zipEntry(path, QStringLiteral("mimetype")),
              QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    const QByteArray content = TestSupport::zipEntry(path, QStringLiteral("content.xml"));
    QStringList paragraphs = elementTexts(content, QStringLiteral("text:p"));
    paragraphs.removeAll(QString());
    EXPECT_EQ(paragraphs,
              QStringList({QStringLiteral("张三：上课认真。"), QStringLiteral("作业按时完成。"),
                           QStringLiteral("王𠀾：乐于助人。"), QStringLiteral("赵六："),
                           QStringLiteral("孙七：积极发言。"), QStringLiteral("班主任：王老师"), kDate}));
    EXPECT_EQ(elementTexts(content, QStringLiteral("table:table")).size(), 4);
    EXPECT_TRUE(content.contains("dashed"));
}

// A character outside the basic plane is drawn (see the page's picture) but not read back: Qt's PDF
// maps glyphs back to basic-plane characters only.
TEST_F(CommentFormatsTest, pdfHoldsEveryCommentOnOnePage)
{
    const QStringList pages = TestSupport::pdfPages(write(OutputFormat::Pdf, QStringLiteral("评语.pdf")));
    ASSERT_EQ(pages.size(), 1);
    QString text = pages.constFirst();
    text.remove(u' ');
    for (const QString& expected :
         {QStringLiteral("张三：上课认真。\n作业按时完成。"), QStringLiteral("：乐于助人。"),
          QStringLiteral("赵六："), QStringLiteral("孙七：积极发言。"),
          QStringLiteral("班主任：王老师\n2021年3月5日")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in\n" << text.toStdString();
}

TEST(OutputFormatsTest, suffixOfTheNameWinsOverTheChosenFilter)
{
    struct Case
    {
        QString typed;
        OutputFormat chosen;
        QString path;
        OutputFormat format;
    };
    const Case cases[] = {
        {QStringLiteral("/t/学生评语"), OutputFormat::Text, QStringLiteral("/t/学生评语.txt"),
         OutputFormat::Text},
        {QStringLiteral("/t/学生评语"), OutputFormat::Workbook, QStringLiteral("/t/学生评语.xlsx"),
         OutputFormat::Workbook},
        {QStringLiteral("/t/评语.pdf"), OutputFormat::Text, QStringLiteral("/t/评语.pdf"), OutputFormat::Pdf},
        {QStringLiteral("/t/评语.ODT"), OutputFormat::Workbook, QStringLiteral("/t/评语.ODT"),
         OutputFormat::OpenDocument},
        {QStringLiteral("/t/初二.3班"), OutputFormat::Pdf, QStringLiteral("/t/初二.3班.pdf"),
         OutputFormat::Pdf},
    };
    for (const Case& c : cases) {
        const OutputFormats::Target target = OutputFormats::resolve(c.typed, c.chosen);
        EXPECT_EQ(target.path, c.path);
        EXPECT_EQ(target.format, c.format) << c.typed.toStdString();
    }
    const QStringList filters = OutputFormats::filters();
    EXPECT_EQ(filters.constFirst(), QStringLiteral("文本文件 (*.txt)"));
    for (const OutputFormat format :
         {OutputFormat::Text, OutputFormat::Workbook, OutputFormat::OpenDocument, OutputFormat::Pdf})
        EXPECT_EQ(OutputFormats::ofFilter(filters.at(static_cast<int>(format))), format);
}

TEST(AtomicFileSaveTest, failureNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("无此目录/评语.txt"));
    try {
        AtomicFile::save(missingFolder, "x");
        ADD_FAILURE() << "no error";
    } catch (const VelmoraError& error) {
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(missingFolder)))
            << error.what();
        EXPECT_GT(error.message().size(),
                  QStringLiteral("Cannot create file \"%1\". ").arg(missingFolder).size());
    }

    const QString kept = dir.filePath(QStringLiteral("评语.txt"));
    TestSupport::writeFile(kept, "old");
    if (!TestSupport::makeImmutable(kept, true))
        GTEST_SKIP() << "no immutable files here";
    EXPECT_THROW(AtomicFile::save(kept, "new"), VelmoraError);
    TestSupport::makeImmutable(kept, false);
    EXPECT_EQ(readFile(kept), QByteArray("old"));
}
