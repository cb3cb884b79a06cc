/*
 * Records the 3D view into a video file from a small tool window with two buttons and two timers.
 * CaptureTimer starts in the constructor and fires every kFrameTimeMs, but CaptureFrame writes
 * only while Recording is set. The first button goes through ButtonStartStop, which opens the
 * writer (ToggleRecording) and starts CountdownTimer; its one-second ticks run showTime, which
 * stops the recording once SecondsLeft reaches zero. Stopping finishes the file, sets RecordState
 * to 1 and closes the window, and a close without a recording sets it to 0; Finished is emitted on
 * the first of these only.
 */
#include "view3d/ui/video_recorder_form.h"

#include "platform/widgets/message_boxes.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QStyle>
#include <algorithm>

namespace pelvanor {

Tvidfrm::Tvidfrm(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("vidfrm");
  setWindowTitle("Record video");
  setMinimumSize(100, 100);
  // Wide enough that the title bar shows the caption beside its icon and buttons.
  const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // Example: a caption 80 px wide with a 20 px title bar gives 80 + 4 * max(20, 24) = 176, which
  // beats the 124 px floor.
  resize(std::max(124, fontMetrics().horizontalAdvance(windowTitle()) + 4 * std::max(titleBar, 24)), 100);
  auto* layout = new QHBoxLayout(this);
  abcToolbarButton1 = new QToolButton(this);
  abcToolbarButton1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  abcToolbarButton1->setToolTip("Start/Stop recording");
  abcToolbarButton1->setAccessibleName("Start/Stop recording");
  abcToolbarButton1->setIconSize(QSize(32, 32));
  abcToolbarButton2 = new QToolButton(this);
  abcToolbarButton2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  abcToolbarButton2->setToolTip("Start/Stop rotation");
  abcToolbarButton2->setAccessibleName("Start/Stop rotation");
  abcToolbarButton2->setIconSize(QSize(32, 32));
  layout->addWidget(abcToolbarButton1);
  layout->addWidget(abcToolbarButton2);
  ShowError = [this](const QString& text) { pelvanor::ShowPlainMessage(this, QMessageBox::Critical, "Error", text); };

  CaptureTimer = new QTimer(this);
  // ToggleRecording reads this interval back as the video's frame time, so changing it changes the
  // frame time too.
  CaptureTimer->setInterval(kFrameTimeMs);
  CountdownTimer = new QTimer(this);
  CountdownTimer->setInterval(1000);
  connect(abcToolbarButton1, &QToolButton::clicked, this, &Tvidfrm::abcToolbarButton1Click);
  connect(abcToolbarButton2, &QToolButton::clicked, this, &Tvidfrm::abcToolbarButton2Click);
  connect(CaptureTimer, &QTimer::timeout, this, &Tvidfrm::CaptureFrame);
  connect(CountdownTimer, &QTimer::timeout, this, &Tvidfrm::showTime);
  CaptureTimer->start();
}

Tvidfrm::~Tvidfrm() = default;

void Tvidfrm::abcToolbarButton1Click() {
  // The icon is chosen from the state before the toggle: while recording it turns back to Play,
  // otherwise it becomes Stop.
  abcToolbarButton1->setIcon(style()->standardIcon(Recording ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
  ButtonStartStop();
}

void Tvidfrm::abcToolbarButton2Click() {
  // RotationTimer is a QPointer, so it reads null once the timer is destroyed, and the press then
  // does nothing.
  if (!RotationTimer) return;
  if (RotationTimer->isActive()) RotationTimer->stop();
  else RotationTimer->start();
}

void Tvidfrm::ButtonStartStop() {
  if (Recording) {
    CountdownTimer->stop();
    ToggleRecording();
    // Set before close(), so the SetRecordState(0) that closeEvent then calls finds RecordState no
    // longer -1 and leaves it at 1.
    SetRecordState(1);
    close();
    return;
  }
  // The time limit counts from the start of the recording, whatever repaints the window.
  SecondsLeft = kRecordSeconds;
  CountdownTimer->start();
  ToggleRecording();
  // When the writer failed to start, Recording stays false; without this stop the countdown would
  // run on with nothing recorded.
  if (!Recording) CountdownTimer->stop();
}

void Tvidfrm::ToggleRecording() {
  std::string error;
  if (Recording) {
    Recording = false;
    if (!writer_.Finish(error)) ShowError(QString::fromStdString(error));
    return;
  }
  platform::VideoSettings settings;
  // Clearing the lowest bit rounds an odd size down (641 becomes 640); CaptureFrame builds its
  // frames with the same mask, so they match this size.
  settings.Width = FrameWidth & ~1;
  settings.Height = FrameHeight & ~1;
  settings.FrameTimeMs = CaptureTimer->interval();
  settings.Quality = kQuality;
  if (!writer_.Start(FileName, settings, error)) {
    ShowError(QString::fromStdString(error));
    return;
  }
  Recording = true;
}

void Tvidfrm::CaptureFrame() {
  if (!Recording || !GrabFrame) return;
  const QImage grabbed = GrabFrame();
  if (grabbed.isNull()) return;
  // The frame size from the picture's top-left corner; a smaller picture leaves white.
  QImage frame(FrameWidth & ~1, FrameHeight & ~1, QImage::Format_RGB888);
  frame.fill(Qt::white);
  const QImage rgb = grabbed.convertToFormat(QImage::Format_RGB888);
  // Copies row by row, min(width) * 3 bytes each (RGB888 is 3 bytes per pixel): a 600 px picture
  // in a 640 px frame fills 1800 bytes per row, leaving the last 40 px white.
  for (int y = 0; y < std::min(frame.height(), rgb.height()); ++y)
    std::copy_n(rgb.constScanLine(y), std::min(frame.width(), rgb.width()) * 3, frame.scanLine(y));
  std::string error;
  // The row stride goes with the bits because QImage pads each row to a multiple of 4 bytes.
  writer_.AddFrame(frame.constBits(), static_cast<int>(frame.bytesPerLine()), error);
}

void Tvidfrm::showTime() {
  // The check comes before the decrement: from 120 the ticks count down to 0, so the stop comes on
  // the 121st tick, about 121 s after the start.
  if (SecondsLeft <= 0) ButtonStartStop();
  --SecondsLeft;
}

void Tvidfrm::SetRecordState(int state) {
  // Only the first state sticks, so Finished is emitted at most once per window.
  if (RecordState != -1) return;
  RecordState = state;
  emit Finished();
}

void Tvidfrm::closeEvent(QCloseEvent* event) {
  if (Recording) {
    // Closing during a recording finishes the file through the same path as the button, which sets
    // RecordState to 1.
    ButtonStartStop();
    event->accept();
    return;
  }
  CaptureTimer->stop();
  // Ignored when a finished recording has already set 1.
  SetRecordState(0);
  event->accept();
}

}  // namespace pelvanor
