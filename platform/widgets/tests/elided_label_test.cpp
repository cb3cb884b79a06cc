// A status text that does not fit its label ends in "…" and shows whole in the tooltip.
#include "platform/widgets/elided_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST(ElidedLabel, ALongTextEndsInAnEllipsisAndShowsWholeInTheTooltip) {
  const QString text = "Layer calculation, wait till calculation complete";
  ElidedLabel label;
  label.setFrameShape(QFrame::Panel);
  label.setText(text);
  const int whole = label.fontMetrics().horizontalAdvance(text);
  // It asks for the whole text but can be made narrow.
  EXPECT_GE(label.sizeHint().width(), whole);
  EXPECT_LT(label.minimumSizeHint().width(), whole / 3);

  struct Case {
    int width;
    bool whole;
  };
  for (const Case c : {Case{whole + 40, true}, Case{whole / 2, false}, Case{40, false}}) {
    SCOPED_TRACE(c.width);
    label.resize(c.width, label.sizeHint().height());
    const QString shown = label.ShownText();
    const int room = label.contentsRect().width();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), room);
    if (c.whole) {
      EXPECT_EQ(shown, text);
      continue;
    }
    ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(text.startsWith(shown.chopped(1)));
    label.show();
    QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &tip);
    EXPECT_EQ(QToolTip::text(), text);
    QToolTip::hideText();
    label.hide();
  }
}

// In a row too narrow for its texts the labels shrink and cut nothing at their edges.
TEST(ElidedLabel, ALongTextNeverWidensItsRow) {
  QWidget row;
  auto* layout = new QHBoxLayout(&row);
  auto* first = new ElidedLabel;
  auto* second = new ElidedLabel;
  first->setText("Picture placed without topography: its corners have equal heights");
  second->setText("Use right click on mainmenu for hints");
  layout->addWidget(first);
  layout->addWidget(second);
  EXPECT_LT(row.minimumSizeHint().width(), 200);
  row.resize(300, 30);
  row.show();
  QApplication::processEvents();
  EXPECT_LE(row.width(), 300);
  for (ElidedLabel* label : {first, second}) {
    const QString shown = label->ShownText();
    EXPECT_TRUE(shown == label->text() || shown.endsWith(QChar(0x2026))) << shown.toStdString();
  }
}

}  // namespace
