#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/window_push.h"

class QWindow;

namespace lingfu {

// Pixels sent to an X window straight from a picture in memory shared with the X server, under
// a clip of the runs that changed, in one request. The window's own backing store sends one
// request per rectangle, which for the thousands of short runs of a sky's step costs the
// server more than pushing whole bands of rows; under a clip the server copies the runs alone.
class XPush {
 public:
  // Nothing when the window is not shown by an X server with shared memory, or its pixels are
  // not 32 bits with the byte order of a QImage::Format_RGB32.
  static std::unique_ptr<XPush> open(QWindow* window);
  ~XPush();
  XPush(const XPush&) = delete;
  XPush& operator=(const XPush&) = delete;

  // The picture pushes are taken from, `size` big (made anew when the size changes, its pixels
  // then undefined): once the server has taken the last push, so it may be drawn into. Null
  // when shared memory could not be had.
  QImage* picture(QSize size);
  // Sends `runs` of the picture (window pixels, rows top to bottom) to the window.
  void push(const std::vector<PixelRun>& runs);

 private:
  XPush() = default;
  void drop_picture();
  void wait();
  void* connection_ = nullptr;  // the xcb connection Qt's window is on
  uint32_t window_ = 0, gc_ = 0, segment_ = 0;
  uint8_t depth_ = 0;
  void* memory_ = nullptr;
  QImage picture_;
  bool pending_ = false;
  unsigned int pending_sequence_ = 0;
  std::vector<int16_t> rects_;  // the clip's rectangles, as the request carries them
};

}  // namespace lingfu
