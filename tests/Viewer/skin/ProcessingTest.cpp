/*
 * Checks the small please-wait window: its lifetime, its progress bar, its texts in three
 * languages and its look. The caller owns the window and moves the bar by hand through SetPos, and
 * the window must vanish with its object even if nobody hid it first.
 */
#include "Viewer/skin/dialogs/Processing.h"

#include "SkinScreenshot.h"

#include "Viewer/lang/StringTable.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Looks through the application's top-level windows by title, so it can still be asked after the
// window's own object is gone.
bool AnyVisibleWindowTitled(const QString& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return true;
    return false;
}

TEST(Processing, TheWindowGoesWithItsObjectEvenWhenNotHidden)
{
    const QString title = ProcessingTexts {}.title;
    auto processing = std::make_unique<CProcessing>();
    processing->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(processing.get()));
    EXPECT_TRUE(AnyVisibleWindowTitled(title));
    // QPointer turns null when the widget is destroyed, which makes the check after reset possible
    // without touching a dead pointer.
    QPointer<QWidget> watch = processing.get();
    processing.reset();
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(AnyVisibleWindowTitled(title));
}

TEST(Processing, IsModelessAndMovesItsBarWithinZeroToHundred)
{
    CProcessing processing;
    EXPECT_FALSE(processing.isModal());
    EXPECT_EQ(processing.Pos(), 0);
    struct Case {
        int set, shown;
    };
    // Values outside the range are clamped to the nearer end, 130 to 100 and -5 to 0. One object
    // takes all the values in turn, so the bar also has to move back.
    for (const Case& c : { Case{ 40, 40 }, Case{ 100, 100 }, Case{ 130, 100 }, Case{ -5, 0 } }) {
        processing.SetPos(c.set);
        EXPECT_EQ(processing.Pos(), c.shown) << c.set;
    }
}

TEST(Processing, TextsFollowTheLanguage)
{
    struct Case {
        const char* code;
        const char* title;
        const char* label;
    };
    // The "ger" table is expected to give the same English texts as "usa".
    for (const Case& c : { Case{ "usa", "Please wait for a moment.", "Processing Files..." },
             Case{ "ger", "Please wait for a moment.", "Processing Files..." },
             Case{ "mex", "Por favor, espere un momento.", "Procesando archivos..." } }) {
        CProcessing processing(ProcessingTextsFor(qarn::lang::StringTable::Load(qarn::test::BinFolder() / "lang", c.code)));
        EXPECT_EQ(processing.windowTitle(), c.title) << c.code;
        const auto labels = processing.findChildren<QLabel*>();
        // Stops here if the number of labels is not one, so front below has a label to read.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front()->text(), c.label) << c.code;
    }
}

TEST(Processing, SavesThePleaseWaitWindowAtFortyPercent)
{
    CProcessing processing;
    processing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&processing));
    processing.SetPos(40);
    ASSERT_TRUE(SaveSkinScreenshot(processing, "please-wait.png"));
}

}  // namespace
