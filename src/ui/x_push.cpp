/*
 * Pushes changed pixels to an X window from a shared memory segment. open checks that the server
 * and window suit this and sets up a graphics context; picture hands out an image over the
 * segment, and push sends its runs under a clip. Each push is followed by a small request whose
 * reply tells when the server has read the pixels. picture and drop_picture wait for that reply
 * before the memory is drawn into or released.
 */
#include "ui/x_push.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

namespace lingfu {

namespace {
xcb_connection_t* conn(void* c) { return static_cast<xcb_connection_t*>(c); }
}  // namespace

std::unique_ptr<XPush> XPush::open(QWindow* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !window || !x11->connection()) return nullptr;
  xcb_connection_t* c = x11->connection();
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present) return nullptr;
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return nullptr;
  const auto id = xcb_window_t(window->winId());
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (!geometry) return nullptr;
  const uint8_t depth = geometry->depth;
  std::free(geometry);
  // Pixels of 32 bits, blue first, as a QImage holds them.
  bool thirty_two = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == depth) thirty_two = f.data->bits_per_pixel == 32;
  if (!thirty_two || (depth != 24 && depth != 32)) return nullptr;
  std::unique_ptr<XPush> p(new XPush);
  p->connection_ = c;
  p->window_ = id;
  p->depth_ = depth;
  p->gc_ = xcb_generate_id(c);
  const uint32_t no_exposures = 0;
  xcb_create_gc(c, p->gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  return p;
}

XPush::~XPush() {
  // Comes first because it waits for the last push and detaches the segment while the connection
  // is still at hand.
  drop_picture();
  if (gc_) xcb_free_gc(conn(connection_), gc_);
  xcb_flush(conn(connection_));
}

void XPush::wait() {
  if (!pending_) return;
  // Cleared before the reply is collected, so each reply is asked for once.
  pending_ = false;
  // A reply to a request sent after the push: the server is done with the picture by then.
  xcb_get_input_focus_cookie_t cookie{pending_sequence_};
  std::free(xcb_get_input_focus_reply(conn(connection_), cookie, nullptr));
}

void XPush::drop_picture() {
  wait();
  if (segment_) xcb_shm_detach(conn(connection_), segment_);
  segment_ = 0;
  // The image merely borrows the segment's memory, so it is let go before shmdt unmaps it.
  picture_ = QImage();
  if (memory_) shmdt(memory_);
  memory_ = nullptr;
}

QImage* XPush::picture(QSize size) {
  wait();
  if (picture_.size() == size && memory_) return &picture_;
  drop_picture();
  if (size.isEmpty()) return nullptr;
  const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
  const int shm_id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_id < 0) return nullptr;
  void* memory = shmat(shm_id, nullptr, 0);
  // shmat reports failure as -1, not as null.
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(shm_id, IPC_RMID, nullptr);
    return nullptr;
  }
  xcb_connection_t* c = conn(connection_);
  const uint32_t segment = xcb_generate_id(c);
  // The checked attach waits for the server's answer, so the server already holds the segment when
  // its id is removed below. The final 1 attaches it read-only on the server's side.
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(shm_id), 1));
  // Gone once both sides let go of it.
  shmctl(shm_id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    shmdt(memory);
    return nullptr;
  }
  // Set only after the attach succeeded; on the failure paths memory_ stays null, which makes push
  // do nothing.
  memory_ = memory;
  segment_ = segment;
  picture_ = QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
  return &picture_;
}

void XPush::push(const std::vector<PixelRun>& runs) {
  if (!memory_ || runs.empty()) return;
  xcb_connection_t* c = conn(connection_);
  // Starts as an inverted box, so the first accepted run sets all four sides.
  int x0 = picture_.width(), y0 = picture_.height(), x1 = 0, y1 = 0;
  rects_.clear();
  rects_.reserve(runs.size() * 4);
  for (const PixelRun& r : runs) {
    if (r.x1 <= r.x0 || r.y < 0 || r.y >= picture_.height()) continue;
    // Four 16-bit values in the order x, y, width, height match xcb_rectangle_t, which lets the
    // array be passed as rectangles below.
    rects_.insert(rects_.end(), {int16_t(r.x0), int16_t(r.y), int16_t(r.x1 - r.x0), int16_t(1)});
    x0 = std::min(x0, r.x0);
    x1 = std::max(x1, r.x1);
    y0 = std::min(y0, r.y);
    y1 = std::max(y1, r.y + 1);
  }
  if (rects_.empty()) return;
  xcb_set_clip_rectangles(c, XCB_CLIP_ORDERING_UNSORTED, gc_, 0, 0, uint32_t(rects_.size() / 4),
                          reinterpret_cast<const xcb_rectangle_t*>(rects_.data()));
  // Sends the box around all runs, from the same place in the picture as in the window. Runs
  // [10,20) on row 3 and [40,44) on row 5 give a box of 34 by 3, of which the clip lets 14 pixels
  // through.
  xcb_shm_put_image(c, window_, gc_, uint16_t(picture_.width()), uint16_t(picture_.height()), int16_t(x0),
                    int16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0), int16_t(x0), int16_t(y0), depth_,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
  pending_sequence_ = xcb_get_input_focus(c).sequence;
  pending_ = true;
  // xcb buffers requests, so without the flush the push could sit unsent until something else
  // flushes the connection.
  xcb_flush(c);
}

}  // namespace lingfu
