/*
 * Tests the result-record codec. EncodeResult writes the task mode, the active field and each
 * active value as two records. An inversion adds the active model as its three dimensions followed
 * by its values, and with JointActive the other field's values and model follow as well.
 * DecodeResult reads the records back given each field's point count and whether joint blocks are
 * expected. The tests pin the layout record by record, round-trip forward, inversion and joint
 * results, and check that a wrong count, joint flag, mode or length is refused without touching
 * the output.
 */
#include "exchange/result_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace exchange {
namespace {

TEST(ResultFileTest, ForwardResultLayoutRecordByRecord) {
  ResultFileData r;
  r.TaskMode = 0;
  r.ActiveField = 1;
  // Each value is written as its two members with no count ahead of them, so the reader takes the
  // count from its caller.
  r.ActiveValues = {{0, 1.5}, {0, -2.5}, {0, 3.0}};
  EXPECT_EQ(EncodeResult(r), (std::vector<double>{0, 1, 0, 1.5, 0, -2.5, 0, 3.0}));
}

TEST(ResultFileTest, InversionResultLayoutRecordByRecord) {
  ResultFileData r;
  r.TaskMode = 1;
  r.ActiveField = 0;
  r.JointActive = true;
  r.ActiveValues = {{5, 1.0}};
  r.OtherValues = {2.0, 3.0};
  r.ActiveModel = {{{4.0, 5.0}}};
  r.OtherModel = {{{6.0, 7.0}}};
  // Reading the expected records: mode 1, field 0, the pair (5, 1.0), the two other values as bare
  // records, then each 1 x 1 x 2 model as its dimensions 1, 1, 2 followed by its two values.
  EXPECT_EQ(EncodeResult(r), (std::vector<double>{1, 0, 5, 1.0, 2.0, 3.0, 1, 1, 2, 4.0, 5.0, 1, 1, 2, 6.0, 7.0}));
}

TEST(ResultFileTest, ReaderTakesWhatTheWriterWrote) {
  struct Case {
    const char* name;
    ResultFileData result;
  };
  ResultFileData forward;
  forward.TaskMode = 0;
  forward.ActiveField = 0;
  forward.ActiveValues = {{3, 0.5}, {3, 0.25}};
  ResultFileData single = forward;
  single.TaskMode = 1;
  single.ActiveField = 1;
  single.ActiveValues = {{0, 1.0}, {0, 2.0}, {0, 4.0}};
  single.ActiveModel = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
  ResultFileData joint = single;
  joint.JointActive = true;
  joint.OtherValues = {8.0, 9.0};
  joint.OtherModel = single.ActiveModel;
  for (const Case& c : {Case{"forward", forward}, Case{"inversion", single}, Case{"joint inversion", joint}}) {
    SCOPED_TRACE(c.name);
    const int f = c.result.ActiveField;
    // counts is indexed by field number, not by active or other, so with field 1 active the active
    // size goes in counts[1].
    std::array<std::size_t, 2> counts{};
    counts[f] = c.result.ActiveValues.size();
    counts[1 - f] = c.result.OtherValues.size();
    ResultFileData read;
    std::string error;
    ASSERT_TRUE(DecodeResult(EncodeResult(c.result), counts, c.result.JointActive, read, error)) << error;
    EXPECT_EQ(read, c.result);
  }
}

TEST(ResultFileTest, MismatchedFilesAreRejected) {
  ResultFileData r;
  r.TaskMode = 1;
  r.ActiveField = 0;
  r.ActiveValues = {{0, 1.0}, {0, 2.0}};
  r.ActiveModel = {{{1.0}}};
  const std::vector<double> good = EncodeResult(r);
  std::string error;
  ResultFileData read;
  ASSERT_TRUE(DecodeResult(good, {2, 0}, false, read, error)) << error;
  const ResultFileData before = read;
  EXPECT_FALSE(DecodeResult(good, {3, 0}, false, read, error));   // more points than the file holds
  EXPECT_FALSE(DecodeResult(good, {1, 0}, false, read, error));   // fewer
  EXPECT_FALSE(DecodeResult(good, {2, 0}, true, read, error));    // joint blocks missing
  std::vector<double> badMode = good;
  badMode[0] = 7;
  EXPECT_FALSE(DecodeResult(badMode, {2, 0}, false, read, error));
  // Every proper prefix, the empty one included, must be refused.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(DecodeResult(std::span(good.data(), n), {2, 0}, false, read, error)) << "prefix " << n;
  // None of the refusals above may change read from what the first successful decode left in it.
  EXPECT_EQ(read, before);
}

}  // namespace
}  // namespace exchange
