#include "engine/result_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "exchange/record_file.h"

namespace engine {
namespace {

datapoint Point(int tag, double response) {
  datapoint p;
  p.tag = tag;
  p.response = response;
  return p;
}

class ResultOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("pelvanor_result_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    state_.ExchangeFolder = folder_;
  }
  // The folder made for the test, also when a test pointed the engine elsewhere.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::vector<double> PublishedRecords() {
    std::vector<double> records;
    std::string error;
    EXPECT_TRUE(exchange::ReadRecordFile(state_.ExchangeFolder / "resp64.bin", 1 << 20, records, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(state_.ExchangeFolder / "resp64.bi1"));
    return records;
  }

  std::filesystem::path folder_;
  EngineState state_;
};

TEST_F(ResultOutputTest, ForwardResultHoldsOnlyTheDataRows) {
  state_.TaskMode = 0;
  state_.ActiveField = 1;
  state_.OtherField = 0;
  state_.FieldPoints[1] = {Point(0, 1.5), Point(0, 2.5), Point(0, -3.0), Point(3, 9.0), Point(3, 9.5)};
  state_.FieldPoints[0] = {Point(0, 100.0)};
  std::string error;
  ASSERT_TRUE(PublishForwardResult(state_, error)) << error;
  // 2 + 3 x 2 records: mode, field, then (tag, response) of the three data rows.
  EXPECT_EQ(PublishedRecords(), (std::vector<double>{0, 1, 0, 1.5, 0, 2.5, 0, -3.0}));
}

TEST_F(ResultOutputTest, ComponentDataKeepsItsTag) {
  state_.FieldPoints[0] = {Point(5, 1.0), Point(5, 2.0), Point(1, 0.1)};
  std::string error;
  ASSERT_TRUE(PublishForwardResult(state_, error)) << error;
  EXPECT_EQ(PublishedRecords(), (std::vector<double>{0, 0, 5, 1.0, 5, 2.0}));
}

TEST_F(ResultOutputTest, JointInversionResultReadsBackWithTheSharedReader) {
  state_.TaskMode = 1;
  state_.ActiveField = 0;
  state_.OtherField = 1;
  state_.JointActive = true;
  state_.FieldPoints[0] = {Point(0, 1.0), Point(0, 2.0), Point(1, 7.0)};
  state_.FieldPoints[1] = {Point(0, 3.0), Point(3, 8.0)};
  state_.ModelValues[0] = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};  // 2 x 2 x 3
  state_.ModelValues[1] = {{{-1, -2, -3}, {-4, -5, -6}}, {{-7, -8, -9}, {-10, -11, -12}}};
  int lines[2];
  ASSERT_EQ(::pipe(lines), 0);
  {
    StatusLines status(lines[1]);
    std::string error;
    ASSERT_TRUE(PublishModelUpdate(state_, status, error)) << error;
  }
  ::close(lines[1]);
  char text[64] = {};
  EXPECT_EQ(::read(lines[0], text, sizeof(text) - 1), 12);
  ::close(lines[0]);
  EXPECT_STREQ(text, "[[mdupdate]\n");

  exchange::ResultFileData read;
  std::string error;
  ASSERT_TRUE(exchange::LoadResultFile(state_.ExchangeFolder / "resp64.bin", {2, 1}, true, read, error)) << error;
  EXPECT_EQ(read.TaskMode, 1);
  EXPECT_EQ(read.ActiveField, 0);
  EXPECT_EQ(read.ActiveValues, (std::vector<exchange::ResultValue>{{0, 1.0}, {0, 2.0}}));
  EXPECT_EQ(read.OtherValues, (std::vector<double>{3.0}));
  EXPECT_EQ(read.ActiveModel, state_.ModelValues[0]);
  EXPECT_EQ(read.OtherModel, state_.ModelValues[1]);
  // The model block after the pairs: 2, then per x row 2, then per y row 3 and three values.
  const std::vector<double> records = PublishedRecords();
  EXPECT_EQ(std::vector<double>(records.begin() + 7, records.begin() + 12), (std::vector<double>{2, 2, 3, 1, 2}));
}

TEST_F(ResultOutputTest, ANewerResultReplacesAnUnreadOne) {
  state_.TaskMode = 1;
  state_.FieldPoints[0] = {Point(0, 1.0)};
  state_.ModelValues[0] = {{{1.0}}};
  StatusLines status(-1);  // lines are not looked at here
  std::string error;
  ASSERT_TRUE(PublishModelUpdate(state_, status, error)) << error;
  state_.ModelValues[0] = {{{2.0}}};
  ASSERT_TRUE(PublishModelUpdate(state_, status, error)) << error;
  EXPECT_EQ(PublishedRecords(), (std::vector<double>{1, 0, 0, 1.0, 1, 1, 1, 2.0}));
}

// An inversion step puts its result in place only once the main program has taken the last one
// away, however late it reads.
TEST_F(ResultOutputTest, AnInversionStepWaitsUntilTheLastResultIsTaken) {
  state_.TaskMode = 1;
  state_.FieldPoints[0] = {Point(0, 1.0)};
  state_.ModelValues[0] = {{{1.0}}};
  state_.ResultClaimLimit = std::chrono::hours(1);
  StatusLines status(-1);
  std::string error;
  ASSERT_TRUE(PublishModelUpdate(state_, status, error)) << error;
  const std::vector<double> first = PublishedRecords();
  std::vector<double> taken;
  std::thread slowReader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::filesystem::rename(folder_ / "resp64.bin", folder_ / "resp64.rd");
    std::string readError;
    EXPECT_TRUE(exchange::ReadRecordFile(folder_ / "resp64.rd", 1 << 20, taken, readError)) << readError;
  });
  state_.ModelValues[0] = {{{2.0}}};
  const bool published = PublishModelUpdate(state_, status, error);
  slowReader.join();
  ASSERT_TRUE(published) << error;
  EXPECT_EQ(taken, first);
  EXPECT_EQ(PublishedRecords(), (std::vector<double>{1, 0, 0, 1.0, 1, 1, 1, 2.0}));
}

// When no one will take the last result, the newer one replaces it: the main program asked the
// engine to end, the main program's end of the status pipe is closed, or the wait's limit passed.
// (A wait that ignored the first two would hold the test until its time-out.)
TEST_F(ResultOutputTest, AnUntakenResultIsReplacedWhenNoOneWillTakeIt) {
  struct Case {
    const char* name;
    std::chrono::milliseconds limit;
    bool endRequest;
    bool readerGone;
  } cases[] = {
      {"term.bin", std::chrono::hours(1), true, false},
      {"pipe closed", std::chrono::hours(1), false, true},
      {"limit", std::chrono::milliseconds(20), false, false},
  };
  std::signal(SIGPIPE, SIG_IGN);  // as the engine does: a line to no reader must not end the test
  state_.TaskMode = 1;
  state_.FieldPoints[0] = {Point(0, 1.0)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"term.bin", "resp64.bin"}) std::filesystem::remove(folder_ / name);
    state_.ResultClaimLimit = c.limit;
    int lines[2];
    ASSERT_EQ(::pipe(lines), 0);
    StatusLines status(lines[1]);
    std::string error;
    state_.ModelValues[0] = {{{1.0}}};
    ASSERT_TRUE(PublishModelUpdate(state_, status, error)) << error;
    if (c.endRequest) std::ofstream(folder_ / "term.bin").close();
    if (c.readerGone) ::close(lines[0]);
    EXPECT_FALSE(AwaitResultClaim(state_, status));
    state_.ModelValues[0] = {{{2.0}}};
    ASSERT_TRUE(PublishModelUpdate(state_, status, error)) << error;
    EXPECT_EQ(PublishedRecords(), (std::vector<double>{1, 0, 0, 1.0, 1, 1, 1, 2.0}));
    if (!c.readerGone) ::close(lines[0]);
    ::close(lines[1]);
  }
}

TEST_F(ResultOutputTest, UnwritableFolderFailsWithoutAResult) {
  state_.ExchangeFolder /= "missing";
  std::string error;
  EXPECT_FALSE(PublishForwardResult(state_, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
