/*
 * Works the image-adjust dialog through its Qt widgets and reads the outcome back from the
 * PlayState it was built over. State and fake channels are declared before the dialog, so they
 * outlive it. Flags are set before Open, and the controls are looked at after it.
 */
#include "FakeAdjustChannels.h"

#include "Viewer/display/adjust/qt/ImageFilterDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace qarn::display {
namespace {

TEST(ImageFilterDlg, AllChannelsFromTheControls)
{
    PlayState state;
    state.imageAdjust[1].grey = 1;
    FakeChannels channels;
    clsImageFilterDlg dialog(state, channels);
    // Starting from 0,0 shows that the corner position checked below is Open's doing; 800 x 600 is
    // the screen of Qt's offscreen platform.
    dialog.move(0, 0);
    dialog.Open(std::nullopt);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.pos(), QPoint(800 - dialog.width(), 600 - dialog.height()));
    ASSERT_EQ(dialog.ChannelList()->count(), 5);
    EXPECT_EQ(dialog.ChannelList()->itemText(4), "All");
    QSlider* brightness = dialog.Slider(AdjustSlider::Brightness);
    EXPECT_EQ(brightness->maximum(), 200);
    EXPECT_EQ(brightness->tickInterval(), 10);

    dialog.ChannelList()->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it by hand.
    emit dialog.ChannelList()->activated(4);
    QCheckBox* grey = dialog.FilterCheck(AdjustFilter::Grey);
    EXPECT_EQ(grey->checkState(), Qt::PartiallyChecked);
    brightness->setValue(150);
    EXPECT_EQ(dialog.SliderLabel(AdjustSlider::Brightness)->text(), "150 %");

    QDir().mkpath(QStringLiteral(QARN_SCREENSHOT_DIR));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QARN_SCREENSHOT_DIR "/image_adjust_all_channels.png")));

    grey->click(); // indeterminate -> clear
    EXPECT_EQ(grey->checkState(), Qt::Unchecked);
    grey->click(); // clear -> checked
    EXPECT_EQ(grey->checkState(), Qt::Checked);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(state.imageAdjust[static_cast<size_t>(c)].brightness, 150);
        EXPECT_EQ(state.imageAdjust[static_cast<size_t>(c)].grey, 1);
    }
}

TEST(ImageFilterDlg, SkinPositionIsTaken)
{
    PlayState state;
    FakeChannels channels;
    clsImageFilterDlg dialog(state, channels);
    dialog.Open(QPoint(640, 120));
    EXPECT_EQ(dialog.pos(), QPoint(640, 120));
}

} // namespace
} // namespace qarn::display
