#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "data/ui/data_filter_form.h"
#include "data/ui/field_lookup_form.h"
#include "data/ui/import_form.h"
#include "numerics/missing_value.h"
#include "platform/tests/local_web_server.h"
#include "platform/tests/spin_until.h"

namespace data = pelvanor::data;

namespace {

TEST(ImportForm, HeaderChoicesStartEndAndConversion) {
  Texpdfrm form;
  form.LoadTable(data::TextFileTable("x y g\n1 2 3\n4 5 6\n7 8 9\n"));
  ASSERT_EQ(form.AdvStringGrid1->rowCount(), 6);
  EXPECT_EQ(form.AdvStringGrid1->item(0, 1)->text(), "None");
  EXPECT_FALSE(form.AdvStringGrid1->item(1, 1)->flags() & Qt::ItemIsEditable);
  int current = -1;
  EXPECT_EQ(form.FillCellCombo(1, 0, current).size(), 10);
  EXPECT_EQ(current, 0);
  form.AdvStringGrid1ComboChange(1, 0, "X/Longitude");
  form.AdvStringGrid1ComboChange(2, 0, "Y/Latitude");
  form.AdvStringGrid1ComboChange(3, 0, "Grav");
  EXPECT_EQ(form.AdvStringGrid1->item(1, 3)->text(), "mGal");
  EXPECT_TRUE(form.AdvStringGrid1->item(1, 3)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(form.FillCellCombo(3, 1, current), (QStringList{"mGal", "uGal"}));
  form.AdvStringGrid1ComboChange(3, 1, "uGal");
  // The header line of the file is skipped by choosing the start row.
  form.AdvStringGrid1->setCurrentCell(3, 1);
  form.SpeedButton2Click();
  form.AdvStringGrid1->setCurrentCell(4, 1);
  form.SpeedButton3Click();
  EXPECT_EQ(form.Grid.StartRow, 3);
  EXPECT_EQ(form.Grid.EndRow, 4);
  EXPECT_EQ(form.AdvStringGrid1->item(3, 0)->background().color(), QColor(0, 200, 0));
  int zone = 30;
  std::string text;
  ASSERT_TRUE(form.WriteImportedData(zone, text));
  EXPECT_EQ(text, "start_d_grav\r\n0 1.00 2.00 0.00300000000 0.00 1 \r\n0 4.00 5.00 0.00600000000 0.00 1 \r\nend_d_grav\r\n");
  form.ClearGrid();
  EXPECT_EQ(form.AdvStringGrid1->item(0, 0)->text(), "N");
  EXPECT_FALSE(form.WriteImportedData(zone, text));
}

TEST(DataFilterForm, ClicksDrawATriangleThatFilters) {
  Tfiltf filtf;
  filtf.resize(500, 450);
  data::tdata points;
  for (int i = 0; i <= 10; ++i) points.push_back(data::NewObsPoint(i * 10.0, i % 2 == 0 ? 0.0 : 100.0));
  bool shown = false;
  const bool removed = FilterFieldThroughDialog(filtf, points, [&](Tfiltf& f) {
    shown = true;
    f.show();
    TFilterChart* chart = f.Chart1;
    const auto at = [&](double x, double y) { return chart->ToScreen({x, y}).toPoint(); };
    QTest::mouseClick(chart, Qt::LeftButton, {}, at(-5, -10));
    QTest::mouseClick(chart, Qt::RightButton, {}, at(55, -10));  // one vertex: nothing
    EXPECT_FALSE(f.Polygon.Finished());
    QTest::mouseClick(chart, Qt::LeftButton, {}, at(55, -10));
    QTest::mouseMove(chart, at(30, 50));
    EXPECT_EQ(chart->Series4.size(), 3u);  // last vertex, mouse, first vertex
    QTest::mouseClick(chart, Qt::RightButton, {}, at(-5, 110));
    EXPECT_TRUE(f.Polygon.Finished());
    EXPECT_TRUE(chart->Series4.empty());
    return true;
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(removed);
  // The triangle (-5,-10), (55,-10), (-5,110) holds the points at y = 0 left of x = 50.
  std::vector<double> xs;
  for (const auto& p : points) xs.push_back(p[data::kSlotX]);
  EXPECT_EQ(xs, (std::vector<double>{0, 20, 40}));

  // The polygon carries over to the next field; five points are not offered.
  data::tdata five(5, data::NewObsPoint(1000, 1000));
  shown = false;
  EXPECT_FALSE(FilterFieldThroughDialog(filtf, five, [&](Tfiltf&) { return shown = true; }));
  EXPECT_FALSE(shown);
  data::tdata six(6, data::NewObsPoint(1000, 1000));
  EXPECT_TRUE(FilterFieldThroughDialog(filtf, six, [](Tfiltf&) { return true; }));
  EXPECT_TRUE(six.empty());
  data::tdata closed(6, data::NewObsPoint(1000, 1000));
  EXPECT_FALSE(FilterFieldThroughDialog(filtf, closed, [](Tfiltf&) { return false; }));  // close box
  EXPECT_EQ(closed.size(), 6u);
}

TEST(FieldLookupForm, AsksTheCalculatorAndStoresTheReply) {
  LocalWebServer server;
  server.Serve("geomag-web/calculators/calculateIgrfwmm",
               "<maggridresult><declination units=\"degree\">-4.7</declination>\n"
               "<totalintensity units=\"nanotesla (nT)\">51000</totalintensity></maggridresult>");
  Tmagfrm form;
  pelvanor::arofdoubleM settings(25, 1.0);
  form.Settings = &settings;
  form.Host = server.Url("");
  form.Key = "testkey";
  form.Edit1->setText("-33:30");
  form.Edit2->setText("18.5");
  form.SpinEdit1->setValue(2024);
  bool done = false;
  form.LookUpField([&] { done = true; });
  ASSERT_TRUE(SpinUntil([&] { return done; }, 15000));
  EXPECT_EQ(settings[1], -4.7);
  EXPECT_EQ(settings[2], 51000);
  EXPECT_EQ(settings[0], 1);  // no inclination in the reply
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::vector<std::string> fields(requests[0].begin() + 2, requests[0].end());
  EXPECT_EQ(fields, (std::vector<std::string>{"lat1=-33.5000", "lon1=18.5000", "model=WMM", "startYear=2024",
                                              "endYear=2024", "key=testkey", "resultFormat=xml"}));
  EXPECT_EQ(form.SpinEdit1->maximum(), 2030);
}

TEST(FieldLookupForm, ASilentServerChangesNothing) {
  LocalWebServer server;
  Tmagfrm form;
  pelvanor::arofdoubleM settings(25, 1.0);
  form.Settings = &settings;
  form.Host = server.Url("/silent");
  form.TimeoutMs = 1500;
  bool done = false;
  form.LookUpField([&] { done = true; });
  ASSERT_TRUE(SpinUntil([&] { return done; }, 15000));
  EXPECT_EQ(settings, pelvanor::arofdoubleM(25, 1.0));
}

}  // namespace
