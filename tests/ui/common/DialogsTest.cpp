#include "ui/common/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(Dialogs, velmorasOwnBoxesAnswerInChinese)
{
    QStringList texts;
    const auto collect = [&texts](const QString& press) {
        QTimer::singleShot(0, [&texts, press] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            texts.clear();
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                texts.append(button->text());
                if (button->text() == press)
                    pressed = button;
            }
            texts.sort();
            if (pressed)
                QTest::mouseClick(pressed, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
    };

    // Every button answers to Alt and its underlined key as well.
    collect(QStringLiteral("否(&N)"));
    EXPECT_FALSE(Dialogs::question(nullptr, QStringLiteral("Velmora"), QStringLiteral("确定吗？")));
    EXPECT_EQ(texts, QStringList({QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    collect(QStringLiteral("是(&Y)"));
    EXPECT_TRUE(Dialogs::question(nullptr, QStringLiteral("Velmora"), QStringLiteral("确定吗？")));

    collect(QStringLiteral("确定(&O)"));
    Dialogs::message(nullptr, QStringLiteral("Velmora"), QStringLiteral("完成"), Dialogs::Icon::Information);
    EXPECT_EQ(texts, QStringList{QStringLiteral("确定(&O)")});

    collect(QStringLiteral("取消(&C)"));
    EXPECT_EQ(
        Dialogs::getText(nullptr, QStringLiteral("修改"), QStringLiteral("新的句子"), QStringLiteral("旧")),
        std::nullopt);
    EXPECT_EQ(texts, QStringList({QStringLiteral("取消(&C)"), QStringLiteral("确定(&O)")}));

    const QStringList actions = {QStringLiteral("只生成缺的"), QStringLiteral("全部替换"),
                                 QStringLiteral("取消")};
    collect(QStringLiteral("全部替换(&2)"));
    EXPECT_EQ(Dialogs::choose(nullptr, QStringLiteral("Velmora"), QStringLiteral("怎样生成？"), actions), 1);
    EXPECT_EQ(texts, QStringList({QStringLiteral("全部替换(&2)"), QStringLiteral("取消(&3)"),
                                  QStringLiteral("只生成缺的(&1)")}));
    collect(QString());
    EXPECT_EQ(Dialogs::choose(nullptr, QStringLiteral("Velmora"), QStringLiteral("怎样生成？"), actions), 2)
        << "Esc cancels";
}

TEST(Dialogs, qtsOwnDialogsSpeakChineseOnceItsTranslationsAreInstalled)
{
    ASSERT_TRUE(Dialogs::installQtTranslations()) << "qt6-translations-l10n is missing";
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QStringLiteral("Print Preview"));
}
