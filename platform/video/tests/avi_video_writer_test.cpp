/*
 * Checks the AVI writer end to end by probing the written file with the ffprobe tool. The tests
 * cover codec, tag, rate, size and key-frame spacing, and that an older file changes only on
 * Finish. They also check the failure messages, that unfinished recordings leave nothing behind,
 * and the quality-to-quantiser mapping.
 */
#include "platform/video/avi_video_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "numerics/tests/save_rules.h"
#include "platform/tests/temp_folder.h"

namespace pelvanor::platform {
namespace {

// What ffprobe says of the file: one "key=value" line per entry asked for.
std::string Probe(const std::string& arguments, const std::string& file) {
  // Only the file name is single-quoted for the shell; arguments go in as they are.
  const std::string command = "ffprobe -v error " + arguments + " -of default=noprint_wrappers=1 '" + file + "'";
  std::string output;
  // When ffprobe cannot start, the output stays empty and every expectation on it fails.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    ::pclose(pipe);
  }
  return output;
}

// A frame of a moving bar, so that the frames differ.
std::vector<std::uint8_t> Frame(int width, int height, int n) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3), 255);
  for (int y = 0; y < height; ++y)
    for (int x = (n * 3) % width; x < std::min(width, (n * 3) % width + 8); ++x) {
      const auto i = static_cast<std::size_t>((y * width + x) * 3);
      rgb[i] = 200, rgb[i + 1] = 0, rgb[i + 2] = 0;
    }
  return rgb;
}

TEST(AviVideoWriter, XvidTaggedMpeg4AtTheFrameTimeWithKeyFramesEvery15) {
  TempFolder folder;
  const std::string file = folder.File("Movie.avi");
  // An older video that must survive until Finish.
  std::ofstream(file) << "an older movie";
  // Folder names before recording, compared after Finish to show no temporary file stayed.
  const std::vector<std::string> names = testing_support::FolderNames(folder.Path());
  AviVideoWriter writer;
  std::string error;
  const int width = 81, height = 60;  // an odd width records one column less
  // Quality 2000 gives quantiser 8, and 67 ms gives a key frame every 15 frames.
  ASSERT_TRUE(writer.Start(file, VideoSettings{width, height, 67, 2000}, error)) << error;
  for (int n = 0; n < 30; ++n) {
    const std::vector<std::uint8_t> rgb = Frame(width, height, n);
    ASSERT_TRUE(writer.AddFrame(rgb.data(), width * 3, error)) << error;
  }
  EXPECT_EQ(writer.FrameCount(), 30);
  EXPECT_EQ(testing_support::FileText(file), "an older movie");  // replaced only when finished
  ASSERT_TRUE(writer.Finish(error)) << error;
  EXPECT_FALSE(writer.Recording());
  EXPECT_EQ(testing_support::FolderNames(folder.Path()), names);  // no temporary file left

  // count_frames decodes the stream, so nb_read_frames counts the frames that really play back.
  const std::string stream = Probe("-select_streams v -count_frames -show_entries "
                                   "stream=codec_name,codec_tag_string,avg_frame_rate,time_base,width,height,nb_read_frames",
                                   file);
  EXPECT_NE(stream.find("codec_name=mpeg4"), std::string::npos) << stream;
  EXPECT_NE(stream.find("codec_tag_string=XVID"), std::string::npos) << stream;
  // The stream header's rate (ffprobe's r_frame_rate is a guess from the first timestamps).
  EXPECT_NE(stream.find("avg_frame_rate=1000/67"), std::string::npos) << stream;
  EXPECT_NE(stream.find("time_base=67/1000"), std::string::npos) << stream;
  EXPECT_NE(stream.find("width=80"), std::string::npos) << stream;
  EXPECT_NE(stream.find("height=60"), std::string::npos) << stream;
  EXPECT_NE(stream.find("nb_read_frames=30"), std::string::npos) << stream;

  std::string keys = Probe("-select_streams v -show_entries frame=key_frame", file);
  std::string expected;
  // With gop_size 15, key frames are frames 0 and 15 of 30.
  for (int n = 0; n < 30; ++n) expected += n % 15 == 0 ? "key_frame=1\n" : "key_frame=0\n";
  EXPECT_EQ(keys, expected);
}

TEST(AviVideoWriter, FailuresNameTheirCauseAndWriteNothing) {
  TempFolder folder;
  std::string error;
  {
    // A folder in the way of the file cannot be replaced.
    const std::string blocked = folder.File("Movie.avi");
    // A non-empty directory stands where the video would go.
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");
    AviVideoWriter writer;
    EXPECT_FALSE(writer.Start(blocked, VideoSettings{64, 48}, error));
    EXPECT_EQ(error, "Could not delete " + blocked + ": not a regular file");
    EXPECT_FALSE(writer.Recording());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(blocked) / "inside"));
  }
  {
    AviVideoWriter writer;
    // The parent folder does not exist, so the file cannot be opened.
    EXPECT_FALSE(writer.Start(folder.File("missing/Movie.avi"), VideoSettings{64, 48}, error));
    EXPECT_EQ(error.rfind("Failed to create AVI video file. Err: $", 0), 0u) << error;
    const std::vector<std::uint8_t> rgb = Frame(64, 48, 0);
    // A failed Start leaves no recording, so frames are refused.
    EXPECT_FALSE(writer.AddFrame(rgb.data(), 64 * 3, error));
  }
  {
    // An unfinished recording leaves neither the file nor its temporary, and an older video as
    // it was.
    for (const bool older : {false, true}) {
      SCOPED_TRACE(older ? "over an older video" : "no older video");
      const std::string file = folder.File("Unfinished.avi");
      if (older) std::ofstream(file) << "an older movie";
      const std::vector<std::string> names = testing_support::FolderNames(folder.Path());
      {
        AviVideoWriter writer;
        ASSERT_TRUE(writer.Start(file, VideoSettings{64, 48}, error)) << error;
        const std::vector<std::uint8_t> rgb = Frame(64, 48, 0);
        ASSERT_TRUE(writer.AddFrame(rgb.data(), 64 * 3, error));
      }
      // The writer went out of scope without Finish, so the file exists only if an older one was
      // there, with its old text.
      EXPECT_EQ(std::filesystem::exists(file), older);
      if (older) {
        EXPECT_EQ(testing_support::FileText(file), "an older movie");
      }
      EXPECT_EQ(testing_support::FolderNames(folder.Path()), names);
    }
  }
}

TEST(AviVideoWriter, RecordingFollowsNoPlantedLinkAndKeepsAReadOnlyVideo) {
  TempFolder folder;
  // The lambda tells ExpectSaveRules whether one save went through, and checks the read-only
  // message when Start refuses.
  testing_support::ExpectSaveRules(folder.Path() / "Movie.avi", [](const std::filesystem::path& path) {
    AviVideoWriter writer;
    std::string error;
    if (!writer.Start(path.string(), VideoSettings{64, 48}, error)) {
      EXPECT_EQ(error, "Could not delete " + path.string() + ": the file is read-only");
      return false;
    }
    const std::vector<std::uint8_t> rgb = Frame(64, 48, 0);
    return writer.AddFrame(rgb.data(), 64 * 3, error) && writer.Finish(error);
  });
}

TEST(AviVideoWriter, QualityToQuantiser) {
  EXPECT_EQ(QuantiserForQuality(10000), 2);
  EXPECT_EQ(QuantiserForQuality(2000), 8);
  EXPECT_EQ(QuantiserForQuality(0), 10);
  // Below the range clamps to 0.
  EXPECT_EQ(QuantiserForQuality(-5), 10);
}

}  // namespace
}  // namespace pelvanor::platform
