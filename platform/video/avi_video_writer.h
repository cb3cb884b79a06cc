#pragma once
// Video files of the 3D view: an AVI file of MPEG-4 Part 2 frames tagged "XVID", written through
// FFmpeg's libavformat and libavcodec. Frames are 24-bit RGB pictures of one size; the file is
// written under a temporary name by the rules of WriteFileAtomically and takes its own name when
// the video is finished, so a broken recording never leaves a half-written file under that name
// and an older video under that name stays until then. One thread at a time per writer.

#include <cstdint>
#include <memory>
#include <string>

namespace pelvanor::platform {

struct VideoSettings {
  int Width = 0;         // even sizes; an odd size loses its last column or row
  int Height = 0;
  int FrameTimeMs = 67;  // the stream's rate is 1000 / FrameTimeMs frames per second
  int Quality = 2000;    // 0..10000 as the recorder asks for it; see QuantiserForQuality
};

// The fixed quantiser of every frame for a quality of 0..10000: 10 at 0 down to 2 at 10000.
int QuantiserForQuality(int quality);

class AviVideoWriter {
 public:
  AviVideoWriter();
  ~AviVideoWriter();  // an unfinished video is dropped
  AviVideoWriter(const AviVideoWriter&) = delete;
  AviVideoWriter& operator=(const AviVideoWriter&) = delete;

  // Starts a video that is to replace fileName when finished; false with error set when an old
  // file may not be replaced ("Could not delete <name>: the file is read-only", or ": not a
  // regular file"), no MPEG-4 encoder exists ("No compressor for XVID"), or the file or its stream
  // cannot be made ("Failed to create AVI video file. Err: $...", "Failed to create AVI video
  // stream"). A key frame follows every round(1000 / FrameTimeMs) frames.
  bool Start(const std::string& fileName, const VideoSettings& settings, std::string& error);
  bool Recording() const;

  // Adds one frame: Height rows of Width RGB pixels, top row first, rows stride bytes apart.
  bool AddFrame(const std::uint8_t* rgb, int stride, std::string& error);
  int FrameCount() const;

  // Writes the rest of the video and gives the file its name, replacing an older one; false with
  // error set when that fails (the older video then stays).
  bool Finish(std::string& error);

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace pelvanor::platform
