#include "store/record/Comment.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Comment, displayAddsTheNamePrefixOnlyWhenTheCommentDoesNotBeginWithTheName)
{
    const struct
    {
        const char* name;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"张三", "", "张三："},
        {"张三", "好学生", "张三：好学生"},
        {"张三", "张三：好学生", "张三：好学生"},
        {"张三", "张三好学生", "张三好学生"}, // the name alone decides; the colon is not looked at
        {"Tom", "tom：好", "tom：好"},        // the same record key spelled in another case
        {"tom", "Tom：Tom：好", "Tom：Tom：好"},
        {"Tom", "tomorrow", "Tom：tomorrow"}, // another case without the colon is not the name
        {"Tom", "TOM好", "Tom：TOM好"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Comment::displayText(QString::fromUtf8(c.name), QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.shown))
            << c.name << " / " << c.stored;
    }
}

TEST(Comment, aLibrarySentenceInsertedAfterWordsLosesItsFirstly)
{
    const QString name = QStringLiteral("张三");
    const QString firstly = QStringLiteral("首先，你待人真诚。");
    const QString comment = QStringLiteral("张三：你爱读书。");
    // At the start of the body, before any words, the sentence opens the comment and keeps it.
    EXPECT_EQ(Comment::insertedSentence(name, comment, 3, firstly), firstly);
    EXPECT_EQ(Comment::insertedSentence(name, QStringLiteral("张三： "), 4, firstly), firstly);
    EXPECT_EQ(Comment::insertedSentence(name, comment, comment.size(), firstly),
              QStringLiteral("你待人真诚。"));
    EXPECT_EQ(Comment::insertedSentence(name, comment, comment.size(), QStringLiteral("你很乐观。")),
              QStringLiteral("你很乐观。"));
}
