/*
 * Records RGB pictures as an AVI of MPEG-4 frames. Start builds an Encoder step by step: it opens
 * the replacement file, gives libavformat an I/O context whose write and seek callbacks use that
 * file's descriptor, opens the codec and writes the header. Only a fully built Encoder becomes
 * encoder_. AddFrame converts each picture to YUV 4:2:0 and passes it through Encode, and Finish
 * drains the codec, writes the trailer and commits the file.
 */
#include "platform/video/avi_video_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "numerics/file_replace.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace pelvanor::platform {
namespace {

std::string FfmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Prints the code's bits as unsigned hex, so a negative AVERROR such as -1 reads FFFFFFFF.
std::string Hex(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
  return text;
}

constexpr int kIoBufferBytes = 1 << 16;

// The encoder's output goes to the file descriptor of a FileReplacement (opaque points to it).
int WriteToFile(void* opaque, std::uint8_t* data, int size) {
  // Loops because write may take fewer bytes than asked; EINTR retries, and a zero-byte write
  // becomes EIO so the loop cannot spin.
  const int fd = static_cast<FileReplacement*>(opaque)->Descriptor();
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return AVERROR(n < 0 ? errno : EIO);
    done += static_cast<int>(n);
  }
  return size;
}

// The AVI muxer goes back to fill in sizes and counts when the video is finished.
std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence) {
  const int fd = static_cast<FileReplacement*>(opaque)->Descriptor();
  // AVSEEK_SIZE asks only for the file's length, answered from fstat without moving the position.
  if (whence & AVSEEK_SIZE) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
  }
  // AVSEEK_FORCE is a hint bit, not an lseek whence, so it is masked off.
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace

int QuantiserForQuality(int quality) {
  // Clamping makes out-of-range qualities give the end values; quality 5000 gives 2 + lround(4.0)
  // = 6.
  const int q = std::clamp(quality, 0, 10000);
  // MPEG-4's useful range, 2 (best) to 10: the recorder's quality 2000 gives quantiser 8.
  return 2 + static_cast<int>(std::lround((10000 - q) * 8 / 10000.0));
}

struct AviVideoWriter::Encoder {
  std::string fileName;
  FileReplacement file;  // the video under its temporary name until Finish puts it in place
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  // Frames accepted so far, which is also the next frame's timestamp in codec ticks.
  int frames = 0;

  // The I/O buffer is freed through pb->buffer because avio_context_free leaves it to the caller,
  // and libavformat may have swapped it.
  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (format->pb != nullptr) av_freep(&format->pb->buffer);
      avio_context_free(&format->pb);
      avformat_free_context(format);
    }
  }

  // Gives the muxer the temporary file as its output.
  int OpenOutput() {
    // The buffer belongs to the AVIOContext only once that exists; until then this function frees
    // it itself.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr) return AVERROR(ENOMEM);
    format->pb = avio_alloc_context(buffer, kIoBufferBytes, 1, &file, nullptr, WriteToFile, SeekInFile);
    if (format->pb == nullptr) {
      av_free(buffer);
      return AVERROR(ENOMEM);
    }
    // Marks pb as the caller's own, so the destructor, not libavformat, frees it.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return 0;
  }

  // Sends a frame (nullptr: the end) and writes every packet the encoder gives back.
  int Encode(AVFrame* input) {
    int result = avcodec_send_frame(codec, input);
    while (result >= 0) {
      result = avcodec_receive_packet(codec, packet);
      // EAGAIN means the codec wants another frame, and EOF that draining is done; neither is an
      // error.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
      if (result < 0) return result;
      // Rescaling keeps packet times right should the muxer have changed the stream's time base
      // when writing the header.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(format, packet);
    }
    return result;
  }
};

AviVideoWriter::AviVideoWriter() = default;
AviVideoWriter::~AviVideoWriter() = default;

bool AviVideoWriter::Recording() const { return encoder_ != nullptr; }
int AviVideoWriter::FrameCount() const { return encoder_ == nullptr ? 0 : encoder_->frames; }

bool AviVideoWriter::Start(const std::string& fileName, const VideoSettings& settings, std::string& error) {
  // Drops any unfinished recording first, so a failed Start leaves Recording false.
  encoder_.reset();
  // The old video stays until the new one is finished; one that may not be replaced is refused
  // before recording starts.
  const std::string refusal = ReplacementRefusal(fileName);
  if (!refusal.empty()) {
    error = "Could not delete " + fileName + ": " + refusal;
    return false;
  }
  const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (mpeg4 == nullptr) {
    error = "No compressor for XVID";
    return false;
  }
  // Each early return below destroys e and releases what was made so far.
  auto e = std::make_unique<Encoder>();
  e->fileName = fileName;
  std::string why;
  if (!e->file.Open(fileName, why)) {
    const int result = AVERROR(errno);
    error = "Failed to create AVI video file. Err: $" + Hex(result) + " (" + why + ")";
    return false;
  }
  int result = avformat_alloc_output_context2(&e->format, nullptr, "avi", nullptr);
  if (result >= 0) result = e->OpenOutput();
  if (result < 0) {
    error = "Failed to create AVI video file. Err: $" + Hex(result) + " (" + FfmpegError(result) + ")";
    return false;
  }
  // At least 1 ms, so the divisions below never divide by zero.
  const int frameTime = std::max(1, settings.FrameTimeMs);
  e->stream = avformat_new_stream(e->format, nullptr);
  e->codec = avcodec_alloc_context3(mpeg4);
  if (e->stream == nullptr || e->codec == nullptr) {
    error = "Failed to create AVI video stream";
    return false;
  }
  AVCodecContext* c = e->codec;
  // The 4:2:0 chroma planes are half size, so sizes are rounded down to even: 81 becomes 80.
  c->width = settings.Width / 2 * 2;
  c->height = settings.Height / 2 * 2;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = AVRational{frameTime, 1000};
  c->framerate = AVRational{1000, frameTime};
  // A key frame about once a second: lround(1000 / 67.0) = lround(14.93) = 15.
  c->gop_size = static_cast<int>(std::lround(1000.0 / frameTime));
  c->max_b_frames = 0;
  c->codec_tag = MKTAG('X', 'V', 'I', 'D');
  // QSCALE with global_quality fixes one quantiser for every frame instead of a bitrate;
  // FF_QP2LAMBDA converts it to lambda units.
  c->flags |= AV_CODEC_FLAG_QSCALE;
  c->global_quality = FF_QP2LAMBDA * QuantiserForQuality(settings.Quality);
  if (e->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (c->width < 2 || c->height < 2 || avcodec_open2(c, mpeg4, nullptr) < 0 ||
      avcodec_parameters_from_context(e->stream->codecpar, c) < 0) {
    error = "Failed to create AVI video stream";
    return false;
  }
  // Set before avformat_write_header, which writes them into the stream header.
  e->stream->time_base = c->time_base;
  e->stream->avg_frame_rate = c->framerate;
  e->frame = av_frame_alloc();
  e->packet = av_packet_alloc();
  // Same size in and out, so only the pixel format changes.
  e->scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_RGB24, c->width, c->height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (e->frame == nullptr || e->packet == nullptr || e->scaler == nullptr) {
    error = "Failed to create AVI video stream";
    return false;
  }
  e->frame->format = c->pix_fmt;
  e->frame->width = c->width;
  e->frame->height = c->height;
  result = av_frame_get_buffer(e->frame, 0);
  if (result >= 0) result = avformat_write_header(e->format, nullptr);
  if (result < 0) {
    error = "Failed to create AVI video file. Err: $" + Hex(result) + " (" + FfmpegError(result) + ")";
    return false;
  }
  encoder_ = std::move(e);
  return true;
}

bool AviVideoWriter::AddFrame(const std::uint8_t* rgb, int stride, std::string& error) {
  if (encoder_ == nullptr) {
    error = "No video is being recorded";
    return false;
  }
  Encoder& e = *encoder_;
  // The encoder may still reference the previous picture's buffer, so the frame gets its own
  // buffer before being overwritten.
  int result = av_frame_make_writable(e.frame);
  if (result >= 0) {
    const std::uint8_t* rows[1] = {rgb};
    const int strides[1] = {stride};
    sws_scale(e.scaler, rows, strides, 0, e.codec->height, e.frame->data, e.frame->linesize);
    // pts counts frames: frame 15 is at 15 × 67 ms = 1005 ms.
    e.frame->pts = e.frames;
    result = e.Encode(e.frame);
  }
  if (result < 0) {
    error = "Cannot write video frame: " + FfmpegError(result);
    return false;
  }
  // Counted only once the frame reached the encoder.
  ++e.frames;
  return true;
}

bool AviVideoWriter::Finish(std::string& error) {
  if (encoder_ == nullptr) {
    error = "No video is being recorded";
    return false;
  }
  Encoder& e = *encoder_;
  // A null frame drains the pictures the codec still holds.
  int result = e.Encode(nullptr);
  if (result >= 0) result = av_write_trailer(e.format);
  if (result >= 0) {
    // Buffered bytes reach WriteToFile only now; pb->error catches a failure of that last write.
    avio_flush(e.format->pb);
    result = e.format->pb->error;
  }
  if (result < 0) {
    error = "Cannot write " + e.fileName + ": " + FfmpegError(result);
    return false;  // the temporary file goes with the encoder; the old video stays
  }
  if (!e.file.Commit(error)) return false;
  encoder_.reset();
  return true;
}

}  // namespace pelvanor::platform
