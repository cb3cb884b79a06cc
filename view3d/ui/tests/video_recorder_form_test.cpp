// The "Record video" window's look (offscreen): its caption fits the title bar and its two icon
// buttons carry their captions as tooltips.
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include "view3d/ui/video_recorder_form.h"

namespace pelvanor {
namespace {

TEST(VideoRecorderForm, TitleFitsAndIconButtonsNameTheirCommands) {
  Tvidfrm recorder;
  recorder.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&recorder));
  EXPECT_EQ(recorder.windowTitle(), "Record video");
  // The caption and at least an icon and three title-bar buttons of 24 pixels.
  const int caption = QFontMetrics(recorder.font()).horizontalAdvance("Record video");
  EXPECT_GE(recorder.width(), caption + 4 * 24);
  EXPECT_GE(recorder.height(), 100);
  EXPECT_EQ(recorder.abcToolbarButton1->toolTip(), "Start/Stop recording");
  EXPECT_EQ(recorder.abcToolbarButton2->toolTip(), "Start/Stop rotation");
  for (QToolButton* button : {recorder.abcToolbarButton1, recorder.abcToolbarButton2}) {
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(recorder.rect().contains(QRect(button->mapTo(&recorder, QPoint(0, 0)), button->size())));
  }
  recorder.close();
  EXPECT_EQ(recorder.RecordState, 0);
}

}  // namespace
}  // namespace pelvanor
