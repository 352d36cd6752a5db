/*
 * Tests that a gathered comment sheet is written correctly as a text file, a workbook, an
 * OpenDocument text and a PDF, that the output format is resolved from a typed path, and that a
 * failed atomic save is reported. The fixture's SetUp stores three comments in a record file
 * inside a fresh temporary directory. sheet() gathers four names from that file and write() passes
 * a sheet to OutputFormats::write and returns the path. The helper functions read the written
 * files with QXmlStreamReader, reaching the parts of zip packages through TestSupport::zipEntry.
 * Tests compare the texts, cells and attributes these helpers extract rather than whole files,
 * except for the text format, which is compared byte by byte.
 */
#include "support/TestSupport.h"

#include "output/CommentSheet.h"
#include "output/HandbookStrips.h"
#include "output/OutputFormat.h"
#include "store/VelmoraError.h"
#include "store/folder/AtomicFile.h"
#include "store/record/RecordFile.h"
#include "ui/common/Fonts.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using TestSupport::readFile;

namespace {

// Default signature and date for sheet(). The closingLines cases show that gather adds a prefix to
// the signature, while the date stands on its own line unchanged.
const QString kSignature = QStringLiteral("王老师");
const QString kDate = QStringLiteral("2021年3月5日");

// A comment with a line break, one with a rare name character, one never stored and one stored
// without its name prefix.
class CommentFormatsTest : public ::testing::Test
{
protected:
    // m_dir is new for every test, so the record file starts empty. The character outside the
    // Basic Multilingual Plane is a surrogate pair in QString, which the cut-comment test relies
    // on.
    void SetUp() override
    {
        const RecordFile record(m_dir.filePath(QStringLiteral("dezod.ini")));
        record.write(RecordFile::kCommentSection, QStringLiteral("张三"),
                     QStringLiteral("张三：上课认真。\n作业按时完成。"));
        record.write(RecordFile::kCommentSection, QStringLiteral("王𠀾"), QStringLiteral("王𠀾：乐于助人。"));
        record.write(RecordFile::kCommentSection, QStringLiteral("孙七"), QStringLiteral("积极发言。"));
    }

    // The third name has no stored comment, so every format must still give it a row. Passing
    // false yields std::nullopt, which drops that closing line. An empty QString behaves
    // differently, as the closingLines cases show.
    CommentSheet sheet(bool withSignature = true, bool withDate = true) const
    {
        return CommentSheet::gather(
            RecordFile(m_dir.filePath(QStringLiteral("dezod.ini"))),
            {QStringLiteral("张三"), QStringLiteral("王𠀾"), QStringLiteral("赵六"), QStringLiteral("孙七")},
            withSignature ? std::optional(kSignature) : std::nullopt,
            withDate ? std::optional(kDate) : std::nullopt);
    }

    // Built from a default PrintLayout and the families of the document font for that layout's
    // face and size, with an empty last member. The cut-comment test passes a default StripPrint
    // instead.
    static StripPrint strips()
    {
        return {PrintLayout(),
                Fonts::documentFont(PrintLayout().fontFace, PrintLayout().pointSize).families(),
                {}};
    }

    // Writes into m_dir under the given name and returns the path for reading back. Loops reuse
    // one name, so each call overwrites the previous file.
    QString write(OutputFormat format, const QString& name, const CommentSheet& written) const
    {
        const QString path = m_dir.filePath(name);
        OutputFormats::write(format, written, path, strips());
        return path;
    }
    QString write(OutputFormat format, const QString& name) const { return write(format, name, sheet()); }

    // Removed together with its files when the fixture is destroyed, so no test sees another
    // test's files.
    QTemporaryDir m_dir;
};

// The texts of the elements called `element` in document order: line breaks (<text:line-break/>)
// and paragraphs after the first start a new line.
QStringList elementTexts(const QByteArray& xml, QStringView element)
{
    // Each element named `element` opens a new entry. Character data is appended only while depth
    // is positive. Example: a row holding <text:p>a</text:p><text:p>b</text:p> gives "a\nb".
    QStringList texts;
    QXmlStreamReader reader(xml);
    // Counts the open elements from the wanted one downward. A nested element with the same name
    // does not open a new entry, because the name is matched only at depth 0.
    int depth = 0; // inside a wanted element when positive
    bool paragraphSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth > 0) {
                ++depth;
                const bool paragraph = reader.qualifiedName() == u"text:p";
                // The first paragraph adds no break, so a one-paragraph cell has no leading
                // newline.
                if (reader.qualifiedName() == u"text:line-break" || (paragraph && paragraphSeen))
                    texts.last() += u'\n';
                paragraphSeen = paragraphSeen || paragraph;
            } else if (reader.qualifiedName() == element) {
                depth = 1;
                // Reset for each match, so the first paragraph of every entry is again treated as
                // the first.
                paragraphSeen = false;
                texts.append(QString());
            }
        } else if (reader.isEndElement() && depth > 0) {
            --depth;
        } else if (reader.isCharacters() && depth > 0) {
            texts.last() += reader.text();
        }
    }
    return texts;
}

// The attributes of every element called `element`, in document order.
QList<QXmlStreamAttributes> elementAttributes(const QByteArray& xml, QStringView element)
{
    // A flat scan with no regard to nesting; every matching start element contributes its
    // attributes.
    QList<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == element)
            found.append(reader.attributes());
    }
    return found;
}

// The workbook's first sheet as cell reference → text, shared strings resolved.
QMap<QString, QString> workbookCells(const QString& path)
{
    // The position of each <si> entry is its shared-string index. A cell with t="s" and value "3"
    // resolves to shared[3]; an index past the end gives an empty string.
    const QStringList shared = elementTexts(
        TestSupport::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("si"));
    QMap<QString, QString> cells;
    QXmlStreamReader reader(TestSupport::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"c")
            continue;
        const QString reference = reader.attributes().value(QStringLiteral("r")).toString();
        const bool sharedString = reader.attributes().value(QStringLiteral("t")) == u"s";
        // Moves to the cell's first child element. A cell that carries only a style has none and
        // gets no map entry, which is why tests can expect cells such as A2 to be absent.
        if (!reader.readNextStartElement()) // a cell with a format and no value
            continue;
        const QString value = reader.readElementText();
        // Numeric cells keep their text as written, for example "14".
        cells.insert(reference, sharedString ? shared.value(value.toInt()) : value);
    }
    return cells;
}

// The set row heights in points by row number.
QMap<int, double> rowHeights(const QString& workbook)
{
    // Only rows with an ht attribute are recorded. A header row without a set height is therefore
    // missing from the keys.
    QMap<int, double> heights;
    for (const QXmlStreamAttributes& row : elementAttributes(
             TestSupport::zipEntry(workbook, QStringLiteral("xl/worksheets/sheet1.xml")), u"row")) {
        if (row.hasAttribute(QStringLiteral("ht")))
            heights.insert(row.value(QStringLiteral("r")).toInt(),
                           row.value(QStringLiteral("ht")).toDouble());
    }
    return heights;
}

} // namespace

// The list contains an empty name, a repeated name and a name with no stored comment. The expected
// result drops the empty name, keeps the repeat in both places, adds the prefix to the unprefixed
// comment and gives the missing one only the prefix.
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
    EXPECT_TRUE(gathered.closingLines().isEmpty());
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
    // An empty signature still produces the bare prefix line, but an empty date produces no line.
    // A signature that already starts with the prefix, followed by either a full-width colon or a
    // space, is not prefixed again.
    const Case cases[] = {
        {kSignature, kDate, {QStringLiteral("班主任：王老师"), kDate}},
        {kSignature, std::nullopt, {QStringLiteral("班主任：王老师")}},
        {std::nullopt, kDate, {kDate}},
        {QString(), QString(), {QStringLiteral("班主任：")}}, // room to sign by hand; no empty date line
        {QStringLiteral("班主任：李老师"), std::nullopt, {QStringLiteral("班主任：李老师")}},
        {QStringLiteral("班主任 李老师"), std::nullopt, {QStringLiteral("班主任 李老师")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommentSheet::gather(record, {QStringLiteral("张三")}, c.signature, c.date).closingLines(),
                  c.expected);
    }
}

// The expected bytes start with the UTF-8 byte order mark, and every stored "\n" becomes CRLF.
// Comments are separated by one blank line, and the closing lines follow after another blank line.
// Without signature and date, the file ends at the last comment's CRLF.
TEST_F(CommentFormatsTest, textFileIsUtf8WithByteOrderMarkAndCrLf)
{
    const QByteArray expected =
        QByteArrayLiteral("\xEF\xBB\xBF") +
        QStringLiteral("张三：上课认真。\r\n作业按时完成。\r\n\r\n王𠀾：乐于助人。\r\n\r\n赵六：\r\n\r\n"
                       "孙七：积极发言。\r\n\r\n班主任：王老师\r\n2021年3月5日\r\n")
            .toUtf8();
    EXPECT_EQ(readFile(write(OutputFormat::Text, QStringLiteral("评语.txt"))), expected);
    EXPECT_EQ(
        readFile(write(OutputFormat::Text, QStringLiteral("无签名.txt"), sheet(false, false))),
        QByteArrayLiteral("\xEF\xBB\xBF") +
            QStringLiteral("张三：上课认真。\r\n作业按时完成。\r\n\r\n王𠀾：乐于助人。\r\n\r\n赵六：\r\n\r\n"
                           "孙七：积极发言。\r\n")
                .toUtf8());
}

TEST_F(CommentFormatsTest, workbookTableHoldsOnlyStudentsAsText)
{
    CommentSheet students = sheet();
    // The name and comment start with formula characters (=, @, -, +). The expected cells keep
    // them as plain text.
    students.students[0].name = QStringLiteral("=1+1");
    students.students[0].comment = QStringLiteral("=1+1：@上课认真。\n-作业按时完成。");
    students.students[3].comment = QStringLiteral("孙七：+积极发言。");
    const QString path = write(OutputFormat::Workbook, QStringLiteral("评语.xlsx"), students);
    // Column B holds the comment without its name prefix. Column C counts its characters without
    // the line break. Example: "@上课认真。" is 6 and "-作业按时完成。" is 8, giving 14. The empty comment in
    // row 4 has no B cell and a count of 0.
    const QMap<QString, QString> expected = {
        {QStringLiteral("A1"), QStringLiteral("姓名")},
        {QStringLiteral("B1"), QStringLiteral("评语")},
        {QStringLiteral("C1"), QStringLiteral("字数")},
        {QStringLiteral("A2"), QStringLiteral("=1+1")},
        {QStringLiteral("B2"), QStringLiteral("@上课认真。\n-作业按时完成。")},
        {QStringLiteral("C2"), QStringLiteral("14")},
        {QStringLiteral("A3"), QStringLiteral("王𠀾")},
        {QStringLiteral("B3"), QStringLiteral("乐于助人。")},
        {QStringLiteral("C3"), QStringLiteral("5")},
        {QStringLiteral("A4"), QStringLiteral("赵六")},
        {QStringLiteral("C4"), QStringLiteral("0")},
        {QStringLiteral("A5"), QStringLiteral("孙七")},
        {QStringLiteral("B5"), QStringLiteral("+积极发言。")},
        {QStringLiteral("C5"), QStringLiteral("6")},
    };
    EXPECT_EQ(workbookCells(path), expected) << "the signature and the date are no rows of the table";
    const QByteArray sheetXml = TestSupport::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(sheetXml.contains("<f>")) << "no formula";
    // The footer has three sections: the signature line on the left, page x of y in the centre and
    // the date on the right. In XML each "&" of a footer code appears as "&amp;".
    EXPECT_TRUE(sheetXml.contains("<oddFooter>&amp;L班主任：王老师&amp;C第 &amp;P 页，共 &amp;N 页&amp;R" +
                                  kDate.toUtf8() + "</oddFooter>"))
        << sheetXml.toStdString();

    // The date alone stays on the right; "&" is no control code of the footer.
    students.signatureLine.clear();
    // The expected footer has an empty left section and shows the date's "&" as a full-width
    // ampersand.
    students.date = QStringLiteral("R&D 2021");
    EXPECT_TRUE(
        TestSupport::zipEntry(write(OutputFormat::Workbook, QStringLiteral("日期.xlsx"), students),
                              QStringLiteral("xl/worksheets/sheet1.xml"))
            .contains("<oddFooter>&amp;L&amp;C第 &amp;P 页，共 &amp;N 页&amp;RR＆D 2021</oddFooter>"));
}

TEST_F(CommentFormatsTest, workbookPrintsOnA4OnePageWideWithTheHeaderOnEveryPage)
{
    CommentSheet students = sheet();
    // Setting one student number adds a number column A and moves the names to B. Index 1 is row
    // 3, so row 2's number cell is left empty.
    students.students[1].studentNumber = QStringLiteral("2024001");
    students.students[2].comment = QStringLiteral("赵六：") + QString(200, u'好'); // five wrapped lines
    const QString path = write(OutputFormat::Workbook, QStringLiteral("评语.xlsx"), students);
    const QMap<QString, QString> cells = workbookCells(path);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("学号"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("姓名"));
    EXPECT_EQ(cells.value(QStringLiteral("A3")), QStringLiteral("2024001"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A2"))) << "an unknown 学号 stays empty";

    const QByteArray sheetXml = TestSupport::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The comments of rows 2 to 5 take two, one, five and one lines. The taller rows and the equal
    // one-line rows show that each height follows the line count, at 14 points or more per line.
    QMap<int, double> heights = rowHeights(path);
    // Lines of the comment: two, one, five, one.
    ASSERT_EQ(heights.keys(), QList<int>({2, 3, 4, 5}));
    EXPECT_GT(heights[2], heights[3]);
    EXPECT_GE(heights[4], 5 * 14);
    EXPECT_EQ(heights[3], heights[5]);
    EXPECT_GE(heights[3], 14);

    // The comment cells wrap; the header is bold and frozen.
    const QByteArray styles = TestSupport::zipEntry(path, QStringLiteral("xl/styles.xml"));
    // For each xf inside cellXfs, in order, records whether its alignment sets wrapText="1". The
    // list index matches a cell's s attribute; a cell without s reads index 0.
    QXmlStreamReader reader(styles);
    QList<bool> wraps;
    bool inCellFormats = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"cellXfs")
            inCellFormats = true;
        else if (reader.isEndElement() && reader.name() == u"cellXfs")
            inCellFormats = false;
        else if (inCellFormats && reader.isStartElement() && reader.name() == u"xf")
            wraps.append(false);
        else if (inCellFormats && reader.isStartElement() && reader.name() == u"alignment")
            wraps.last() = reader.attributes().value(QStringLiteral("wrapText")) == u"1";
    }
    // With the number column present, column C holds the comments. Only its data cells wrap; the
    // header C1 does not.
    for (const QXmlStreamAttributes& cell : elementAttributes(sheetXml, u"c")) {
        const QString reference = cell.value(QStringLiteral("r")).toString();
        EXPECT_EQ(wraps.value(cell.value(QStringLiteral("s")).toInt()),
                  reference.startsWith(u'C') && reference != QStringLiteral("C1"))
            << reference.toStdString();
    }
    EXPECT_TRUE(styles.contains("<b/>"));
    // A frozen pane with ySplit 1 keeps row 1 visible while scrolling.
    const QList<QXmlStreamAttributes> panes = elementAttributes(sheetXml, u"pane");
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(panes[0].value(QStringLiteral("state")), u"frozen");
    EXPECT_EQ(panes[0].value(QStringLiteral("ySplit")), u"1");

    const QList<QXmlStreamAttributes> setup = elementAttributes(sheetXml, u"pageSetup");
    ASSERT_EQ(setup.size(), 1);
    EXPECT_EQ(setup[0].value(QStringLiteral("paperSize")), u"9"); // A4
    // Together with fitToPage="1", a fitToHeight of 0 fits the width to one page and leaves the
    // page count free.
    EXPECT_EQ(setup[0].value(QStringLiteral("fitToHeight")), u"0");
    EXPECT_EQ(elementAttributes(sheetXml, u"pageSetUpPr").value(0).value(QStringLiteral("fitToPage")), u"1");
    const QByteArray workbook = TestSupport::zipEntry(path, QStringLiteral("xl/workbook.xml"));
    // Print_Titles repeats row 1 of the sheet on every printed page.
    EXPECT_TRUE(
        workbook.contains("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'学生评语'!$1:$1"))
        << workbook.toStdString();
}

// Excel's 宋体 puts the fewest characters on a line of the comment column (37), LibreOffice's Noto face
// on Linux makes the tallest lines (16.2 points): a row holds its comment in both.
TEST_F(CommentFormatsTest, workbookRowHoldsItsCommentInTheNarrowestAndTallestOfficeFace)
{
    // Each body must give a row at least lines × 16.2 points tall and at most one line taller. At
    // 37 characters a line: 38 characters need 2 lines. The 156 characters need ceil(156/37) = 5
    // lines and 340 need 10. The explicit break gives 2.
    constexpr int kExcelCharactersOnALine = 37;
    constexpr double kTallestLine = 16.2;
    const QString sentence = QStringLiteral("你在课堂上认真听讲，作业按时完成。"); // 17 characters
    const struct
    {
        QString body;
        int lines;
    } cases[] = {
        {QString(kExcelCharactersOnALine, u'好'), 1},
        {QString(kExcelCharactersOnALine + 1, u'好'), 2},
        {sentence.repeated(9) + QStringLiteral("加油！"), 5}, // 156, a generated comment's length
        {sentence.repeated(20), 10},
        {QStringLiteral("Tom上课认真。\n") + sentence, 2},
    };
    CommentSheet students = sheet();
    // Keeps only the first student, so row 2 is the row under test.
    students.students.resize(1);
    for (const auto& c : cases) {
        students.students[0].comment = QStringLiteral("张三：") + c.body;
        const QMap<int, double> heights =
            rowHeights(write(OutputFormat::Workbook, QStringLiteral("评语.xlsx"), students));
        EXPECT_GE(heights.value(2), c.lines * kTallestLine) << c.body.toStdString();
        EXPECT_LE(heights.value(2), (c.lines + 1) * kTallestLine)
            << c.body.toStdString() << ": no empty lines";
    }
}

TEST_F(CommentFormatsTest, commentTooLongForACellIsCutAndNamedAndTheRestIsWritten)
{
    CommentSheet students = sheet();
    // The comment body is 32,766 copies of 好, then a two-unit character, then one more character.
    // The expected cell keeps the pair whole and drops only the last character.
    const QString tooLong = QStringLiteral("王𠀾：") + QString(32766, u'好') + QStringLiteral("𠀾尾");
    students.students[1].comment = tooLong;
    const QString path = m_dir.filePath(QStringLiteral("评语.xlsx"));
    // write returns the names whose comments were cut, and it still writes the later rows, as A5
    // shows.
    EXPECT_EQ(OutputFormats::write(OutputFormat::Workbook, students, path, StripPrint()),
              QStringList{QStringLiteral("王𠀾")});
    const QMap<QString, QString> cells = workbookCells(path);
    EXPECT_EQ(cells.value(QStringLiteral("B3")), QString(32766, u'好') + QStringLiteral("𠀾"))
        << "cut after 32,767 characters, the pair of a rare character kept whole";
    EXPECT_EQ(cells.value(QStringLiteral("A5")), QStringLiteral("孙七"));
}

// Each student is one row holding one cell. The name prefixes sit in text:span elements, and the
// last two paragraphs with text are the closing lines.
TEST_F(CommentFormatsTest, openDocumentHoldsOneDashedCellPerStudentWithAllItsLines)
{
    const QString path = write(OutputFormat::OpenDocument, QStringLiteral("评语.odt"));
    EXPECT_EQ(TestSupport::zipEntry(path, QStringLiteral("mimetype")),
              QByteArrayLiteral("application/vnd.oasis.opendocument.text"));
    const QByteArray content = TestSupport::zipEntry(path, QStringLiteral("content.xml"));
    const QStringList rows = elementTexts(content, QStringLiteral("table:table-row"));
    EXPECT_EQ(elementAttributes(content, u"table:table-cell").size(), rows.size()) << "one cell a row";
    EXPECT_EQ(rows, QStringList({QStringLiteral("张三：上课认真。\n作业按时完成。"),
                                 QStringLiteral("王𠀾：乐于助人。"), QStringLiteral("赵六："),
                                 QStringLiteral("孙七：积极发言。")}));
    // Empty paragraphs are removed, so the comparison covers only the last two paragraphs with
    // text.
    QStringList paragraphs = elementTexts(content, QStringLiteral("text:p"));
    paragraphs.removeAll(QString());
    EXPECT_EQ(paragraphs.mid(paragraphs.size() - 2), QStringList({QStringLiteral("班主任：王老师"), kDate}));
    EXPECT_EQ(elementTexts(content, QStringLiteral("text:span")),
              QStringList({QStringLiteral("张三："), QStringLiteral("王𠀾："), QStringLiteral("赵六："),
                           QStringLiteral("孙七：")}));

    // Styles by name → their properties' attributes.
    QMap<QString, QXmlStreamAttributes> styles;
    QString current;
    for (const QByteArray& part : {content, TestSupport::zipEntry(path, QStringLiteral("styles.xml"))}) {
        QXmlStreamReader xml(part);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.qualifiedName() == u"style:style")
                current = xml.attributes().value(QStringLiteral("style:name")).toString();
            else if (xml.qualifiedName() == u"style:default-style")
                current = QStringLiteral("default");
            else if (xml.qualifiedName().endsWith(u"-properties"))
                styles[current] += xml.attributes();
        }
    }
    const auto property = [&](const QString& style, const QString& name) {
        return styles.value(style).value(name).toString();
    };
    EXPECT_EQ(property(QStringLiteral("default"), QStringLiteral("style:font-name-asian")),
              QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(property(QStringLiteral("Name"), QStringLiteral("style:font-weight-asian")),
              QStringLiteral("bold"));
    EXPECT_EQ(property(QStringLiteral("FrameRow"), QStringLiteral("fo:keep-together")),
              QStringLiteral("always"));
    EXPECT_EQ(property(QStringLiteral("Frame"), QStringLiteral("style:rel-width")), QStringLiteral("100%"));
    EXPECT_TRUE(property(QStringLiteral("FrameCell"), QStringLiteral("fo:border")).contains(u"dashed"));
}

TEST_F(CommentFormatsTest, studentsOfOneNameGoOutByThatNameEachWithItsOwnNumberOrWithoutNumbers)
{
    // The second 王浩 is entered as "王浩(20240343)"; the school knows him as 王浩.
    const RecordFile record(m_dir.filePath(QStringLiteral("同名.ini")));
    // The record is written in GBK. The second student's key carries a number in parentheses, and
    // [xm] maps that key back to the plain name. The output must use the plain name and never show
    // the key.
    TestSupport::writeFile(record.path(), TestSupport::gbk(QStringLiteral(
                                              "[md]\r\nmd=王浩 王浩(20240343)\r\n[py]\r\n"
                                              "王浩=王浩：热爱劳动。\r\n王浩(20240343)=王浩：乐于助人。\r\n"
                                              "[xh]\r\n王浩=20240301\r\n王浩(20240343)=20240343\r\n"
                                              "[xm]\r\n王浩(20240343)=王浩\r\n")));
    const CommentSheet numbered = CommentSheet::gather(
        record, {QStringLiteral("王浩"), QStringLiteral("王浩(20240343)")}, std::nullopt, std::nullopt);
    CommentSheet plain = numbered;
    // The numbered sheet puts each student's number from [xh] before the line; leaveOutNumbers
    // gives the same sheet without them.
    plain.leaveOutNumbers();
    const QStringList numberedLines = {QStringLiteral("20240301 王浩：热爱劳动。"),
                                       QStringLiteral("20240343 王浩：乐于助人。")};
    const QStringList plainLines = {QStringLiteral("王浩：热爱劳动。"), QStringLiteral("王浩：乐于助人。")};

    // Each pass writes all four formats under the same names, overwriting the files of the
    // previous pass.
    for (const auto& [sheet, lines] : {std::pair{numbered, numberedLines}, std::pair{plain, plainLines}}) {
        const QString text =
            QString::fromUtf8(readFile(write(OutputFormat::Text, QStringLiteral("同名.txt"), sheet)));
        EXPECT_EQ(text.trimmed().split(QStringLiteral("\r\n\r\n")), lines);

        const QByteArray content =
            TestSupport::zipEntry(write(OutputFormat::OpenDocument, QStringLiteral("同名.odt"), sheet),
                                  QStringLiteral("content.xml"));
        EXPECT_EQ(elementTexts(content, QStringLiteral("table:table-row")), lines);

        const QMap<QString, QString> cells =
            workbookCells(write(OutputFormat::Workbook, QStringLiteral("同名.xlsx"), sheet));
        // With numbers, column A holds the number and column B the name. Without them, the name
        // heads column A.
        if (sheet.hasStudentNumbers()) {
            EXPECT_EQ(QStringList({cells.value(QStringLiteral("A2")), cells.value(QStringLiteral("B2")),
                                   cells.value(QStringLiteral("A3")), cells.value(QStringLiteral("B3"))}),
                      QStringList({QStringLiteral("20240301"), QStringLiteral("王浩"),
                                   QStringLiteral("20240343"), QStringLiteral("王浩")}));
        } else {
            EXPECT_EQ(QStringList({cells.value(QStringLiteral("A1")), cells.value(QStringLiteral("A2")),
                                   cells.value(QStringLiteral("A3"))}),
                      QStringList({QStringLiteral("姓名"), QStringLiteral("王浩"), QStringLiteral("王浩")}));
        }

        QString pdf =
            TestSupport::pdfPages(write(OutputFormat::Pdf, QStringLiteral("同名.pdf"), sheet)).join(u'\n');
        // Spaces are removed before matching, so the checks hold whether or not the extracted PDF
        // text has a space between number and name.
        pdf.remove(u' ');
        EXPECT_EQ(pdf.count(QStringLiteral("王浩：")), 2) << pdf.toStdString();
        EXPECT_EQ(pdf.contains(QStringLiteral("20240301王浩：热爱劳动")), sheet.hasStudentNumbers())
            << pdf.toStdString();
        EXPECT_EQ(pdf.contains(QStringLiteral("20240343王浩：乐于助人")), sheet.hasStudentNumbers())
            << pdf.toStdString();
        EXPECT_FALSE(pdf.contains(QStringLiteral("(2024"))) << pdf.toStdString();
    }
}

TEST_F(CommentFormatsTest, everyFormatLeavesOnlyItsFileAndClearsWhatAKilledWriteLeft)
{
    // A file named like an interrupted write's leftover for the workbook.
    const QString leftover = m_dir.filePath(QStringLiteral("评语.xlsx.velmora-a1B2c3"));
    TestSupport::writeFile(leftover, "half a workbook");
    for (const auto& [format, name] :
         {std::pair{OutputFormat::Text, "评语.txt"}, std::pair{OutputFormat::Workbook, "评语.xlsx"},
          std::pair{OutputFormat::OpenDocument, "评语.odt"}, std::pair{OutputFormat::Pdf, "评语.pdf"}})
        write(format, QString::fromUtf8(name));
    // Only the four final files remain, which shows that the leftover was removed and that no
    // write left its own temporary file. QDir::Hidden also lists hidden files.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("评语*")}, QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("评语.odt"), QStringLiteral("评语.pdf"), QStringLiteral("评语.txt"),
                           QStringLiteral("评语.xlsx")}));
}

// A disk of a few pages, filled up: every format says so, naming the folder, and leaves nothing.
TEST_F(CommentFormatsTest, fullDiskIsNamedAsSuchInEveryFormat)
{
    QTemporaryDir mountPoint;
    // A 64 KiB tmpfs is mounted for the test. Mounting needs root, so the test is skipped without
    // it.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), mountPoint.path()}) != 0)
        GTEST_SKIP() << "no small disk can be mounted here (needs root)";
    // Unmounts at scope exit, including when an ASSERT ends the test early.
    const auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint.path()}); });
    QFile filler(mountPoint.filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Unbuffered 4096-byte writes continue until write returns 0 or -1, which means the disk is
    // full.
    while (filler.write(QByteArray(4096, 'x')) > 0) {
    }
    filler.close();
    CommentSheet big = sheet();
    // 3000 characters take 9000 bytes in UTF-8, more than the space the filler can have left.
    big.students[0].comment += QString(3000, u'好'); // more than the last free bytes, in every format
    for (const auto& [format, name] :
         {std::pair{OutputFormat::Text, "评语.txt"}, std::pair{OutputFormat::Workbook, "评语.xlsx"},
          std::pair{OutputFormat::OpenDocument, "评语.odt"}, std::pair{OutputFormat::Pdf, "评语.pdf"}}) {
        const QString path = QDir(mountPoint.path()).filePath(QString::fromUtf8(name));
        try {
            OutputFormats::write(format, big, path, strips());
            ADD_FAILURE() << name << " written on a full disk";
        } catch (const VelmoraError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("磁盘空间不足：文件夹“%1”放不下“%2”。请腾出空间或换一个文件夹后再试")
                          .arg(mountPoint.path(), QString::fromUtf8(name)));
        }
    }
    // Only the filler remains, so no failed format left a partial or temporary file.
    EXPECT_EQ(QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("filler")});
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
    // A name without a suffix gets the chosen filter's suffix. A known suffix in any letter case
    // picks the format and keeps the path. "初二.3班" has a dot but no known suffix, so ".pdf" is
    // appended.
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
    // Filters are ordered by enum value, starting with text. Each filter maps back to its format
    // through ofFilter.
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
        // The message starts with fixed text naming the file, and the size check shows that a
        // reason follows it.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("无法写入文件“%1”：").arg(missingFolder)))
            << error.what();
        EXPECT_GT(error.message().size(), QStringLiteral("无法写入文件“%1”：").arg(missingFolder).size());
    }

    const QString kept = dir.filePath(QStringLiteral("评语.txt"));
    TestSupport::writeFile(kept, "old");
    // Setting the immutable flag may need privileges; the rest of the test is skipped when it
    // fails.
    if (!TestSupport::makeImmutable(kept, true))
        GTEST_SKIP() << "no immutable files here";
    EXPECT_THROW(AtomicFile::save(kept, "new"), VelmoraError);
    // Cleared again before the check, so QTemporaryDir can delete the file afterwards.
    TestSupport::makeImmutable(kept, false);
    EXPECT_EQ(readFile(kept), QByteArray("old"));
}
