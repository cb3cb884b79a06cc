#pragma once
// The "Record video" window: a small stay-on-top tool window that records frames of the 3D view
// into an AVI file ("Movie.avi" in the program folder) every 67 ms while recording, and switches
// the view's rotation timer. A recording ends on the second press of "Start/Stop recording", when
// the window closes, or 120 seconds after it started. GUI thread only.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/video/avi_video_writer.h"

namespace pelvanor {

class Tvidfrm : public QWidget {
  Q_OBJECT

 public:
  // Recording time limit of one video.
  static constexpr int kRecordSeconds = 120;
  // The capture timer's interval, which is also the video's frame time.
  static constexpr int kFrameTimeMs = 67;
  // Quality asked of the writer (0..10000).
  static constexpr int kQuality = 2000;

  explicit Tvidfrm(QWidget* owner = nullptr);
  ~Tvidfrm() override;

  // Set before the window is shown: where the video goes, its frame size (even sizes are kept;
  // an odd size loses its last column or row), the picture of each frame (cut to the frame size
  // from its top-left corner) and the timer "Start/Stop rotation" switches (may stay null).
  std::string FileName;
  int FrameWidth = 0;
  int FrameHeight = 0;
  std::function<QImage()> GrabFrame;
  QPointer<QTimer> RotationTimer;
  // Error boxes; tests replace it.
  std::function<void(const QString&)> ShowError;

  // -1 while open without a finished recording, 1 when a recording finished and closed the
  // window, 0 when it was closed otherwise.
  int RecordState = -1;
  bool Recording = false;
  int SecondsLeft = kRecordSeconds;

  QToolButton* abcToolbarButton1;  // "Start/Stop recording"
  QToolButton* abcToolbarButton2;  // "Start/Stop rotation"
  QTimer* CaptureTimer;
  QTimer* CountdownTimer;

  void abcToolbarButton1Click();
  void abcToolbarButton2Click();
  // Stops a running recording (finishing the file and closing the window) or starts one.
  void ButtonStartStop();
  // One frame of the view into the video, when recording.
  void CaptureFrame();
  // Countdown tick: ends the recording when the time is up.
  void showTime();

 signals:
  // RecordState has left -1.
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ToggleRecording();
  void SetRecordState(int state);

  platform::AviVideoWriter writer_;
};

}  // namespace pelvanor
