#pragma once
#include <sys/types.h>

#include <string>

namespace lingfu::testing {

// A private X server (Xvfb) with a window manager (openbox), started before the application
// object so the tests' windows are real X windows with frames. When either cannot start,
// `skip_reason` says why and the tests skip.
struct XServer {
  bool start(const char* screen_size);
  void stop();
  std::string skip_reason;
  std::string display;

 private:
  pid_t xvfb_ = 0;
  pid_t wm_ = 0;
};

// The one the test main started.
XServer& x_server();

}  // namespace lingfu::testing
