#include "chartext/ui/print_preview_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "chartext/picture_files.h"
#include "chartext/print_layout.h"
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

// The saved page is the charts' own drawing of the page at 300 DPI (not a grab of the screen), in
// the format of the extension typed, or of the filter when none is typed.
TEST(PrintPreview, SavesThePageDrawnAtThreeHundredDpiInTheFormatTyped) {
  struct Case {
    const char* typed;
    bool filterPng;
    const char* written;
    bool png;
  };
  const Case cases[] = {{"page.png", false, "page.png", true},
                        {"page.bmp", true, "page.bmp", false},
                        {"page", true, "page.png", true},
                        {"page", false, "page.bmp", false},
                        {"page.txt", true, "page.png", true}};
  ModelPreview m;
  const QSize page(static_cast<int>(std::lround(m.panel.PageInches.width() * 300)),
                   static_cast<int>(std::lround(m.panel.PageInches.height() * 300)));
  ASSERT_GT(page.width(), 2 * m.panel.width());  // far finer than the panel on screen
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    QTemporaryDir dir;
    m.preview.AskPictureName = [&] { return std::pair{dir.filePath(c.typed), c.filterPng}; };
    EXPECT_EQ(m.preview.SavePage(), dir.filePath(c.written));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.written});  // no temporary left
    QFile file(dir.filePath(c.written));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(8);
    if (c.png) EXPECT_EQ(head, QByteArray("\x89PNG\r\n\x1a\n", 8));
    else EXPECT_EQ(head.left(2), QByteArray("BM"));
    const QImage saved(dir.filePath(c.written));
    EXPECT_EQ(saved.size(), page);
    EXPECT_EQ(saved.dotsPerMeterX(), 11811);
    EXPECT_EQ(saved.dotsPerMeterY(), 11811);
    // Each chart drew itself into its rectangle of the page; the page margin stays white.
    for (TChart* item : {&m.chart, &m.section}) {
      const TRectI r = ItemRect({0, 0, page.width(), page.height()},
                                {item->PrintMargins[0], item->PrintMargins[1], item->PrintMargins[2], item->PrintMargins[3]});
      int ink = 0;
      for (int y = r.Top; y < r.Bottom; y += 2)
        for (int x = r.Left; x < r.Right; ++x) ink += qGray(saved.pixel(x, y)) < 128;
      EXPECT_GT(ink, 20);
    }
    for (int x = 0; x < page.width(); x += 11) EXPECT_EQ(saved.pixel(x, 5), qRgb(255, 255, 255));
  }
}

// "Detail:" "More" lays the current item out on a canvas twice as large (texts half as large);
// "Normal" as on screen. The preview shows the change.
TEST(PrintPreview, DetailSliderDrawsTheItemWithMoreDetail) {
  ModelPreview m;
  m.preview.OptionsPanel->show();
  QApplication::processEvents();
  const QImage normalPanel = m.panel.grab().toImage();
  m.preview.RenderPage(300);
  const int normalWidth = m.chart.ChartWidth;
  m.preview.DetailBar->setValue(0);  // "More"
  EXPECT_EQ(m.chart.PrintDetail, -100);
  EXPECT_EQ(m.section.PrintDetail, 0);
  EXPECT_NE(m.panel.grab().toImage(), normalPanel);
  m.preview.RenderPage(300);
  EXPECT_NEAR(m.chart.ChartWidth, 2 * normalWidth, 2);
  m.preview.DetailBar->setValue(100);  // "Normal"
  EXPECT_EQ(m.chart.PrintDetail, 0);
  m.SelectSection();
  EXPECT_EQ(m.preview.DetailBar->value(), 100);  // the controls show the current item's detail
}

}  // namespace
}  // namespace pelvanor::chartext::ui
