#include "docgen/DocumentExport.h"

#include <gtest/gtest.h>

// The kind box takes any text; the name offered for saving must stay one file in the chosen folder.
TEST(DocumentExportTest, typedKindBecomesOneFileNameInTheChosenFolder)
{
    struct Case
    {
        QString kind;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("班级工作计划"), QStringLiteral("班级工作计划")},
        {QStringLiteral("../../etc/计划"), QStringLiteral(".._.._etc_计划")},
        {QStringLiteral("C:\\计划*?"), QStringLiteral("C__计划__")},
        {QStringLiteral(" 计划\t"), QStringLiteral("计划")},
        {QStringLiteral(".."), QStringLiteral("工作文案")},
        {QString(), QStringLiteral("工作文案")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentExport::fileNameOf(c.kind), c.name) << c.kind.toStdString();
}
