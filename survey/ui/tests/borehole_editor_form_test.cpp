// The borehole editor offscreen: the layer table, stepping and removal, patterns from the brush
// dialog and the palette, the width, curve imports and the column pictures.
#include "survey/ui/borehole_editor_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTableWidget>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "numerics/tests/save_rules.h"
#include "platform/chart/chart_widget.h"
#include "platform/tests/hostile_files.h"
#include "platform/tests/temp_folder.h"
#include "platform/tests/typed_save_dialog.h"
#include "survey/borehole_editing.h"
#include "survey/ui/las_table_form.h"
#include "survey/ui/positions_form.h"

namespace pelvanor::survey {
namespace {

carotagedata Column(double position, const arofdoubleM& thicknesses, const std::string& name = "") {
  carotagedata log = NewBoreholeColumn(position);
  log.Name = name;
  for (std::size_t i = 1; i < thicknesses.size(); ++i) InsertLayerAfter(log, 0);
  for (std::size_t i = 0; i < thicknesses.size(); ++i) SetLayerThickness(log, static_cast<int>(i), thicknesses[i]);
  return log;
}

class BoreholeEditorTest : public ::testing::Test {
 protected:
  void Start(const arcar& logs) {
    SectionBackdrop section;
    section.XMin = 0;
    section.XMax = 1000;
    section.ZMin = 0;
    section.ZMax = 500;
    editor.Start(logs, section);
    editor.resize(1000, 600);
    editor.Chart1->grab();  // lays the chart out
  }
  QString TableText(int row, int column) { return editor.AdvStringGrid1->item(row, column)->text(); }
  Tbhfrm1 editor;
};

TEST_F(BoreholeEditorTest, TableEditsFollowTheLayerRules) {
  Start({Column(100, {5, 15, 20})});
  struct Case {
    int row, column;
    const char* text;
    bool accepted;
  };
  // Bottom 15 at row 1 of bottoms 5, 20, 40 is accepted (below 5, above 40); 3 breaks the order;
  // a negative or too large thickness and text are refused.
  for (const Case& c : {Case{1, 2, "15", true}, Case{1, 2, "3", false}, Case{0, 1, "-2", false},
                        Case{0, 1, "10001", false}, Case{0, 1, "x", false}, Case{2, 4, "granite", true}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(editor.EditCell(c.row, c.column, c.text), c.accepted);
  }
  const carotagedata& log = editor.Boreholes[0];
  EXPECT_EQ(log.Thicknesses, (arofdoubleM{5, 10, 25}));
  EXPECT_EQ(log.Bottoms, (arofdoubleM{5, 15, 40}));
  EXPECT_EQ(log.LayerNames[2], "granite");
  EXPECT_EQ(TableText(1, 2), "15.0");

  // Typing into the cell: a refused text is replaced by the old value again and named.
  QStringList messages;
  editor.ShowMessage = [&](const QString& text) { messages << text; };
  editor.AdvStringGrid1->item(0, 1)->setText("-3");
  EXPECT_EQ(TableText(0, 1), "5.0");
  EXPECT_EQ(messages, QStringList{"\"H\" must lie between 0 and 10000."});
  editor.PasteThicknesses(1, "7\n-1\n");
  EXPECT_EQ(editor.Boreholes[0].Thicknesses, (arofdoubleM{5, 7, 0}));  // a negative thickness pastes as 0
}

TEST_F(BoreholeEditorTest, AddingRemovingAndSteppingThroughLogsOnTheSection) {
  carotagedata off = Column(700, {1});
  off.OnSection = false;
  Start({Column(100, {5}), Column(300, {5}), off, Column(500, {5})});
  EXPECT_EQ(editor.CurrentBorehole, 0);
  editor.NextBorehole();
  editor.NextBorehole();
  EXPECT_EQ(editor.CurrentBorehole, 3);  // the log off the section is passed over
  editor.CurrentBorehole = 0;
  editor.RemoveBorehole();
  ASSERT_EQ(editor.Boreholes.size(), 3u);
  EXPECT_EQ(editor.CurrentBorehole, 0);
  EXPECT_EQ(editor.Boreholes[0].Position, 300);
  editor.AddBorehole();
  EXPECT_EQ(editor.CurrentBorehole, 3);
  EXPECT_EQ(editor.Boreholes[3].Position, 500);  // the middle of the chart's range
  EXPECT_EQ(editor.Boreholes[3].Kind, 2);
}

TEST_F(BoreholeEditorTest, PatternsFromTheBrushDialogThePaletteAndTheExchangeMenu) {
  Start({Column(100, {5, 10}), Column(300, {5})});
  editor.PickBrush = [](int& pattern, int& colour) {
    pattern = 12;
    colour = 0x00FF00;
    return true;
  };
  editor.AdvStringGrid1->setCurrentCell(1, 1);
  editor.PatternCellClick(0);  // another row: only selects it
  EXPECT_EQ(editor.Boreholes[0].Patterns[0], 0);
  editor.PatternCellClick(0);
  EXPECT_EQ(editor.Boreholes[0].Patterns[0], 12);
  EXPECT_EQ(editor.Boreholes[0].Colors[0], 0x00FF00);

  editor.AdvStringGrid1->setCurrentCell(0, 1);
  editor.PaletteClick(3, true);  // right click: the layer into the palette
  EXPECT_EQ(editor.Palette[3], (PaletteEntry{12, 0x00FF00}));
  editor.AdvStringGrid1->setCurrentCell(1, 1);
  editor.PaletteClick(3, false);
  EXPECT_EQ(editor.Boreholes[0].Patterns[1], 12);

  // Exchange P over every log: layers of pattern 0 take pattern 12, keeping their colour.
  editor.ExchangePattern = 0;
  editor.ExchangeColor = 0;
  editor.ExchangePatterns(1);
  EXPECT_EQ(editor.Boreholes[1].Patterns[0], 12);
  EXPECT_EQ(editor.Boreholes[1].Colors[0], 0);
}

// A width that is no number from 0.05 to 5 is named and asked again; Cancel keeps the width.
TEST_F(BoreholeEditorTest, BoreholeWidthRefusesByNameAndAsksAgain) {
  const QString refusal = "\"Percent\" must lie between 0.05 and 5.";
  const struct {
    const char* name;
    std::vector<const char*> replies;  // in turn; Cancel after the last
    double width;  // 0: the width before
  } cases[] = {
      {"lower bound accepted", {"0.05"}, 0.05},
      {"upper bound accepted", {"5"}, 5},
      {"letters, zero, negative, too wide, then right", {"abc", "0", "-1", "6", "3"}, 3},
      {"too wide, then Cancel", {"6"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start({Column(100, {5})});
    std::size_t asked = 0;
    editor.InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
      EXPECT_EQ(caption, "Percent");
      EXPECT_EQ(prompt, asked == 0 ? QString() : refusal);
      if (asked > 0) EXPECT_EQ(text, c.replies[asked - 1]);
      if (asked == c.replies.size()) return false;
      text = c.replies[asked++];
      return true;
    };
    const double before = editor.Boreholes[0].WidthPercent;
    editor.SetBoreholeWidth();
    EXPECT_EQ(asked, c.replies.size());
    EXPECT_EQ(editor.Boreholes[0].WidthPercent, c.width ? c.width : before);
  }
}

// Text that is no number in X, Angle or an H or Z cell is refused by name, nothing is stored and
// the field shows the stored value again; a number is stored as before.
TEST_F(BoreholeEditorTest, FieldsAndLayerCellsRefuseByName) {
  enum Field { X, Angle, H, Z };
  const struct {
    const char* name;
    Field field;
    const char* text;
    const char* refusal;  // empty: taken
    const char* shown;    // the field's text afterwards
    double position, angle;
    arofdoubleM bottoms;
  } cases[] = {
      {"letters in X", X, "abc", "\"X\" must be a number.", "100.00", 100, 0, {5, 20}},
      {"empty X", X, "", "\"X\" must be a number.", "100.00", 100, 0, {5, 20}},
      {"letters in Angle", Angle, "1O", "\"Angle\" must be a number.", "0.00", 100, 0, {5, 20}},
      {"letters in an H cell", H, "abc", "\"H\" must lie between 0 and 10000.", "5.0", 100, 0, {5, 20}},
      {"letters in a Z cell", Z, "2O", "\"Z\" must lie between 0 and 10000.", "20.0", 100, 0, {5, 20}},
      {"a Z beyond the table", Z, "10001", "\"Z\" must lie between 0 and 10000.", "20.0", 100, 0, {5, 20}},
      {"a Z not below the layer above", Z, "5", "\"Z\" must be above 5 and at most 10000.", "20.0", 100, 0, {5, 20}},
      {"a number in X", X, "250", "", "250", 250, 0, {5, 20}},
      {"a number in Angle", Angle, "-12,5", "", "-12,5", 100, -12.5, {5, 20}},
      {"a number in an H cell", H, "7", "", "7.0", 100, 0, {7, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start({Column(100, {5, 15})});
    QStringList messages;
    editor.ShowMessage = [&](const QString& text) { messages << text; };
    QLineEdit* edit = c.field == X ? editor.Edit1 : editor.Edit3;
    if (c.field == X || c.field == Angle) {
      edit->setText(c.text);
      QTest::keyClick(edit, Qt::Key_Return);
    } else {
      editor.AdvStringGrid1->item(c.field == H ? 0 : 1, c.field == H ? 1 : 2)->setText(c.text);
    }
    EXPECT_EQ(messages, *c.refusal ? QStringList{c.refusal} : QStringList{});
    const QString shown = c.field == H ? TableText(0, 1) : c.field == Z ? TableText(1, 2) : edit->text();
    EXPECT_EQ(shown, c.shown);
    const carotagedata& log = editor.Boreholes[0];
    EXPECT_EQ(log.Position, c.position);
    EXPECT_EQ(log.Angle, c.angle);
    EXPECT_EQ(log.Bottoms, c.bottoms);
  }
}

TEST_F(BoreholeEditorTest, ImportsTextTablesAndLasCurves) {
  TempFolder folder;
  const std::string table = folder.File("gamma.txt");
  std::ofstream(table) << "depth value\n100 1\n200 2\n300 3\n400 4\n";
  Start({Column(100, {5}), Column(300, {5})});
  editor.ChooseLogFile = [&] { return QString::fromStdString(table); };
  editor.EditSettings = [](carotagedata&, bool, double& factor) { factor = 0.3048; };  // "ft"
  editor.LoggingMode();
  const carotagedata& curve = editor.Boreholes[0];
  EXPECT_EQ(curve.Kind, 0);
  EXPECT_EQ(curve.Title, "gamma");
  EXPECT_NEAR(curve.Samples[0].re, 30.48, 1e-9);
  EXPECT_TRUE(editor.SpeedButton13->isChecked());

  // A LAS file with three curves: the second log and two new ones beside it.
  editor.CurrentBorehole = 1;
  editor.ShowBorehole(1);
  editor.ChooseLogFile = [] { return QString(PELVANOR_SURVEY_TEST_DATA "/well7.las"); };
  editor.RunLasTable = [](const std::string& file) -> std::optional<LasCurves> {
    Texpdfrmlog table;
    std::string error;
    EXPECT_TRUE(table.LoadTable(file, error)) << error;
    table.SetRole(1, LasDepthRole, 0);
    for (int k = 1; k <= 3; ++k) table.SetRole(k + 1, k, 0);
    return table.ParseCurves(ReadLasNullValue(file));
  };
  editor.LoggingMode();
  ASSERT_EQ(editor.Boreholes.size(), 4u);
  EXPECT_EQ(editor.Boreholes[1].Title, "well7.0");
  EXPECT_EQ(editor.Boreholes[3].Title, "well7.2");
  EXPECT_EQ(editor.Boreholes[2].Color, 0xFF0000);
  EXPECT_EQ(editor.Boreholes[3].Position, 300);
}

// After OK the user sees the log or is told why not: nothing read, or the well outside the model.
TEST_F(BoreholeEditorTest, LasImportSaysWhenNothingCanBeSeen) {
  struct Case {
    const char* name;
    double depthShift;  // added to the file's depths (120.5 .. 123.5)
    bool chooseRoles;
    QString said;
  };
  const Case cases[] = {{"inside", 0, true, ""},
                        {"below the section", 2000, true, "The well lies outside the model"},
                        {"no roles chosen", 0, false, "No log data were read."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({Column(100, {5})});
    QStringList messages;
    editor.ShowMessage = [&](const QString& text) { messages << text; };
    editor.EditSettings = [](carotagedata&, bool, double&) {};
    editor.ChooseLogFile = [] { return QString(PELVANOR_SURVEY_TEST_DATA "/well7.las"); };
    editor.RunLasTable = [&c](const std::string& file) -> std::optional<LasCurves> {
      Texpdfrmlog table;
      std::string error;
      EXPECT_TRUE(table.LoadTable(file, error)) << error;
      if (c.chooseRoles) table.SetRole(1, LasDepthRole, 0), table.SetRole(2, 2, 0);
      LasCurves curves = table.ParseCurves(ReadLasNullValue(file));
      for (auto& curve : curves.Curves)
        for (auto& sample : curve) sample.re += c.depthShift;
      return curves;
    };
    editor.LoggingMode();
    if (c.said.isEmpty()) {
      EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    } else {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].startsWith(c.said)) << messages[0].toStdString();
    }
  }
}

TEST(LasTableForm, TitledAsAnImportWithItsTypeRowInView) {
  Texpdfrmlog table;
  EXPECT_EQ(table.windowTitle(), "Import LAS data");
  std::string error;
  ASSERT_TRUE(table.LoadTable(PELVANOR_SURVEY_TEST_DATA "/well7.las", error)) << error;
  table.resize(700, 300);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  table.AdvStringGrid1->setFocus();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(table.AdvStringGrid1->rowAt(0), 0);  // the type row at the top of the view
  EXPECT_EQ(table.AdvStringGrid1->currentRow(), table.Table.FirstRow);
}

// A remark line of 1,000 words over 20,000 short rows: the table holds the cells that exist, within
// the memory rule of a reader (an item for every cell of every row, as wide as the remark, took
// 3 GB). Roles are picked and read as before. (Not shown: a window would start threads, whose
// memory arenas the child's address limit does not leave room for.)
TEST(LasTableForm, ALongRemarkLineOverManyRowsIsHeldWithinTheMemoryRule) {
  TempFolder folder;
  const std::string path = folder.File("remark.las");
  {
    std::ofstream out(path, std::ios::binary);
    out << "~V\n WRAP. NO :\n#";
    for (int w = 0; w < 1000; ++w) out << " remark";
    out << "\n~A DEPTH GR\n";
    for (int r = 0; r < 20'000; ++r) out << 100 + r << " 5\n";
  }
  const testing::ChildEnd end =
      testing::RunUnderLimits(ReaderGrowthBytes(std::filesystem::file_size(path)), kLineEndsSeconds, [&] {
        Texpdfrmlog table;
        std::string error;
        if (!table.LoadTable(path, error)) return false;
        const QAbstractItemModel& cells = *table.AdvStringGrid1->model();
        table.SetRole(1, LasDepthRole, 0);
        table.SetRole(2, 1, 0);
        const LasCurves curves = table.ParseCurves(-999.25);
        return cells.rowCount() == 20'006 && cells.columnCount() == 1002 &&
               cells.index(20'005, 1).data().toString() == "20099" && cells.index(4, 1000).data().toString() == "remark" &&
               cells.index(0, 1).data().toString() == "depth" && curves.Curves.size() == 1 &&
               curves.Curves[0].size() == 20'000;
      });
  EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
}

// Clicking a role cell offers the roles; a role brings the first of its units, which the unit cell
// below then offers; the curves read follow.
TEST(LasTableForm, RolesAndUnitsArePickedFromTheirLists) {
  Texpdfrmlog table;
  std::string error;
  ASSERT_TRUE(table.LoadTable(PELVANOR_SURVEY_TEST_DATA "/well7.las", error)) << error;
  table.resize(700, 300);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  QAbstractItemModel& cells = *table.AdvStringGrid1->model();
  EXPECT_FALSE(cells.flags(cells.index(1, 1)) & Qt::ItemIsEditable);  // "not used" has no units
  const auto pick = [&](int row, int column, const QString& item) {
    table.AdvStringGrid1->setCurrentCell(row, column);  // opens the cell's list
    QComboBox* list = nullptr;
    for (auto* open : table.AdvStringGrid1->findChildren<QComboBox*>())
      if (open->isVisible()) list = open;
    ASSERT_NE(list, nullptr);
    const int chosen = list->findText(item);
    ASSERT_GE(chosen, 0) << item.toStdString();
    list->setCurrentIndex(chosen);
    emit list->activated(chosen);
    QApplication::processEvents();
  };
  pick(0, 1, "depth");
  EXPECT_EQ(cells.index(1, 1).data().toString(), "m");
  pick(1, 1, "ft");
  pick(0, 2, "curve 1");
  pick(1, 2, "log");
  EXPECT_EQ(cells.index(0, 2).data().toString(), "curve 1");
  const LasCurves curves = table.ParseCurves(ReadLasNullValue(PELVANOR_SURVEY_TEST_DATA "/well7.las"));
  ASSERT_EQ(curves.Curves.size(), 1u);
  EXPECT_EQ(curves.CurveLog[0], 1);
  ASSERT_FALSE(curves.Curves[0].empty());
  EXPECT_NEAR(curves.Curves[0][0].re, 122.5 * 0.3048, 1e-9);  // the first value that is not null
}

TEST_F(BoreholeEditorTest, ColumnPicturesStayInsideTheFolder) {
  TempFolder folder;
  const std::filesystem::path pictures = folder.Path() / "pictures";
  std::filesystem::create_directory(pictures);
  Start({Column(100, {5}, "../a"), Column(300, {5}, ""), Column(500, {5}, "a"), Column(700, {5}, "a")});
  ASSERT_TRUE(editor.SaveColumnPictures(pictures.string()));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) files += entry.path().extension() == ".bmp";
  EXPECT_EQ(files, 4);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a.bmp"));
}

// "Save project" asks once, naming the files of the type chosen that exist: the ".crt" of the
// name typed, or for "Bitmaps array" the column pictures, which are named after the columns (a
// file of the name typed is neither asked about nor touched, also by the dialog itself). No
// writes nothing.
TEST_F(BoreholeEditorTest, SaveProjectAsksOnceAboutTheFilesOfItsType) {
  Start({Column(100, {5}, "a"), Column(300, {5}, "b")});
  const auto dialog = editor.SaveProjectFile;
  const std::string own = "the user's own file";
  const std::string pictureQuestion = "\"a.bmp\" already exists.\nDo you want to replace it?";
  const std::string crtQuestion = "\"array.crt\" already exists.\nDo you want to replace it?";
  const struct {
    const char* row;
    int filter;  // 0 "Carotage file", 1 "Bitmaps array"
    const char* typed;
    bool answer;
    std::string asked;
    bool written;
    bool typedIntoTheDialog = false;
  } cases[] = {
      {"pictures typed into the dialog, Yes", 1, "array", true, pictureQuestion, true, true},
      {"pictures typed into the dialog with \".bmp\", No", 1, "array.bmp", false, pictureQuestion, false, true},
      {"carotage file typed into the dialog, No", 0, "array", false, crtQuestion, false, true},
      {"pictures, No", 1, "array", false, pictureQuestion, false},
      {"pictures, Yes", 1, "array", true, pictureQuestion, true},
      {"pictures, typed with \".bmp\", Yes", 1, "array.bmp", true, pictureQuestion, true},
      {"pictures, typed as a picture's name, No", 1, "a.bmp", false, pictureQuestion, false},
      {"carotage file, No", 0, "array", false, crtQuestion, false},
      {"carotage file, Yes", 0, "array", true, crtQuestion, true},
      {"carotage file typed with \".crt\", No", 0, "array.crt", false, crtQuestion, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TempFolder folder;
    for (const char* name : {"a.bmp", "array.bmp", "array.crt"}) std::ofstream(folder.File(name), std::ios::binary) << own;
    // The dialog typed into once: after "No" it is cancelled.
    editor.SaveProjectFile = [&](const QString&, const QString&, int& filter, const auto& mayWrite) {
      filter = c.filter;
      const QString typed = QString::fromStdString(folder.File(c.typed));
      return mayWrite(typed, c.filter) ? typed : QString();
    };
    if (c.typedIntoTheDialog) editor.SaveProjectFile = dialog;
    std::string asked;
    editor.AskReplace.Ask = [&](const QString& text) { return asked = text.toStdString(), c.answer; };
    QStringList messages;
    editor.ShowMessage = [&](const QString& text) { messages << text; };
    const QString type = c.filter == 1 ? "Bitmaps array (*.bmp)" : "Carotage file (*.crt)";
    const QStringList dialogQuestions = testing_support::TypeIntoSaveDialog(
        QString::fromStdString(folder.Path().string()), c.typed, type, [&] { editor.SaveFileCommand(); });
    EXPECT_EQ(dialogQuestions, QStringList());
    EXPECT_EQ(asked, c.asked);
    const bool pictures = c.filter == 1;
    EXPECT_EQ(testing_support::FileText(folder.Path() / "a.bmp") != own, pictures && c.written);
    EXPECT_EQ(std::filesystem::exists(folder.Path() / "b.bmp"), pictures && c.written);
    EXPECT_EQ(testing_support::FileText(folder.Path() / "array.crt") != own, !pictures && c.written);
    EXPECT_EQ(testing_support::FileText(folder.Path() / "array.bmp"), own);
    EXPECT_EQ(messages, QStringList());
  }
}

TEST(PositionsForm, ReadsBackOnlyTheCellsTheUserChanged) {
  arcar list(2);
  list[0].X = 1234.567;
  list[1].Y = 5;
  PositionsForm form(list);
  form.AdvStringGrid1->item(1, 2)->setText("100,5");
  const auto edits = form.Edits();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_TRUE(ApplyPositionEdits(list, edits));
  EXPECT_EQ(list[0].X, 1234.567);
  EXPECT_EQ(list[1].Y, 100.5);
}

}  // namespace
}  // namespace pelvanor::survey
