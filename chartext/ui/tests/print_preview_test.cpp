#include "chartext/ui/print_preview_form.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "chartext/picture_files.h"
#include "platform/chart/chart_series.h"

namespace pelvanor::chartext::ui {
namespace {

using namespace chart;

void Send(QWidget& widget, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent event(type, QPointF(p), QPointF(widget.mapToGlobal(p)), button, buttons, modifiers);
  QApplication::sendEvent(&widget, &event);
}

// Presses at from, drags to to and releases, with the given keys held.
void Drag(QWidget& widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
  Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
  Send(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
  Send(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

// The model print preview of a profile chart and a section, shown offscreen.
struct ModelPreview {
  TChart chart, section;
  TChartPreview preview{nullptr};
  TPrintPreviewPanel& panel = *preview.Panel;
  ModelPreview() {
    for (TChart* c : {&chart, &section}) c->AddSeries(std::make_unique<TLineSeries>()).AddXY(1, 2);
    preview.SetModelItems(chart, section);
    preview.show();
    QApplication::processEvents();
  }
  TRectI SectionRect() const { return panel.ItemRectOf(section); }
  void SelectSection() {
    const TRectI r = SectionRect();
    Send(panel, QEvent::MouseButtonPress, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, Qt::LeftButton,
         Qt::LeftButton);
    Send(panel, QEvent::MouseButtonRelease, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, Qt::LeftButton,
         Qt::NoButton);
  }
};

TEST(PrintPreview, ClickingTheLowerItemShowsTheSectionMargins) {
  ModelPreview m;
  EXPECT_EQ(m.preview.windowTitle(), "Print preview");
  EXPECT_EQ(m.panel.Items.front(), &m.chart);
  m.SelectSection();
  ASSERT_EQ(m.panel.Items.front(), &m.section);
  EXPECT_EQ(m.preview.LeftEdit->value(), 10);
  EXPECT_EQ(m.preview.TopEdit->value(), 60);
  EXPECT_EQ(m.preview.RightEdit->value(), 10);
  EXPECT_EQ(m.preview.BottomEdit->value(), 5);
  EXPECT_EQ(m.section.PrintPreviewPanelKind, kModelSectionPanelKind);
  EXPECT_FALSE(m.preview.PrintButton->isEnabled());  // no printer on a test machine
}

TEST(PrintPreview, EdgeDragsResizeOnlyThatEdgeAndCtrlKeepsTheShape) {
  ModelPreview m;
  m.SelectSection();
  const TRectI before = m.SectionRect();
  const int middle = (before.Top + before.Bottom) / 2;

  Drag(m.panel, {before.Left - 5, middle}, {before.Left - 40, middle});
  EXPECT_EQ(m.SectionRect().Left, before.Left);  // 5 pixels outside grabs nothing
  EXPECT_EQ(m.section.PrintMargins, (std::array<int, 4>{10, 60, 10, 5}));

  Drag(m.panel, {before.Left - 3, middle}, {before.Left - 43, middle});
  const TRectI dragged = m.SectionRect();
  EXPECT_LT(dragged.Left, before.Left - 30);
  EXPECT_EQ(m.section.PrintMargins[1], 60);
  EXPECT_EQ(m.section.PrintMargins[2], 10);
  EXPECT_EQ(m.section.PrintMargins[3], 5);
  EXPECT_EQ(m.preview.LeftEdit->value(), m.section.PrintMargins[0]);

  m.section.PrintMargins = {10, 60, 10, 5};
  m.panel.update();
  const TRectI start = m.SectionRect();
  Send(m.panel, QEvent::MouseButtonPress, {start.Left - 3, middle}, Qt::LeftButton, Qt::LeftButton,
       Qt::ControlModifier);
  Send(m.panel, QEvent::MouseMove, {start.Left + 97, middle}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
  const int newWidth = start.Width() - 100, height = start.Bottom - start.Top;
  const double wantBottom = start.Top + double(height) * newWidth / start.Width();
  EXPECT_EQ(m.panel.ItemRectOf(m.section).Left, start.Left + 97);
  EXPECT_NEAR(m.panel.ItemRectOf(m.section).Bottom, wantBottom, 1.0);
  Send(m.panel, QEvent::MouseButtonRelease, {start.Left + 97, middle}, Qt::LeftButton, Qt::NoButton);
}

TEST(PrintPreview, SavesThePageAsPngUnderThePngNameAtThreeHundredDpi) {
  ModelPreview m;
  QTemporaryDir dir;
  m.preview.AskPictureName = [&] { return std::pair{dir.filePath("page.bmp"), true}; };
  EXPECT_EQ(m.preview.SavePage(), dir.filePath("page.png"));
  EXPECT_FALSE(QFile::exists(dir.filePath("page.bmp")));
  QFile png(dir.filePath("page.png"));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  EXPECT_EQ(png.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));

  m.preview.AskPictureName = [&] { return std::pair{dir.filePath("page.png"), false}; };
  ASSERT_EQ(m.preview.SavePage(), dir.filePath("page.bmp"));
  QFile bmp(dir.filePath("page.bmp"));
  ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
  const QByteArray header = bmp.read(46);
  EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 38), 11811u);
  EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 42), 11811u);
  const TRectI paper = m.panel.Paper();
  EXPECT_EQ(QImage(dir.filePath("page.bmp")).size(), QSize(paper.Width(), paper.Bottom - paper.Top));
}

}  // namespace
}  // namespace pelvanor::chartext::ui
