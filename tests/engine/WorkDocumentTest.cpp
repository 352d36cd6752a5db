/*
 * Tests how WorkDocument turns a template body and a teacher's eight fields into a finished
 * document, and how it picks which template to use. Filling placeholders, splitting lines and
 * building the page are checked one by one. The page is then checked as HTML lines, as GBK bytes,
 * as plain text and as a file on disk. The last tests draw templates many times with a seeded
 * QRandomGenerator and compare the set of titles drawn against the templates that suit the
 * request.
 */
#include "engine/WorkDocument.h"

#include "store/VelmoraError.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestSupport::gbk;

namespace {

// The slot order matches placeholders A to H, as the first fill case shows: teacher, grade, class,
// boys, girls, total, school, subject.
const WorkDocument::Fields kFields = {
    QStringLiteral("王芳"), QStringLiteral("七年级"), QStringLiteral("2班"),      QStringLiteral("21"),
    QStringLiteral("19"),   QStringLiteral("40"),     QStringLiteral("实验中学"), QStringLiteral("语文"),
};

// Returns a copy of kFields with only slot `index` replaced, so each case changes one field and
// keeps the others known.
WorkDocument::Fields fieldsWith(int index, const QString& value)
{
    WorkDocument::Fields fields = kFields;
    fields[static_cast<std::size_t>(index)] = value;
    return fields;
}

} // namespace

TEST(WorkDocumentTest, placeholdersAreFilledInOnePassOnCharacters)
{
    struct Case
    {
        const char* what;
        QString body;
        WorkDocument::Fields fields;
        QString expected;
    };
    // Only upper-case ASCII A to H are placeholders, and they are replaced even inside a Latin
    // word. The body is scanned once from left to right and inserted text is not scanned again.
    // For example, GBC with class H班 gives school, then grade, then H班, with the H left as it is.
    // An empty field simply deletes its letter.
    const Case cases[] = {
        {"every letter, every occurrence", QStringLiteral("A|B|C|D|E|F|G|H|A"), kFields,
         QStringLiteral("王芳|七年级|2班|21|19|40|实验中学|语文|王芳")},
        {"lower-case and full-width letters are text", QStringLiteral("a b h Ａ Ｂ Ｈ I Z"), kFields,
         QStringLiteral("a b h Ａ Ｂ Ｈ I Z")},
        {"inside a Latin word too", QStringLiteral("ABC班"), kFields, QStringLiteral("王芳七年级2班班")},
        // An inserted text is never searched again, whichever letters it holds.
        {"a class named H班 stays", QStringLiteral("GBC"), fieldsWith(2, QStringLiteral("H班")),
         QStringLiteral("实验中学七年级H班")},
        {"a grade typed as G7 stays", QStringLiteral("B"), fieldsWith(1, QStringLiteral("G7")),
         QStringLiteral("G7")},
        {"a value holding its own letter stays", QStringLiteral("B"), fieldsWith(1, QStringLiteral("BB")),
         QStringLiteral("BB")},
        {"an empty field removes its letter", QStringLiteral("第A页"), fieldsWith(0, QString()),
         QStringLiteral("第页")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkDocument::fillPlaceholders(c.body, c.fields), c.expected) << c.what;
}

TEST(WorkDocumentTest, emptyFieldsAreNamedOnlyWhereTheBodyUsesThem)
{
    WorkDocument::Fields fields = kFields;
    fields[3] = QString(); // boys
    // A value made only of spaces counts as empty, just like a null QString.
    fields[4] = QStringLiteral("  ");
    fields[7] = QString(); // subject, not used below
    // Only the display names of empty fields whose letters occur in the body are returned, in
    // letter order. Slot 7 is empty too, but there is no H in the body, so it is not named.
    EXPECT_EQ(WorkDocument::emptyFieldsUsed(u"现有学生F人，其中男生D人，女生E人。", fields),
              (QStringList{QStringLiteral("班男生数"), QStringLiteral("班女生数")}));
    EXPECT_TRUE(WorkDocument::emptyFieldsUsed(u"全班F人。", fields).isEmpty());
}

TEST(WorkDocumentTest, bodyIsSplitAtEveryKindOfLineBreak)
{
    struct Case
    {
        QString text;
        QStringList lines;
    };
    // A CR LF pair is one break, and a lone CR or LF is one break each. A final break adds no
    // trailing empty line, so a single newline gives one empty line and empty text gives none. LF
    // followed by CR is two breaks, leaving an empty line between them.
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

TEST(WorkDocumentTest, pageIsWrittenByteForByteInGbkWithCrLfEscapedAndWithPassagesToFillMarked)
{
    // Markup characters in the teacher and school fields, and a grade that is itself a placeholder
    // letter, check both escaping and the one-pass fill inside the page.
    WorkDocument::Fields fields = fieldsWith(1, QStringLiteral("G7"));
    fields[0] = QStringLiteral("王<b>芳");
    fields[6] = QStringLiteral("A&B学校");
    const WorkDocument::PageContent content{
        fields,
        QStringLiteral("班级工作计划"),
        QStringLiteral("A老师的<i>计划</i>"),
        QStringLiteral("本学期B共F人，【此处写荣誉】。\r\n\r\n男生D人，女生E人，G。\n"),
        QStringLiteral("2021年3月5日"),
    };
    // In the first heading, the school, grade and class are followed by the kind. The title is
    // escaped but not filled, so its A stays. Each body line is filled, escaped and followed by a
    // <p> line, and 【…】 passages get a highlight span. After the body come four empty paragraphs,
    // the signature with the teacher's name, the date, and the closing tags.
    const QString expected =
        QStringLiteral("<html>\r\n"
                       "<Body bgcolor=\"white\">\r\n"
                       "<p style=\"margin-bottom: 0\" align=\"center\"><b><font size=\"3\" color=\"#5100A2\">"
                       "A&amp;B学校G72班班级工作计划</font></b></P>\r\n"
                       "<p style=\"margin-bottom: 0\" align=\"center\"><b><font size=\"5\" color=\"#5100A2\">"
                       "A老师的&lt;i&gt;计划&lt;/i&gt;</font></b></P>\r\n"
                       "<Hr width=\"80%\"><BR>\r\n"
                       "本学期G7共40人，<span style=\"background-color:#FFE866\">【此处写荣誉】</span>。\r\n"
                       "<p>\r\n"
                       "\r\n"
                       "<p>\r\n"
                       "男生21人，女生19人，A&amp;B学校。\r\n"
                       "<p>\r\n"
                       "<p></P>\r\n<p></P>\r\n<p></P>\r\n<p></P>\r\n"
                       "<p style=\"margin-bottom: 0\" align=\"Right\"><b><font size=\"3\" "
                       "color=\"#5100A2\">王&lt;b&gt;芳<BR>\r\n"
                       "<align=\"Right\">2021年3月5日</font></b></P>\r\n"
                       "<p>\r\n"
                       "</BODY></HTML>\r\n");
    // pageLines joined with CR LF, plus one final CR LF, must reproduce the whole page. pageBytes
    // is that same text encoded in GBK.
    EXPECT_EQ(WorkDocument::pageLines(content).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
              expected);
    EXPECT_EQ(WorkDocument::pageBytes(content), gbk(expected));

    // plainText fills the placeholders but neither escapes nor highlights. Between the title and
    // the body it leaves a blank line, and another before the signature.
    EXPECT_EQ(WorkDocument::plainText(content),
              QStringLiteral("A&B学校G72班班级工作计划\r\nA老师的<i>计划</i>\r\n\r\n"
                             "本学期G7共40人，【此处写荣誉】。\r\n\r\n男生21人，女生19人，A&B学校。\r\n"
                             "\r\n王<b>芳\r\n2021年3月5日\r\n"));
}

TEST(WorkDocumentTest, emptyBodyGivesAPageWithoutBodyLines)
{
    // Five header lines, four empty paragraphs and four signature and closing lines make 13. Slot
    // 5 being the first empty paragraph proves no body line was emitted.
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
    // writePage overwrites the existing old file; the next line checks it now holds exactly
    // pageBytes.
    WorkDocument::writePage(page, content);
    EXPECT_EQ(TestSupport::readFile(page), WorkDocument::pageBytes(content));

    // The folder is not created for the page. Instead, VelmoraError names the path with native
    // separators and appends the system's reason, which is why the message must be longer than its
    // prefix.
    const QString missing = dir.filePath(QStringLiteral("gone/py1.html"));
    try {
        WorkDocument::writePage(missing, content);
        FAIL() << "a page in a missing folder was reported written";
    } catch (const VelmoraError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("无法写入文件“%1”：").arg(QDir::toNativeSeparators(missing))))
            << error.what();
        EXPECT_GT(error.message().size(), QStringLiteral("无法写入文件“%1”：").arg(missing).size())
            << "the system's reason follows";
    }
}

namespace {

WorkDocument::Template fitted(const QString& title, QList<TemplateFit::Stage> stages,
                              std::optional<TemplateFit::Term> term)
{
    // Every test template gets body 正文 and kind 班级工作计划, so only the title and the fit tell them
    // apart.
    return {title, QStringLiteral("正文"), QStringLiteral("班级工作计划"), {std::move(stages), term}};
}

// The titles that 400 seeded draws give for `request`.
QSet<QString> drawnTitles(const QList<WorkDocument::Template>& templates,
                          const WorkDocument::DrawRequest& request)
{
    // The fixed seed makes the draws repeatable, and 400 draws make it practically certain that
    // every candidate shows up, so the returned set stands for the candidate pool.
    QRandomGenerator generator(18);
    QSet<QString> titles;
    for (int i = 0; i < 400; ++i)
        titles.insert(WorkDocument::draw(templates, request, generator).title);
    return titles;
}

} // namespace

TEST(WorkDocumentTest, drawKeepsToTheTeachersStageAndTermAndFallsBackToNeutralTemplates)
{
    using TemplateFit::Stage;
    using TemplateFit::Term;
    const QList<WorkDocument::Template> templates = {
        fitted(QStringLiteral("新生上"), {Stage::LowerPrimary}, Term::Autumn),
        fitted(QStringLiteral("小学下"), {Stage::LowerPrimary, Stage::MiddlePrimary}, Term::Spring),
        fitted(QStringLiteral("中学"), {Stage::JuniorHigh, Stage::SeniorHigh}, std::nullopt),
        fitted(QStringLiteral("冲刺下"), {Stage::SeniorHigh}, Term::Spring),
        fitted(QStringLiteral("通用甲"), {}, std::nullopt),
        fitted(QStringLiteral("通用上"), {}, Term::Autumn),
    };
    struct Case
    {
        std::optional<Stage> stage;
        Term term;
        QSet<QString> titles;
    };
    // A template suits the request when its stage list is empty or holds the stage, and its term
    // is unset or equal to the request's. For SeniorHigh in Spring this gives 中学, 冲刺下 and 通用甲,
    // while 通用上 is left out by its term. With no stage, only the term filters.
    const Case cases[] = {
        {Stage::LowerPrimary,
         Term::Autumn,
         {QStringLiteral("新生上"), QStringLiteral("通用甲"), QStringLiteral("通用上")}},
        {Stage::MiddlePrimary, Term::Spring, {QStringLiteral("小学下"), QStringLiteral("通用甲")}},
        {Stage::SeniorHigh,
         Term::Spring,
         {QStringLiteral("中学"), QStringLiteral("冲刺下"), QStringLiteral("通用甲")}},
        {Stage::UpperPrimary, Term::Autumn, {QStringLiteral("通用甲"), QStringLiteral("通用上")}},
        {std::nullopt,
         Term::Spring,
         {QStringLiteral("小学下"), QStringLiteral("中学"), QStringLiteral("冲刺下"),
          QStringLiteral("通用甲")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawnTitles(templates, {QStringLiteral("计划"), c.stage, c.term, std::nullopt}), c.titles)
            << (c.stage ? TemplateFit::stageName(*c.stage).toStdString() : "any") << ' '
            << TemplateFit::termName(c.term).toStdString();

    // Nothing suits: the kind's neutral templates, and without those every template of the kind.
    const QList<WorkDocument::Template> staged = {templates[0], templates[1], templates[4]};
    // 通用甲 is the only neutral template among these, so it is the only one drawn.
    EXPECT_EQ(drawnTitles(staged, {QStringLiteral("计划"), Stage::SeniorHigh, Term::Autumn, std::nullopt}),
              QSet<QString>{QStringLiteral("通用甲")});
    const QList<WorkDocument::Template> onlyStaged = {templates[0], templates[1]};
    EXPECT_EQ(
        drawnTitles(onlyStaged, {QStringLiteral("计划"), Stage::SeniorHigh, Term::Autumn, std::nullopt}),
        (QSet<QString>{QStringLiteral("新生上"), QStringLiteral("小学下")}));
}

TEST(WorkDocumentTest, anotherDrawNeverRepeatsTheShownDocumentWhileAnotherFits)
{
    using TemplateFit::Stage;
    using TemplateFit::Term;
    const QList<WorkDocument::Template> templates = {
        fitted(QStringLiteral("初中甲"), {Stage::JuniorHigh}, std::nullopt),
        fitted(QStringLiteral("初中乙"), {Stage::JuniorHigh}, std::nullopt),
        fitted(QStringLiteral("高中"), {Stage::SeniorHigh}, std::nullopt),
    };
    // The fourth request member is the document on screen. It is left out while another template
    // suits, so only 初中乙 is drawn.
    EXPECT_EQ(drawnTitles(templates, {QStringLiteral("计划"), Stage::JuniorHigh, Term::Autumn, templates[0]}),
              QSet<QString>{QStringLiteral("初中乙")});
    // When the shown document is the only one that suits, it is drawn again instead of falling
    // back to a template for another stage.
    EXPECT_EQ(drawnTitles(templates, {QStringLiteral("计划"), Stage::SeniorHigh, Term::Autumn, templates[2]}),
              QSet<QString>{QStringLiteral("高中")})
        << "the only one that fits comes again rather than one for another stage";

    QRandomGenerator generator(18);
    try {
        // An empty template list cannot fall back to anything, so draw throws a VelmoraError that
        // names the requested kind.
        WorkDocument::draw({}, {QStringLiteral("班会"), std::nullopt, Term::Autumn, std::nullopt}, generator);
        FAIL() << "a kind without templates drew one";
    } catch (const VelmoraError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("文案模板库中没有属于“班会”的文案，请换一个文案类别"));
    }
}
