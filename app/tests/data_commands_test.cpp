// The data commands in the main window, offscreen, with the real engine: the import of the sample
// table, the synthetic survey, the Operations menu on the sample project and the data filter step.
#include "app/ui/data_commands.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "../../platform/tests/temp_folder.h"
#include "engine_folder_environment.h"
#include "app/ui/main_form.h"
#include "app/ui/main_run.h"
#include "app/ui/mesh_windows.h"
#include "app/ui/project_files.h"
#include "app/ui/survey_lines_binding.h"
#include "app/loaded_data.h"
#include "survey/ui/survey_lines_form.h"
#include "survey/ui/utm_form.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <deque>
#include <fstream>
#include "data/import_table.h"
#include "data/text_data_file.h"
#include "data/ui/data_filter_form.h"
#include "data/ui/field_lookup_form.h"
#include "data/ui/import_form.h"
#include "data/ui/synthetic_survey_form.h"
#include "mesh/ui/mesh_form.h"
#include "numerics/missing_value.h"
#include "numerics/tests/wide_text.h"
#include "platform/process_scan.h"

namespace {

namespace data = pelvanor::data;

class DataCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = std::make_unique<TpvMainForm>(EngineFolderEnvironment(folder, dataHome));
    run = new TpvMainRun(*form, project);
    run->Confirm = [](const std::string&) { return false; };
    files = new TpvProjectFiles(*form, project);
    files->ShowMessage = [this](const QString& m) { messages.push_back(m.toStdString()); };
    windows = new TpvMeshWindows(*form, project, *run, *files);
    windows->ShowMeshConstructor = [](Tmshfrm& w) {
      w.Button1Click();
      return w.result() == QDialog::Accepted;
    };
    commands = new TpvDataCommands(*form, project, *run, *files);
    commands->ShowMessage = [this](const QString& m) { messages.push_back(m.toStdString()); };
    commands->ShowModal = [this](QDialog& dialog) { return answer ? answer(dialog) : true; };
  }
  void TearDown() override {
    form.reset();
    TerminateProcessesByExecutable(folder.File("pelvanor64"), 3, 500);
  }

  TempFolder folder, dataHome;
  ProjectState project;
  std::unique_ptr<TpvMainForm> form;
  TpvMainRun* run = nullptr;
  TpvProjectFiles* files = nullptr;
  TpvMeshWindows* windows = nullptr;
  TpvDataCommands* commands = nullptr;
  std::function<bool(QDialog&)> answer;
  std::vector<std::string> messages;
};

// Answers "Import text data" as a user would: the roles from column 1 on, the degree unit for the
// coordinate columns when given, the rows from below the header line, then the import.
std::function<bool(QDialog&)> ImportWithRoles(std::vector<std::string> roles, bool degrees = false) {
  return [roles = std::move(roles), degrees](QDialog& dialog) {
    auto& expdfrm = dynamic_cast<Texpdfrm&>(dialog);
    for (int c = 1; c <= static_cast<int>(roles.size()); ++c)
      expdfrm.AdvStringGrid1ComboChange(c, 0, QString::fromStdString(roles[c - 1]));
    if (degrees)
      for (int c : {2, 3}) expdfrm.AdvStringGrid1ComboChange(c, 1, "degree");
    expdfrm.AdvStringGrid1->setCurrentCell(3, 1);  // below the header line
    expdfrm.SpeedButton2Click();
    return true;
  };
}

// The sample table, marked up as a user would, opens as the sample survey.
TEST_F(DataCommandsTest, TheSampleTableImportsAsTheSampleSurvey) {
  commands->ChooseImportFile = [] { return QString(PELVANOR_EXAMPLES "/buried_block.csv"); };
  answer = ImportWithRoles({"line", "X/Longitude", "Y/Latitude", "Z", "Mag", "Grav"});
  commands->Datatextexcel1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [Imported data]");
  EXPECT_FALSE(commands->ImportFolder().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(commands->ImportFolder() + "/tmp.pvn"));

  ProjectState sample;
  TpvProjectFiles sampleFiles(*form, sample);
  sampleFiles.ShowMessage = [](const QString&) {};
  ASSERT_TRUE(sampleFiles.OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  for (int f = 0; f < 2; ++f) {
    const auto& got = project.Data.ObsPoints[f];
    const auto& want = sample.Data.ObsPoints[f];
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i][data::kSlotX], want[i][data::kSlotX], 1e-9);
      EXPECT_NEAR(got[i][data::kSlotY], want[i][data::kSlotY], 1e-9);
      // Values pass through the text with 1 (nT) and 8 (mGal) decimals.
      EXPECT_NEAR(got[i][data::kSlotObserved], want[i][data::kSlotObserved], f == 0 ? 0.051 : 5.1e-9);
      EXPECT_EQ(got[i].LineNumber(), want[i].LineNumber());
    }
  }
}

// A new survey starts without the data map's background picture of the project open before it:
// "Create survey", an import and a text data open each leave no background record, and the new
// survey saved and opened again brings none back.
TEST_F(DataCommandsTest, ANewSurveyStartsWithoutTheFormerDataMapBackground) {
  files->AskSaveChanges = [] { return SaveAnswer::kNo; };
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  std::string error;
  const QString text = QString::fromStdString(folder.File("stations.pvn"));
  ASSERT_TRUE(data::WriteTextDataFile(text.toStdString(), project.Data, project.Model.ParameterEnabled, true, true,
                                      error)) << error;
  const struct {
    const char* name;
    std::function<void()> take;
    const char* caption;
  } roads[] = {
      {"Create survey",
       [this] {
         answer = [](QDialog&) { return true; };
         commands->SpeedButton1Click();
       },
       "Pelvanor - [Synthetic survey]"},
      {"import",
       [this] {
         commands->ChooseImportFile = [] { return QString(PELVANOR_EXAMPLES "/buried_block.csv"); };
         answer = ImportWithRoles({"line", "X/Longitude", "Y/Latitude", "Z", "Mag", "Grav"});
         commands->Datatextexcel1Click();
       },
       "Pelvanor - [Imported data]"},
      {"text data open", [this, text] { ASSERT_TRUE(files->OpenDataFile(text)); }, "Pelvanor - [stations.pvn]"},
  };
  data::bckg former;
  former.PlaneKind = 2;
  former.FileName = PELVANOR_EXAMPLES "/buried_block_section.png";
  former.Rect = {0, 1000, 1000, 0};
  const QString saved = QString::fromStdString(folder.File("new_survey.pvn"));
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
    files->Extras.DataMapBackground = former;  // as the data map records a picture loaded on it
    road.take();
    ASSERT_EQ(form->windowTitle().toStdString(), road.caption);
    EXPECT_TRUE(files->Extras.DataMapBackground == data::bckg{}) << files->Extras.DataMapBackground.FileName;
    ASSERT_EQ(files->SaveAs(saved, 1, false), SaveOutcome::kSaved);
    files->Extras.DataMapBackground = former;
    ASSERT_TRUE(files->OpenDataFile(saved));
    EXPECT_TRUE(files->Extras.DataMapBackground == data::bckg{}) << files->Extras.DataMapBackground.FileName;
  }
}

// The import of a FIFO with no writer is refused by name without ever opening it: a watcher that
// finds a reader waiting on the FIFO lets it go and counts the fault.
TEST_F(DataCommandsTest, AFifoIsRefusedByNameWithoutWaitingForAWriter) {
  const std::string fifo = folder.File("stations.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false}, readerWaited{false};
  std::thread watcher([&] {
    while (!done) {
      // Opening the writing end without waiting succeeds only while a reader has it open.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) readerWaited = true, ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  commands->ChooseImportFile = [&] { return QString::fromStdString(fifo); };
  commands->Datatextexcel1Click();
  done = true;
  watcher.join();
  EXPECT_FALSE(readerWaited);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(fifo + ": Cannot open " + fifo + ": not a regular file"), std::string::npos) << messages[0];
  EXPECT_TRUE(commands->ImportFolder().isEmpty());
}

// A small picture as a PNG file holds it.
std::string PngBytes() {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(QColor(200, 30, 90, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The import reads a file by the text readers' one rule: a text in another encoding than UTF-8 is
// refused naming its encoding and a binary file as such, before the import window opens; a text
// with a stray NUL or NUL padding opens in the window (it was called no text file), and so does a
// short table with one NUL, which was named UTF-16 as a file of 16-bit samples was.
TEST_F(DataCommandsTest, AFileIsReadOrRefusedByTheTextReadersRule) {
  using pelvanor::testing::WideText;
  const std::string table = "X\tY\tGz\n0\t0\t1.5\n10\t0\t2.5\n";
  std::string samples;
  for (int k = 0; k < 3000; ++k) samples += std::string{static_cast<char>(1 + k * 37 % 255), '\0'};
  const struct {
    const char* name;
    std::string bytes;
    const char* said;  // nullptr: shown in the window with its rows
    int rows = 0;
  } cases[] = {
      {"UTF-16 LE without a mark", WideText(table, 2, false), "the text is UTF-16 without a byte-order mark"},
      {"UTF-16 BE without a mark", WideText(table, 2, true), "the text is UTF-16 without a byte-order mark"},
      {"UTF-16 LE with its mark", WideText(table, 2, false, "\xFF\xFE"), "the text is UTF-16;"},
      {"UTF-32 BE with its mark", WideText(table, 4, true, std::string_view("\0\0\xFE\xFF", 4)), "the text is UTF-32;"},
      {"a picture", PngBytes(), "it is a binary file, not a text"},
      {"16-bit samples", samples, "it is a binary file, not a text"},
      {"a stray NUL", table + std::string("20\t0\0\t3.5\n", 10), nullptr, 4},
      {"NUL padding", table + std::string(600, '\0'), nullptr, 3},
      {"a short table with one NUL", std::string("x y\n1 2\0\n", 9), nullptr, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("stations.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    messages.clear();
    int shownRows = -1;
    answer = [&](QDialog& dialog) {
      shownRows = static_cast<int>(dynamic_cast<Texpdfrm&>(dialog).Grid.Rows.size());
      return false;
    };
    commands->ChooseImportFile = [&] { return QString::fromStdString(path); };
    commands->Datatextexcel1Click();
    if (!c.said) {
      EXPECT_EQ(shownRows, c.rows);
      EXPECT_TRUE(messages.empty()) << messages.front();
      continue;
    }
    EXPECT_EQ(shownRows, -1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.said), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
  }
}

// Geographic coordinates in zone 33: the windows the open shows already work in zone 33.
TEST_F(DataCommandsTest, AnImportInZone33IsInZone33ForTheWindowsOfTheOpen) {
  const std::string table = folder.File("zone33.csv");
  {
    std::ofstream out(table);
    out << "line,lon,lat,z,grav\n";
    for (int line = 0; line < 3; ++line)
      for (int i = 0; i < 8; ++i) out << line << "," << 15.0 + 0.002 * i << "," << 48.0 + 0.002 * line << ",0," << i << "\n";
  }
  commands->ChooseImportFile = [&] { return QString::fromStdString(table); };
  answer = ImportWithRoles({"line", "X/Longitude", "Y/Latitude", "Z", "Grav"}, true);
  files->Extras.UtmZone = 30;
  int zoneSeenByTheMesh = 0;
  windows->ShowMeshConstructor = [&](Tmshfrm& w) {
    zoneSeenByTheMesh = files->Extras.UtmZone;
    w.Button1Click();
    return w.result() == QDialog::Accepted;
  };
  commands->Datatextexcel1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(zoneSeenByTheMesh, 33);
  EXPECT_EQ(files->Extras.UtmZone, 33);
  EXPECT_FALSE(files->ZoneOfNextOpen);
}

// A survey imported in easting and northing projects no coordinate: it has no zone, whatever the
// project open before it had, so that nothing converts it in a zone nobody chose.
TEST_F(DataCommandsTest, AnImportInMetresHasNoZone) {
  const std::string table = folder.File("metres.csv");
  {
    std::ofstream out(table);
    out << "line,x,y,z,grav\n";
    for (int line = 0; line < 3; ++line)
      for (int i = 0; i < 8; ++i) out << line << "," << 400000 + 150 * i << "," << 5500000 + 200 * line << ",0," << i << "\n";
  }
  commands->ChooseImportFile = [&] { return QString::fromStdString(table); };
  answer = ImportWithRoles({"line", "X/Longitude", "Y/Latitude", "Z", "Grav"});
  files->Extras.UtmZone = 30;  // the project open before
  commands->Datatextexcel1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(project.Data.ObsPoints[1].size(), 24u);
  EXPECT_EQ(files->Extras.UtmZone, pelvanor::kZoneNotFixed);
}

// "www" of "Observation settings" places the magnetic stations on the globe: a project without a
// zone is asked for one first ("UTM zone"); Cancel there ends the command, an answer becomes the
// project's zone. Stations on zone 33's central meridian lie at longitude 15 degrees.
TEST_F(DataCommandsTest, TheFieldLookupAsksForAZoneNotFixedFirst) {
  data::obspoint station{};
  station[data::kSlotX] = 500000;
  station[data::kSlotY] = 5500000;
  project.Data.ObsPoints[data::kMagneticField] = {station, station};
  struct Case {
    const char* name;
    int zone;
    int answer;  // 0: "UTM zone" is cancelled
    std::string shown;  // the windows shown, in order
    int zoneAfter;
  };
  const Case cases[] = {
      {"cancelled", pelvanor::kZoneNotFixed, 0, "utmfrm", pelvanor::kZoneNotFixed},
      {"answered", pelvanor::kZoneNotFixed, 33, "utmfrm magfrm", 33},
      {"fixed", 33, 0, "magfrm", 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files->Extras.UtmZone = c.zone;
    commands->magfrm->Edit2->setText("0");
    QStringList shown;
    answer = [&](QDialog& dialog) {
      shown << dialog.objectName();
      if (auto* zone = dynamic_cast<Tutmfrm*>(&dialog)) {
        EXPECT_EQ(zone->SpinEdit1->value(), 30);  // a zone not fixed shows the dialog's first value
        if (c.answer == 0) return false;
        zone->SpinEdit1->setValue(c.answer);
      }
      return true;
    };
    commands->FMsetupSpeedButton1Click();
    EXPECT_EQ(shown.join(' ').toStdString(), c.shown);
    EXPECT_EQ(files->Extras.UtmZone, c.zoneAfter);
    if (shown.contains("magfrm")) {
      EXPECT_NEAR(commands->magfrm->Edit2->text().toDouble(), 15, 1e-5);
    }
  }
}

TEST_F(DataCommandsTest, TheSyntheticSurveyLaysOutBothFieldsAndBuildsAMesh) {
  int dialogs = 0;
  answer = [&](QDialog&) { return ++dialogs, true; };
  project.MeshOptions.useDivisions1 = project.MeshOptions.separateDirections = true;
  EXPECT_FALSE(form->MenuItem("Operations1")->isEnabled());  // until data are there
  files->Extras.UtmZone = 35;  // the project before
  commands->SpeedButton1Click();
  EXPECT_EQ(files->Extras.UtmZone, pelvanor::kZoneNotFixed);  // a new survey is in no zone
  EXPECT_FALSE(project.MeshOptions.useDivisions1 || project.MeshOptions.separateDirections);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(project.Data.ObsPoints[0].size(), 500u);
  EXPECT_EQ(project.Data.ObsPoints[1].size(), 500u);
  EXPECT_EQ(project.Model.ActiveParameter, 1);
  EXPECT_FALSE(project.Model.ModelNodes.empty());
  EXPECT_FALSE(form->HasObservedData);
  EXPECT_TRUE(form->HasCalculatedData);
  EXPECT_EQ(project.Data.ObsSettings.size(), 25u);
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [Synthetic survey]");
  EXPECT_TRUE(form->MenuItem("Operations1")->isEnabled());
  // Cancelled: nothing changes.
  answer = [](QDialog&) { return false; };
  project.Data.ObsPoints[0].clear();
  files->Extras.UtmZone = 35;
  commands->SpeedButton1Click();
  EXPECT_TRUE(project.Data.ObsPoints[0].empty());
  EXPECT_EQ(files->Extras.UtmZone, 35);
}

TEST_F(DataCommandsTest, OperationsChangeAndRestoreTheSampleValues) {
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  int refreshed = 0;
  run->ShowData = [&] { ++refreshed; };
  const auto before = project.Data.ObsPoints;
  const int f = project.Model.ActiveParameter == 1 ? 1 : 0;
  commands->Operations1Click();
  EXPECT_EQ(form->MenuItem("BouguerFreeAir1")->isVisible(), f == 1);
  EXPECT_EQ(form->MenuItem("Subtracttotalfield1")->isVisible(), f == 0);
  commands->Subtractmedianfield1Click();
  EXPECT_NE(project.Data.ObsPoints[f], before[f]);
  commands->Returntooriginaldata1Click();
  EXPECT_EQ(project.Data.ObsPoints[f], before[f]);
  EXPECT_EQ(refreshed, 2);
  // Cancelling the input boxes changes nothing.
  commands->InputQuery = [](const QString&, const QString&, QString&) { return false; };
  commands->Subtractuserfield1Click();
  commands->Smoothdata1Click();
  EXPECT_EQ(project.Data.ObsPoints[f], before[f]);
  // One pass of "Smooth data" with the proposed radius changes the values; the copy stays.
  commands->InputQuery = [](const QString&, const QString&, QString&) { return true; };
  commands->Confirm = [](const QString&) { return false; };
  commands->Smoothdata1Click();
  EXPECT_NE(project.Data.ObsPoints[f], before[f]);
  for (std::size_t i = 0; i < before[f].size(); ++i) {
    EXPECT_EQ(project.Data.ObsPoints[f][i][data::kSlotFirstObserved], before[f][i][data::kSlotFirstObserved]);
    EXPECT_EQ(project.Data.ObsPoints[f][i][data::kSlotDerivativeX], pelvanor::MissingValue);
  }
}

// A smoothing radius that is no number from 0.1 to 100000 is named and asked again ("*" offered);
// Cancel puts the values back.
TEST_F(DataCommandsTest, SmoothingRadiusRefusesByNameAndAsksAgain) {
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  const int f = project.Model.ActiveParameter == 1 ? 1 : 0;
  const auto before = project.Data.ObsPoints;
  const QString refusal = "\"Smoothing radius\" must lie between 0.1 and 100000.";
  const struct {
    const char* name;
    std::vector<const char*> replies;  // in turn; Cancel after the last
    bool smoothed;
  } cases[] = {
      {"letters, then Cancel", {"abc"}, false},
      {"too small, too large, then Cancel", {"0.05", "100001"}, false},
      {"upper bound accepted", {"100000"}, true},
      {"too small, then the lower bound", {"-1", "0.1"}, true},
  };
  commands->Confirm = [](const QString&) { return false; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    project.Data.ObsPoints = before;
    std::size_t asked = 0;
    commands->InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
      EXPECT_EQ(caption, "Set smoothing radius");
      EXPECT_EQ(prompt, asked == 0 ? QString(">0") : refusal);
      if (asked > 0) EXPECT_EQ(text, "*");
      if (asked == c.replies.size()) return false;
      text = c.replies[asked++];
      return true;
    };
    commands->Smoothdata1Click();
    EXPECT_EQ(asked, c.replies.size());
    EXPECT_EQ(project.Data.ObsPoints[f] != before[f], c.smoothed);
  }
}

TEST_F(DataCommandsTest, TheFilterStepRunsOnlyWhenChecked) {
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  int shown = 0;
  answer = [&](QDialog& dialog) {
    ++shown;
    auto& filtf = dynamic_cast<Tfiltf&>(dialog);
    if (!filtf.Polygon.Finished()) {  // the first field draws a box around x < 100, the second reuses it
      filtf.Polygon.LeftPress({-1, -1});
      filtf.Polygon.LeftPress({99, -1});
      filtf.Polygon.LeftPress({99, 500});
      filtf.Polygon.RightPress({-1, 500});
    }
    return true;
  };
  commands->FilterLoadedData();
  EXPECT_EQ(shown, 0);
  form->RequiredMenuItem("Showdatafilte1")->setChecked(true);
  commands->FilterLoadedData();
  EXPECT_EQ(shown, 2);
  for (const auto& field : project.Data.ObsPoints) {
    EXPECT_EQ(field.size(), 100u);  // 10 lines of 10 stations at x = 0 .. 90
    for (const auto& p : field) EXPECT_LT(p[data::kSlotX], 99);
  }
}

}  // namespace

// An import can be backed out at every step after the file was read: the project opened before,
// its caption and its file stay as they were. Each refusal of the marked-up table says why and
// offers the window again. Accepted, the lines keep the names the table gives them.
TEST_F(DataCommandsTest, AnImportBacksOutWhenCancelledAtAnyStep) {
  auto* lines = new TpvSurveyLinesBinding(*form, project, *files);
  files->PrepareLoadedData = [this] {
    ::PrepareLoadedData(project, files->Extras, form->CurrentLine, true, false, {}, files->ImportedLineNames);
  };
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  const ProjectState before = project;
  const data::ProjectExtras extrasBefore = files->Extras;
  const QString caption = form->windowTitle(), fileBefore = files->CurrentDataFile;
  // Two named lines of five stations, 0.01 degrees apart (about 1 km and 600 m).
  const std::string table = folder.File("lines.txt");
  {
    std::ofstream out(table);
    out << "line lon lat grav\n";
    for (int l = 0; l < 2; ++l)
      for (int k = 0; k < 5; ++k) out << "L" << 100 + l << " " << 37.60 + 0.01 * k << " " << 55.70 + 0.01 * l << " 1." << k << "\n";
  }
  commands->ChooseImportFile = [&] { return QString::fromStdString(table); };
  using Showing = std::function<bool(Texpdfrm&)>;
  const Showing cancel = [](Texpdfrm&) { return false; };
  const Showing asItIs = [](Texpdfrm&) { return true; };
  const auto roles = [](const char* unit) {
    return Showing([unit](Texpdfrm& w) {
      const char* names[] = {"line", "X/Longitude", "Y/Latitude", "Grav"};
      for (int c = 1; c <= 4; ++c) w.AdvStringGrid1ComboChange(c, 0, names[c - 1]);
      w.AdvStringGrid1ComboChange(2, 1, unit);
      w.AdvStringGrid1ComboChange(3, 1, unit);
      w.AdvStringGrid1->setCurrentCell(3, 1);  // below the header line
      w.SpeedButton2Click();
      return true;
    });
  };
  // Each showing of the import window takes the next answer; other dialogs, and showings past
  // the list, are refused.
  const auto answerInTurn = [](std::deque<Showing>& showings) {
    return [&showings](QDialog& dialog) {
      auto* window = dynamic_cast<Texpdfrm*>(&dialog);
      if (!window || showings.empty()) return false;
      const Showing next = showings.front();
      showings.pop_front();
      return next(*window);
    };
  };
  enum class Editor { Accepts, Cancels };
  struct Case {
    const char* name;
    std::vector<Showing> showings;
    Editor editor;
    bool meshApplied;
    std::vector<std::string> says;  // a part of each message, in order
  } cases[] = {
      {"import window cancelled", {cancel}, Editor::Accepts, true, {}},
      {"no role chosen", {asItIs, cancel}, Editor::Accepts, true, {"No column role is chosen"}},
      {"degrees read as metres", {roles("m"), cancel}, Editor::Accepts, true, {"are these degrees?"}},
      {"line editor cancelled", {roles("degree")}, Editor::Cancels, true, {}},
      {"mesh constructor closed", {roles("degree")}, Editor::Accepts, false, {}},
  };
  Editor editor = Editor::Accepts;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    TFormsurv& window = *lines->Formsurv;
    if (!window.isVisible()) return;
    if (editor == Editor::Cancels) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&window, &escape);
    } else {
      window.SpeedButton8Click();
    }
  });
  timer.start(10);
  bool meshApplied = true;
  windows->ShowMeshConstructor = [&](Tmshfrm& w) {
    if (!meshApplied) return false;
    w.Button1Click();
    return w.result() == QDialog::Accepted;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::deque<Showing> showings(c.showings.begin(), c.showings.end());
    answer = answerInTurn(showings);
    editor = c.editor;
    meshApplied = c.meshApplied;
    messages.clear();
    commands->Datatextexcel1Click();
    EXPECT_TRUE(showings.empty());
    ASSERT_EQ(messages.size(), c.says.size()) << (messages.empty() ? "" : messages.front());
    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_NE(messages[i].find(c.says[i]), std::string::npos) << messages[i];
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(files->CurrentDataFile, fileBefore);
    EXPECT_TRUE(files->Extras == extrasBefore);
    for (int f = 0; f < 2; ++f) EXPECT_TRUE(project.Data.ObsPoints[f] == before.Data.ObsPoints[f]);
    EXPECT_TRUE(project.Model.CellValues == before.Model.CellValues);
    EXPECT_TRUE(project.Model.ModelNodes == before.Model.ModelNodes);
    EXPECT_TRUE(project.Mesh.MeshNodesXY == before.Mesh.MeshNodesXY);
  }

  // Accepted: the new survey, its lines named as in the table.
  std::deque<Showing> showings = {roles("degree")};
  answer = answerInTurn(showings);
  editor = Editor::Accepts;
  meshApplied = true;
  messages.clear();
  commands->Datatextexcel1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [Imported data]");
  EXPECT_EQ(project.Data.ObsPoints[data::kGravityField].size(), 10u);
  EXPECT_EQ(files->Extras.Window.LineNames[data::kGravityField], (pelvanor::arofstrM{"L100", "L101"}));
  EXPECT_FALSE(project.Model.ModelNodes.empty());
}

// "Create survey" is taken whole or not at all: cancelled at any of its windows, or when the model
// cannot be built over its mesh (which says why), the project open before, its caption and its file
// stay as they were. Accepted, the survey replaces it.
TEST_F(DataCommandsTest, ASyntheticSurveyBacksOutWhenCancelledAtAnyStep) {
  auto* lines = new TpvSurveyLinesBinding(*form, project, *files);
  ASSERT_TRUE(files->OpenDataFile(PELVANOR_SAMPLE_PROJECT));
  const ProjectState before = project;
  const data::ProjectExtras extrasBefore = files->Extras;
  const QString caption = form->windowTitle(), fileBefore = files->CurrentDataFile;
  enum class Editor { Accepts, Escape, TitleBarClose };
  enum class Constructor { Applies, Closed, ZeroStartHeight };
  struct Case {
    const char* name;
    bool surveyApplied;
    Editor editor;
    Constructor constructor;
    const char* says;  // a part of the one message, or nullptr for none
  } cases[] = {
      {"survey window cancelled", false, Editor::Accepts, Constructor::Applies, nullptr},
      {"line editor cancelled by Escape", true, Editor::Escape, Constructor::Applies, nullptr},
      {"line editor closed by its title bar", true, Editor::TitleBarClose, Constructor::Applies, nullptr},
      {"mesh constructor closed", true, Editor::Accepts, Constructor::Closed, nullptr},
      {"model not built", true, Editor::Accepts, Constructor::ZeroStartHeight,
       "The model was not built over the mesh: \"Start height\""},  // the reason names the field
  };
  Editor editor = Editor::Accepts;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    TFormsurv& window = *lines->Formsurv;
    if (!window.isVisible()) return;
    if (editor == Editor::Escape) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&window, &escape);
    } else if (editor == Editor::TitleBarClose) {
      window.close();
    } else {
      window.SpeedButton8Click();
    }
  });
  timer.start(10);
  Constructor constructor = Constructor::Applies;
  windows->ShowMeshConstructor = [&](Tmshfrm& w) {
    if (constructor == Constructor::Closed) return false;
    w.Button1Click();
    if (constructor == Constructor::ZeroStartHeight) project.MeshOptions.startHeightText = "0";
    return w.result() == QDialog::Accepted;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = [&c](QDialog& dialog) { return dynamic_cast<Tssurv*>(&dialog) && c.surveyApplied; };
    editor = c.editor;
    constructor = c.constructor;
    messages.clear();
    commands->SpeedButton1Click();
    ASSERT_EQ(messages.size(), c.says ? 1u : 0u) << (messages.empty() ? "" : messages.front());
    if (c.says) {
      EXPECT_NE(messages.front().find(c.says), std::string::npos) << messages.front();
    }
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(files->CurrentDataFile, fileBefore);
    EXPECT_TRUE(files->Extras == extrasBefore);
    for (int f = 0; f < 2; ++f) EXPECT_TRUE(project.Data.ObsPoints[f] == before.Data.ObsPoints[f]);
    EXPECT_TRUE(project.Model.CellValues == before.Model.CellValues);
    EXPECT_TRUE(project.Model.ModelNodes == before.Model.ModelNodes);
    EXPECT_TRUE(project.Mesh.MeshNodesXY == before.Mesh.MeshNodesXY);
  }

  answer = [](QDialog& dialog) { return dynamic_cast<Tssurv*>(&dialog) != nullptr; };
  editor = Editor::Accepts;
  constructor = Constructor::Applies;
  messages.clear();
  commands->SpeedButton1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(form->windowTitle(), "Pelvanor - [Synthetic survey]");
  EXPECT_EQ(project.Data.ObsPoints[data::kGravityField].size(), 500u);
  EXPECT_FALSE(project.Model.ModelNodes.empty());
}
