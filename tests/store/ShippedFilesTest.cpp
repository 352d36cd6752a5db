#include "store/CommentLibraries.h"
#include "store/IniDocument.h"
#include "store/NameList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

// Reads the files shipped beside the program with Velmora's own loader and checks what can be
// checked of them; their wording is judged by reading, not here.

namespace {

QDir shippedDir()
{
    return QDir(QStringLiteral(VELMORA_SHIPPED_DIR));
}

void expectStrictGbkWithCrLf(const QByteArray& bytes, const QString& name)
{
    QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
    ASSERT_TRUE(gbk.isValid());
    const QString text = gbk.decode(bytes);
    EXPECT_FALSE(gbk.hasError()) << name.toStdString() << " is not valid GBK";
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << name.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << name.toStdString() << " has a byte-order mark";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << name.toStdString() << ": bare LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n')
                << name.toStdString() << ": bare CR at " << i;
        }
    }
    EXPECT_TRUE(bytes.endsWith("\r\n")) << name.toStdString();
}

} // namespace

TEST(ShippedFiles, librariesHaveTheCountsAndShapeThatCompositionNeeds)
{
    for (const Category category : kAllCategories) {
        const CategoryInfo& info = categoryInfo(category);
        SCOPED_TRACE(info.fileName.toStdString());
        const QByteArray bytes = TestSupport::readFile(shippedDir().filePath(info.fileName));
        expectStrictGbkWithCrLf(bytes, info.fileName);

        const QStringList sentences = LibraryFormat::parse(bytes);
        EXPECT_EQ(sentences.size(), info.requiredCount);
        QSet<QString> seen;
        int addressed = 0;
        for (const QString& sentence : sentences) {
            ASSERT_FALSE(sentence.isEmpty());
            EXPECT_TRUE(sentence.endsWith(u'。') || sentence.endsWith(u'！') || sentence.endsWith(u'？'))
                << sentence.toStdString();
            EXPECT_FALSE(sentence.startsWith(u' ') || sentence.endsWith(u' ')) << sentence.toStdString();
            EXPECT_FALSE(sentence.contains(u'\r') || sentence.contains(u'\n'));
            EXPECT_FALSE(seen.contains(sentence)) << "duplicate: " << sentence.toStdString();
            seen.insert(sentence);
            addressed += sentence.contains(u'你') ? 1 : 0;
        }
        EXPECT_GE(addressed * 10, sentences.size() * 9) << "sentences speak to the student as 你";
    }
}

TEST(ShippedFiles, firstStartRecordFileHoldsOnlyASampleClass)
{
    const QByteArray bytes = TestSupport::readFile(shippedDir().filePath(QStringLiteral("dezod.dat")));
    expectStrictGbkWithCrLf(bytes, QStringLiteral("dezod.dat"));
    const IniDocument document(bytes);
    const QStringList roster = NameList::split(document.value(u"md", u"md"));
    EXPECT_EQ(roster.size(), 6);
    EXPECT_FALSE(roster.contains(QString()));
    for (const QString& name : roster)
        EXPECT_EQ(document.value(u"py", name), QString()) << "no comments are shipped";
    for (int set = 1; set <= 9; ++set)
        EXPECT_EQ(document.value(u"xs", QString::number(set)), QString());
    EXPECT_EQ(document.value(u"setup", u"teacher"), QString());
}
