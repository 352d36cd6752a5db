/*
 * Tests TemplateSource parsing: the fixture directory read in file-name order, malformed headers
 * refused with VelmoraError, and each shipped .txt template checked for body length, stage words,
 * placeholder letters inside Latin words and known kinds. The last test also counts, for each kind
 * and stage, the shipped templates that fit it, and requires at least three for every pair.
 */
#include "TemplateSource.h"

#include "engine/WorkDocument.h"
#include "store/VelmoraError.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

TEST(TemplateSourceTest, sourcesAreReadInFileNameOrderWithParagraphsOnCrLf)
{
    const QList<WorkDocument::Template> templates =
        TemplateSource::readDirectory(QStringLiteral(VELMORA_FIXTURE_TEMPLATES));
    // The fixture folder holds three sources; body paragraphs keep their CRLF, so a blank line
    // between them reads as \r\n\r\n.
    ASSERT_EQ(templates.size(), 3);
    EXPECT_EQ(templates[0].title, QStringLiteral("A老师的班级工作计划"));
    EXPECT_EQ(templates[0].readme, QStringLiteral("班级工作计划"));
    EXPECT_EQ(templates[0].fit, TemplateFit::Fit{});
    EXPECT_EQ(templates[0].body,
              QStringLiteral("本学期我担任GBC的班主任，全班F人，其中男生D人，女生E人。\r\n\r\n"
                             "我任教H，会和各科老师一起关心每一个孩子。"));
    EXPECT_EQ(templates[1].readme, QStringLiteral("班级工作总结 学期教学工作总结"));
    // Unlike the first template's default Fit, the second names two stages and the Spring term.
    EXPECT_EQ(templates[1].fit,
              (TemplateFit::Fit{{TemplateFit::Stage::JuniorHigh, TemplateFit::Stage::SeniorHigh},
                                TemplateFit::Term::Spring}));
    EXPECT_EQ(templates[2].title, QStringLiteral("家长会发言稿"))
        << "a byte-order mark is no part of the title";
}

TEST(TemplateSourceTest, malformedSourceIsRefused)
{
    // Each source breaks one rule: empty input, another first key, the kind line without its key,
    // no stage and term lines, stage and term in the wrong order, two stage values parse rejects,
    // a term value it rejects, no blank line before the body, and a body of blank lines only.
    const char* sources[] = {
        "",
        "题目：计划\n类别：班级工作计划\n学段：通用\n学期：通用\n\n正文\n",
        "标题：计划\n班级工作计划\n学段：通用\n学期：通用\n\n正文\n",
        "标题：计划\n类别：班级工作计划\n\n正文\n",
        "标题：计划\n类别：班级工作计划\n学期：通用\n学段：通用\n\n正文\n",
        "标题：计划\n类别：班级工作计划\n学段：小学\n学期：通用\n\n正文\n",
        "标题：计划\n类别：班级工作计划\n学段：初中 高中\n学期：通用\n\n正文\n",
        "标题：计划\n类别：班级工作计划\n学段：通用\n学期：秋季\n\n正文\n",
        "标题：计划\n类别：班级工作计划\n学段：通用\n学期：通用\n正文\n",
        "标题：计划\n类别：班级工作计划\n学段：通用\n学期：通用\n\n\n\n",
    };
    for (const char* source : sources)
        EXPECT_THROW(TemplateSource::parse(QByteArrayView(source)), VelmoraError) << source;
}

// The templates Velmora ships: every one must parse, be fit to be drawn for the kinds it names, and
// name a stage or a grade only through the teacher's grade field B.
TEST(TemplateSourceTest, shippedTemplatesAreWholeDocumentsThatFitTheTeacherWhoDrawsThem)
{
    const QDir sources(QStringLiteral(VELMORA_TEMPLATE_SOURCES));
    // Placeholders may stand side by side (GBC: school, grade, class); a run of Latin letters holding
    // any other letter is a word, and its A … H would be replaced too.
    const QRegularExpression placeholderInWord(
        QStringLiteral("[A-Za-z]*(?:[I-Za-z][A-H]|[A-H][I-Za-z])[A-Za-z]*"));
    // 中学 is also the 中 of 在活动中学会; those readings are no stage.
    const QRegularExpression stageWord(QStringLiteral(
        "小学|初中|高中|中学(?![习会到])|[初高][一二三123]|[一二三四五六七八九十0-9]年级|[低中高]年级"));
    // The five stages counted below; each stage's enum value is its index into the five-slot
    // arrays of fitting.
    const std::array stages = {TemplateFit::Stage::LowerPrimary, TemplateFit::Stage::MiddlePrimary,
                               TemplateFit::Stage::UpperPrimary, TemplateFit::Stage::JuniorHigh,
                               TemplateFit::Stage::SeniorHigh};
    QHash<QString, std::array<int, 5>> fitting; // kind → templates that fit each stage
    for (const QString& name : sources.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        QFile file(sources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        WorkDocument::Template parsed;
        ASSERT_NO_THROW(parsed = TemplateSource::parse(file.readAll()));

        // Body length is counted in characters with CR and LF removed and must lie between 400 and
        // 1500.
        const qsizetype length = QString(parsed.body).remove(u'\r').remove(u'\n').size();
        EXPECT_GE(length, 400);
        EXPECT_LE(length, 1500);
        EXPECT_FALSE(parsed.title.isEmpty());

        for (const QString& text : {parsed.title, parsed.body}) {
            const QRegularExpressionMatch stage = stageWord.match(text);
            EXPECT_FALSE(stage.hasMatch()) << "names a stage itself: " << stage.captured().toStdString();
        }
        const QRegularExpressionMatch inWord = placeholderInWord.match(parsed.body);
        EXPECT_FALSE(inWord.hasMatch())
            << "a placeholder letter inside a Latin word: " << inWord.captured().toStdString();

        // The readme is split on single spaces, and each part must be one of WorkDocument::kKinds;
        // a template with no stages fits every stage, so it counts for all five.
        for (const QString& kind : parsed.readme.split(u' ')) {
            EXPECT_TRUE(std::find(WorkDocument::kKinds.begin(), WorkDocument::kKinds.end(), kind) !=
                        WorkDocument::kKinds.end())
                << "not a kind of the kind box: \"" << kind.toStdString() << '"';
            for (TemplateFit::Stage stage : stages)
                if (parsed.fit.stages.isEmpty() || parsed.fit.stages.contains(stage))
                    ++fitting[kind][static_cast<std::size_t>(stage)];
        }
    }
    // fitting.value yields a zeroed array for a kind no template names, so such a kind fails for
    // every stage.
    for (const QString& kind : WorkDocument::kKinds)
        for (TemplateFit::Stage stage : stages)
            EXPECT_GE(fitting.value(kind)[static_cast<std::size_t>(stage)], 3)
                << kind.toStdString() << " for " << TemplateFit::stageName(stage).toStdString();
}
