#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "data/ui/data_filter_form.h"
#include "data/ui/euler_form.h"
#include "data/ui/field_lookup_form.h"
#include "data/ui/import_form.h"
#include "data/ui/synthetic_survey_form.h"
#include "numerics/forked_read.h"  // PELVANOR_ADDRESS_SANITIZER
#include "numerics/missing_value.h"
#include "platform/tests/hostile_files.h"
#include "platform/tests/local_web_server.h"
#include "platform/tests/peak_memory.h"
#include "platform/tests/python_output.h"
#include "platform/tests/spin_until.h"

namespace data = pelvanor::data;

namespace {

QString Cell(const Texpdfrm& form, int row, int column) {
  return form.AdvStringGrid1->model()->index(row, column).data().toString();
}

Qt::ItemFlags CellFlags(const Texpdfrm& form, int row, int column) {
  return form.AdvStringGrid1->model()->index(row, column).flags();
}

QColor CellColour(const Texpdfrm& form, int row, int column) {
  return form.AdvStringGrid1->model()->index(row, column).data(Qt::BackgroundRole).value<QColor>();
}

TEST(ImportForm, HeaderChoicesStartEndAndConversion) {
  Texpdfrm form;
  data::ImportRows rows;
  std::string error;
  ASSERT_TRUE(data::TextFileTable("x y g\n1 2 3\n4 5 6\n7 8 9\n", rows, error));
  form.LoadTable(rows);
  ASSERT_EQ(form.AdvStringGrid1->model()->rowCount(), 6);
  EXPECT_EQ(Cell(form, 0, 1), "None");
  EXPECT_FALSE(CellFlags(form, 1, 1) & Qt::ItemIsEditable);
  int current = -1;
  EXPECT_EQ(form.FillCellCombo(1, 0, current).size(), 10);
  EXPECT_EQ(current, 0);
  form.AdvStringGrid1ComboChange(1, 0, "X/Longitude");
  form.AdvStringGrid1ComboChange(2, 0, "Y/Latitude");
  form.AdvStringGrid1ComboChange(3, 0, "Grav");
  EXPECT_EQ(Cell(form, 1, 3), "mGal");
  EXPECT_TRUE(CellFlags(form, 1, 3) & Qt::ItemIsEditable);
  EXPECT_EQ(form.FillCellCombo(3, 1, current), (QStringList{"mGal", "uGal"}));
  form.AdvStringGrid1ComboChange(3, 1, "uGal");
  // The header line of the file is skipped by choosing the start row.
  form.AdvStringGrid1->setCurrentCell(3, 1);
  form.SpeedButton2Click();
  form.AdvStringGrid1->setCurrentCell(4, 1);
  form.SpeedButton3Click();
  EXPECT_EQ(form.Grid.StartRow, 3);
  EXPECT_EQ(form.Grid.EndRow, 4);
  EXPECT_EQ(CellColour(form, 3, 0), QColor(0, 200, 0));
  EXPECT_EQ(CellColour(form, 4, 2), QColor(255, 80, 80));
  EXPECT_EQ(CellColour(form, 1, 2), QColor(255, 255, 0));
  int zone = 30;
  std::string text;
  ASSERT_TRUE(form.WriteImportedData(zone, text));
  EXPECT_EQ(text, "start_d_grav\r\n0 1.00 2.00 0.00300000000 0.00 1 \r\n0 4.00 5.00 0.00600000000 0.00 1 \r\nend_d_grav\r\n");
  form.ClearGrid();
  EXPECT_EQ(Cell(form, 0, 0), "N");
  EXPECT_FALSE(form.WriteImportedData(zone, text));
}

// "Apply" of "Synthetic survey" replaces the project's data: Enter in a field leaves it open.
TEST(SyntheticSurveyForm, EnterInAFieldAppliesNothing) {
  Tssurv form;
  form.show();
  for (QWidget* field : std::initializer_list<QWidget*>{form.Edit3, form.Edit2, form.SpinEdit1}) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_TRUE(form.isVisible());
  }
  EXPECT_EQ(form.result(), QDialog::Rejected);
  form.abcPicBtn1->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// "Apply" refuses options that make no survey, naming the field, and the dialog stays open.
TEST(SyntheticSurveyForm, ApplyRefusesNonsenseByFieldName) {
  struct Case {
    const char *step, *minimum, *maximum;
    bool gravity;
    const char* refusal;  // empty: applied
  } cases[] = {
      {"10", "0", "300", true, ""},
      {"-10", "0", "300", true, "\"Line's step, m\" must be above 0 and at most 555555."},
      {"0", "0", "300", true, "\"Line's step, m\" must be above 0 and at most 555555."},
      {"ten", "0", "300", true, "\"Line's step, m\" must be above 0 and at most 555555."},
      {"10", "abc", "300", true, "\"Line's minimum, m\" must be a number."},
      {"10", "0", "", true, "\"Line's maximum, m\" must be a number."},
      {"10", "400", "300", true, "\"Line's maximum, m\" must be above 400 and at most 5000400."},
      {"10", "300", "300", true, "\"Line's maximum, m\" must be above 300 and at most 5000300."},
      // No wider than an import takes (5000 km): along the 10 lines, and across their 9 gaps.
      {"10", "0", "1e12", true, "\"Line's maximum, m\" must be above 0 and at most 5000000."},
      {"10", "-100", "5000000", true, "\"Line's maximum, m\" must be above -100 and at most 4999900."},
      {"10", "0", "5000000", true, ""},
      {"555556", "0", "300", true, "\"Line's step, m\" must be above 0 and at most 555555."},
      {"555555", "0", "300", true, ""},
      {"10", "0", "300", false, "Tick the gravity or the magnetic field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Tssurv form;
    std::vector<std::string> shown;
    form.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
    form.show();
    form.Edit3->setText(c.step);
    form.Edit1->setText(c.minimum);
    form.Edit2->setText(c.maximum);
    form.CheckBox1->setChecked(false);
    form.CheckBox2->setChecked(c.gravity);
    form.abcPicBtn1->click();
    const bool applied = *c.refusal == '\0';
    EXPECT_EQ(shown, applied ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    EXPECT_EQ(form.isVisible(), !applied);
    EXPECT_EQ(form.result(), applied ? QDialog::Accepted : QDialog::Rejected);
  }
}

TEST(EulerToolWindow, ARadiusThatIsNoNumberAboveZeroIsRefusedByName) {
  struct Case {
    const char* radius;
    bool autoRadius;
    const char* refusal;  // empty: read
  } cases[] = {
      {"12.5", false, ""},
      {"1e-9", true, ""},
      {"0", false, "\"Radius\" must be above 0."},
      {"-5", false, "\"Radius\" must be above 0."},
      {"ten", false, "\"Radius\" must be above 0."},
      {"", true, "\"Min radius\" must be above 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    TEulerToolWindow window;
    window.Edit2->setText(c.radius);
    window.CheckBox1->setChecked(c.autoRadius);
    pelvanor::data::EulerSettings settings;
    settings.Radius = -1;
    std::string error;
    const bool read = *c.refusal == '\0';
    EXPECT_EQ(window.ReadSettings(settings, error), read);
    EXPECT_EQ(error, c.refusal);
    EXPECT_EQ(settings.Radius, read ? std::stod(c.radius) : -1);
  }
}

// The threshold applies as its text reads, keystroke by keystroke; a text that is no number of at least
// 0 ("1e" on the way to "1e2") applies nothing and is named under the box until it reads.
TEST(EulerToolWindow, AThresholdThatIsNoNumberOfAtLeastZeroIsRefusedByNameAndAppliesNothing) {
  const std::string refusal = "\"Display with error <\" must be at least 0.";
  const struct {
    const char* typed;
    std::vector<std::string> applied;  // the box's text at each apply
    bool refused;                      // at the end
  } cases[] = {
      {"abc", {}, true},
      {"-5", {}, true},
      {"0", {"0"}, false},
      {"1e2", {"1", "1e2"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TEulerToolWindow window;
    std::vector<std::string> applied;
    window.ThresholdChanged = [&] { applied.push_back(window.Edit1->text().toStdString()); };
    window.Edit1->clear();
    EXPECT_EQ(window.ThresholdRefusal->text().toStdString(), refusal);  // an empty box reads no number
    QTest::keyClicks(window.Edit1, c.typed);
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(window.ThresholdRefusal->text().toStdString(), c.refused ? refusal : "");
    EXPECT_EQ(window.ThresholdRefusal->isHidden(), !c.refused);
  }
}

// Picking roles and units moves no column: every width stays as the table was loaded, and each
// name picked fits its cell (the view's own fit to the contents asks no more room).
TEST(ImportForm, ColumnWidthsStayWhileRolesAndUnitsChange) {
  Texpdfrm form;
  data::ImportRows rows;
  std::string error;
  ASSERT_TRUE(data::TextFileTable("1 2 3 4\n5 6 7 8\n", rows, error));
  form.LoadTable(rows);
  form.show();
  QApplication::processEvents();
  const auto widths = [&form] {
    std::vector<int> w;
    for (int c = 0; c < form.AdvStringGrid1->model()->columnCount(); ++c) w.push_back(form.AdvStringGrid1->columnWidth(c));
    return w;
  };
  const std::vector<int> loaded = widths();
  const struct {
    int column, row;
    const char* item;
  } picks[] = {{1, 0, "X/Longitude"}, {1, 1, "degree"}, {2, 0, "Y/Latitude"}, {3, 0, "Grav"},
               {3, 1, "uGal"},        {4, 0, "mheight"}, {2, 0, "None"},       {4, 0, "ProfPos"}};
  for (const auto& p : picks) {
    SCOPED_TRACE(p.item);
    form.AdvStringGrid1ComboChange(p.column, p.row, p.item);
    QApplication::processEvents();
    EXPECT_EQ(Cell(form, p.row, p.column), p.item);
    EXPECT_EQ(widths(), loaded);
  }
  for (int c = 1; c < form.AdvStringGrid1->model()->columnCount(); ++c) {
    form.AdvStringGrid1->resizeColumnToContents(c);
    EXPECT_LE(form.AdvStringGrid1->columnWidth(c), loaded[static_cast<std::size_t>(c)]) << c;
  }
}

// A second table replaces the first in the window: every cell shown is the second table's, none
// found where the first table's cells lay (the window keeps where the cells of the rows it showed
// lie, and forgets it with the table), and it opens at its top left with the role and unit rows
// in sight, though the first was left scrolled to its last row and column.
TEST(ImportForm, ASecondTableIsShownAsItsOwnCells) {
  Texpdfrm form;
  form.resize(600, 400);
  form.show();
  data::ImportRows first, second;
  std::string error;
  // Both tables have more rows and columns than the window shows.
  const auto rows = [](char delimiter) {
    std::string text;
    for (int r = 0; r < 500; ++r)
      for (int c = 0; c < 40; ++c) text += std::to_string(r * c) + (c < 39 ? delimiter : '\n');
    return text;
  };
  ASSERT_TRUE(data::TextFileTable("x y\n10 20\n" + rows(' '), first, error));
  ASSERT_TRUE(data::CsvTable("station,gravity,height\n1001,-12.5,340\n" + rows(','), second, error));
  form.LoadTable(std::move(first));
  QApplication::processEvents();
  EXPECT_EQ(Cell(form, 3, 2), "20");
  const QModelIndex last = form.AdvStringGrid1->model()->index(form.Grid.RowCount() - 1, form.Grid.ColumnCount() - 1);
  form.AdvStringGrid1->scrollTo(last);
  QApplication::processEvents();
  ASSERT_GT(form.AdvStringGrid1->rowAt(0), 0);
  ASSERT_GT(form.AdvStringGrid1->columnAt(0), 0);
  const data::TextTable table = second.Table();
  form.LoadTable(std::move(second));
  QApplication::processEvents();
  ASSERT_EQ(form.AdvStringGrid1->model()->rowCount(), 504);
  ASSERT_EQ(form.AdvStringGrid1->model()->columnCount(), 41);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(c));
      EXPECT_EQ(Cell(form, r + 2, c + 1).toStdString(), table[r][c]);
    }
  EXPECT_EQ(form.AdvStringGrid1->rowAt(0), 0);
  EXPECT_EQ(form.AdvStringGrid1->columnAt(0), 0);
}

// The rows of a file that lack their last cells (a CSV row ended by delimiters, a spreadsheet row
// whose last cells were never written) are shown as csv, openpyxl and xlrd read them, and as the
// conversion reads them: their empty cells showed the next row's first cell, a missing magnetic
// value the next station's name.
TEST(ImportForm, RowsWithoutTheirLastCellsAreShownAsTheirOwnCells) {
  QTemporaryDir dir;
  std::istringstream out(
      pelvanor::testing::PythonOutput(PELVANOR_DATA_TEST_DATA "/short_rows_reference.py", {dir.path().toStdString()}));
  Texpdfrm form;
  form.resize(600, 400);
  form.show();
  int files = 0;
  for (std::string name, rows; std::getline(out, name, '\t') && std::getline(out, rows); ++files) {
    SCOPED_TRACE(name);
    data::TextTable read;
    for (std::string line; read.size() < std::stoul(rows) && std::getline(out, line);) {
      std::istringstream cells(line + '\t');
      auto& row = read.emplace_back();
      for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
    }
    std::string error;
    ASSERT_TRUE(form.LoadFile(dir.filePath(QString::fromStdString(name)), error)) << error;
    QApplication::processEvents();
    ASSERT_EQ(form.Grid.RowCount(), static_cast<int>(read.size()) + 2);
    ASSERT_EQ(form.Grid.ColumnCount(), static_cast<int>(read[0].size()) + 1);
    const data::TextTable converted = form.Grid.Rows.Table();
    for (std::size_t r = 0; r < read.size(); ++r)
      for (std::size_t c = 0; c < read[r].size(); ++c) {
        SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(c));
        EXPECT_EQ(Cell(form, static_cast<int>(r) + 2, static_cast<int>(c) + 1).toStdString(), read[r][c]);
        EXPECT_EQ(c < converted[r].size() ? converted[r][c] : std::string(), read[r][c]);
      }
  }
  EXPECT_EQ(files, 3);
}

// A file is read on a worker thread; its table replaces the grid, a failed or cancelled read
// keeps the grid, and remarks of the read are shown under the grid.
TEST(ImportForm, LoadFileReadsOffTheWindowThreadAndCanBeCancelled) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const std::string& text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return dir.filePath(name);
  };
  Texpdfrm form;
  std::string error;
  ASSERT_TRUE(form.LoadFile(write("a.csv", "x;y;\"Gravity, mGal\"\n1;2;3\n"), error)) << error;
  EXPECT_EQ(Cell(form, 2, 3), "Gravity, mGal");
  EXPECT_FALSE(form.NotesLabel->isVisibleTo(&form));
  // A quoted field left open: the message names its line, the grid stays.
  EXPECT_FALSE(form.LoadFile(write("b.csv", "x,y\n1,2\n\"3,4\n"), error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_EQ(Cell(form, 2, 3), "Gravity, mGal");
  // Cancel in the progress window (shown at once here) stops the read without a message.
  form.QuietReadMs = 0;
  bool offered = false;
  QTimer::singleShot(0, &form, [&] {
    if (auto* progress = form.findChild<QProgressDialog*>()) offered = true, progress->cancel();
  });
  error = "before";
  EXPECT_FALSE(form.LoadFile(write("c.csv", "x,y\n5,6\n"), error));
  EXPECT_TRUE(offered);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(Cell(form, 2, 3), "Gravity, mGal");
}

// A sheet with one value in its last row fills the window as a million-row grid within a bounded
// memory.
TEST(ImportForm, AMillionRowSheetFillsTheWindowWithinBoundedMemory) {
  const long megabytes = pelvanor::testing::PeakMemoryGrowthMegabytes([] {
    Texpdfrm form;
    std::string error;
    form.resize(600, 400);
    form.show();
    const bool loaded = form.LoadFile(PELVANOR_DATA_TEST_DATA "/far_row.xlsx", error);
    QApplication::processEvents();
    return loaded && form.Grid.RowCount() == 1048578 && Cell(form, 1048577, 1) == "7" && Cell(form, 1048577, 0) == "1048576";
  });
  // One cell text and one row-number text per row; one widget item per cell took 1.6 GB.
  EXPECT_GE(megabytes, 0);
  EXPECT_LT(megabytes, 320);
}

// Wide tables and long cells are shown, their columns sized and the view scrolled to the last
// cell, in seconds and within the memory rule of their file: the window measured a thousand rows
// of every column and found each cell by walking its row from the start (1,000 x 2,000 cells took
// 40 s, 200 x 16,384 more than 300 s), and measured a 50 MB cell whole (37 s, 1.9 GB). A long cell
// is shown cut; the table keeps its whole text for the conversion. (Measured in this process: the
// view paints through Qt's thread pool, whose threads a forked child lacks.)
TEST(ImportForm, WideTablesAndLongCellsAreShownInSecondsWithinTheMemoryRule) {
  constexpr std::size_t kLongCell = std::size_t{50} << 20, kShown = data::ImportCellCache::kShownBytes;
  // Well under a second of work (two for the widest table), with room for a busy machine and a
  // sanitizer build.
  constexpr double kSeconds = 10;
  const struct {
    const char* name;
    int rows, columns;
    std::size_t lastCellBytes;  // of the last cell of each row; 0: a short number like the others
    double seconds;
  } cases[] = {{"1,000 x 2,000 cells", 1'000, 2'000, 0, kSeconds},
               {"200 x 16,384 cells", 200, 16'384, 0, 2 * kSeconds},
               {"a cell of 50 MB", 1, 3, kLongCell, kSeconds}};
  QTemporaryDir dir;
  const QString path = dir.filePath("table.csv");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lastCell = c.lastCellBytes ? std::string(c.lastCellBytes, '7') : "5";
    {
      std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
      for (int r = 0; r < c.rows; ++r) {
        for (int k = 0; k + 1 < c.columns; ++k) out << (r * 7 + k) % 1000 << ',';
        out << lastCell << '\n';
      }
    }
    double seconds = 0;
    bool shownAsRead = false;
    const long megabytes = pelvanor::testing::PeakMemoryGrowthInThisProcessMegabytes([&] {
      const auto start = std::chrono::steady_clock::now();
      Texpdfrm form;
      form.resize(600, 400);
      form.show();
      std::string error;
      if (!form.LoadFile(path, error)) return false;
      QApplication::processEvents();
      const QAbstractItemModel& grid = *form.AdvStringGrid1->model();
      const QModelIndex last = grid.index(grid.rowCount() - 1, grid.columnCount() - 1);
      form.AdvStringGrid1->scrollTo(last);
      QApplication::processEvents();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::string shown = last.data().toString().toStdString();
      shownAsRead = grid.rowCount() == c.rows + 2 && grid.columnCount() == c.columns + 1 &&
                    shown == (c.lastCellBytes ? std::string(kShown, '7') + "\xE2\x80\xA6" : lastCell) &&
                    form.Grid.Cell(last.row(), last.column()) == lastCell;
      return true;
    });
    EXPECT_TRUE(shownAsRead);
    EXPECT_LT(seconds, c.seconds);
    EXPECT_GE(megabytes, 0);
#ifndef PELVANOR_ADDRESS_SANITIZER  // the sanitizer's shadow and red zones are no memory of the window
    EXPECT_LE(megabytes, static_cast<long>(ReaderGrowthBytes(std::filesystem::file_size(path.toStdString())) >> 20));
#endif
  }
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
  std::string failure = "not called";
  form.LookUpField([&](const std::string& why) { failure = why, done = true; });
  ASSERT_TRUE(SpinUntil([&] { return done; }, 15000));
  EXPECT_EQ(failure, "");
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

// "Get" when the calculator gives no reply: the window names why and stays open, and the
// settings stay as they were.
TEST(FieldLookupForm, NoReplyIsNamedAndChangesNothing) {
  LocalWebServer server;
  const struct {
    std::string host;
    std::string why;
  } cases[] = {
      {server.Url("/status/500"), "the server answered with status 500"},
      {server.Url("/closed"), "no connection to the server (Empty reply from server)"},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()), "no connection to the server (Failed to connect to 127.0.0.1"},
      {server.Url("/silent"), "the server did not answer in time (Operation timed out after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    Tmagfrm form;
    pelvanor::arofdoubleM settings(25, 1.0);
    form.Settings = &settings;
    form.Host = c.host;
    form.TimeoutMs = 1500;
    std::vector<std::string> shown;
    form.ShowRefusal = [&shown](const std::string& refusal) { shown.push_back(refusal); };
    form.show();
    form.BitBtn1->click();
    ASSERT_TRUE(SpinUntil([&] { return !shown.empty(); }, 15000));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("No field values from the calculator: " + c.why, 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\nThe observation settings are unchanged."), std::string::npos) << shown[0];
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.BitBtn1->isEnabled());  // "Get" may be tried again
    EXPECT_EQ(settings, pelvanor::arofdoubleM(25, 1.0));
  }
}

}  // namespace
