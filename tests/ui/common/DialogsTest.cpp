/*
 * Checks that the Dialogs wrappers label their buttons in Chinese and return the answer a click or
 * Esc gives, and that Qt's translations leave its own file dialog without English. Each test
 * schedules a zero-delay timer before calling a blocking dialog; the timer fires inside that
 * dialog's modal event loop, inspects QApplication::activeModalWidget, then closes the box by a
 * click or Escape so the call returns.
 */
#include "ui/common/Dialogs.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(Dialogs, velmorasOwnBoxesAnswerInChinese)
{
    QStringList texts;
    // Must be called just before the dialog it answers: gathers the visible, non-empty button
    // texts of the active modal box, and clicks the one equal to press, or sends Escape when none
    // matches.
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
            // Sorting makes the checks independent of button order, so the expected lists below
            // are written in sorted order.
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
    // Cancel yields std::nullopt, not the prefilled 旧.
    EXPECT_EQ(
        Dialogs::getText(nullptr, QStringLiteral("修改"), QStringLiteral("新的句子"), QStringLiteral("旧")),
        std::nullopt);
    EXPECT_EQ(texts, QStringList({QStringLiteral("取消(&C)"), QStringLiteral("确定(&O)")}));

    const QStringList actions = {QStringLiteral("只生成缺的"), QStringLiteral("全部替换"),
                                 QStringLiteral("取消")};
    // choose gives each action its 1-based position as accelerator and returns the 0-based index:
    // 全部替换(&2) returns 1.
    collect(QStringLiteral("全部替换(&2)"));
    EXPECT_EQ(Dialogs::choose(nullptr, QStringLiteral("Velmora"), QStringLiteral("怎样生成？"), actions), 1);
    EXPECT_EQ(texts, QStringList({QStringLiteral("全部替换(&2)"), QStringLiteral("取消(&3)"),
                                  QStringLiteral("只生成缺的(&1)")}));
    // An empty press matches no button, since empty texts are skipped, so Escape is sent; choose
    // then returns 2, the last action's index.
    collect(QString());
    EXPECT_EQ(Dialogs::choose(nullptr, QStringLiteral("Velmora"), QStringLiteral("怎样生成？"), actions), 2)
        << "Esc cancels";
}

TEST(Dialogs, qtsOwnDialogsSpeakChineseOnceItsTranslationsAreInstalled)
{
    ASSERT_TRUE(Dialogs::installQtTranslations()) << "qt6-translations-l10n is missing";
    // A source text differs from its English original only when a Chinese catalog for that context
    // is loaded.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QStringLiteral("Print Preview"));
}

// Qt's file dialog (its own, as where the desktop offers none) in the detail view: no label, button,
// tip, menu entry, column or folder type left in English, "Folder" included.
TEST(Dialogs, qtsFileDialogHasNoEnglishLeft)
{
    Dialogs::installQtTranslations();
    QTemporaryDir dir;
    // The folder gives the detail view a row whose type column can be checked.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("上学期")));
    TestSupport::writeFile(dir.filePath(QStringLiteral("评语.txt")), "x");
    QStringList english;
    QString folderType;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("detailModeButton")),
                          Qt::LeftButton);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        const auto folderRow = [&] {
            const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                               Qt::DisplayRole, QStringLiteral("上学期"));
            return found.isEmpty() ? QModelIndex() : found.constFirst();
        };
        // The dialog's model fills in rows and their type column asynchronously, so both are
        // waited for before reading.
        EXPECT_TRUE(QTest::qWaitFor([&] { return folderRow().isValid(); }));
        const QModelIndex folder = folderRow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !folder.siblingAtColumn(2).data().toString().isEmpty(); }));
        folderType = folder.siblingAtColumn(2).data().toString();

        QStringList texts{folderType};
        for (int column = 0; column < view->model()->columnCount(); ++column)
            texts.append(view->model()->headerData(column, Qt::Horizontal).toString());
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            texts.append(widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget))
                texts.append(label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                texts.append(button->text());
        }
        for (QAction* action : dialog->findChildren<QAction*>())
            texts.append(action->text());
        // Two or more Latin letters in a row count as English, so a single accelerator letter does
        // not.
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        for (const QString& text : texts) {
            if (word.match(text).hasMatch())
                english.append(text);
        }
        // Escape closes the dialog, so getSaveFileName returns no name.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // filter is passed both as the only choice and as the selected filter the call may update.
    QString filter = QStringLiteral("文本文件 (*.txt)");
    EXPECT_EQ(Dialogs::getSaveFileName(nullptr, QStringLiteral("输出评语"),
                                       dir.filePath(QStringLiteral("学生评语")), {filter}, &filter),
              std::nullopt);
    EXPECT_EQ(folderType, QStringLiteral("文件夹"));
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
}
