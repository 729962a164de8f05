// This folder's own main: the X server and the window manager come up before QApplication.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "x_server.h"

// Checks for the helper programs, starts them as child processes, points Qt at the display they
// serve and runs the tests. The result travels through the shared XServer's skip_reason: empty
// selects the xcb platform, anything else offscreen. This has to be settled before QApplication is
// built, since Qt reads its platform and DISPLAY there. The servers stop after the application
// object is gone, so its X connection closes first.
extern char** environ;

namespace lingfu::testing {
namespace {

// Returns 0 when the program could not be started, the same value the pid fields hold when there
// is no child.
pid_t spawn(std::initializer_list<const char*> argv_list) {
  std::vector<char*> argv;
  for (const char* a : argv_list) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Their chatter is not the tests' output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

bool on_path(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

XServer& x_server() {
  static XServer server;
  return server;
}

bool XServer::start(const char* screen_size) {
  for (const char* program : {"Xvfb", "openbox", "xdotool"}) {
    if (!on_path(program)) {
      skip_reason = std::string(program) + " is not installed (scripts/install-deps --test installs it)";
      return false;
    }
  }
  // Xvfb picks a free display and writes its number into the pipe once it takes clients.
  int fds[2];
  if (pipe(fds) != 0) {
    skip_reason = "no pipe for Xvfb";
    return false;
  }
  // pipe() leaves its ends open across exec, so this number is still valid inside the child.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::string(screen_size) + "x24";
  xvfb_ = spawn(
      {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset"});
  // The child has its own copy of the write end. With ours closed, an Xvfb that dies early gives
  // end of file, so the wait below ends at once instead of after 10 s.
  close(fds[1]);
  if (!xvfb_) {
    close(fds[0]);
    skip_reason = "Xvfb did not start";
    return false;
  }
  pollfd p{fds[0], POLLIN, 0};
  char buf[32] = {};
  // One byte stays unread so that buf keeps its terminating zero for atoi.
  const bool ready = poll(&p, 1, 10000) == 1 && read(fds[0], buf, sizeof buf - 1) > 0;
  close(fds[0]);
  if (!ready) {
    skip_reason = "Xvfb did not come up within 10 s";
    stop();
    return false;
  }
  display = ":" + std::to_string(std::atoi(buf));
  // Must come before openbox is spawned, which finds its display through the inherited
  // environment.
  setenv("DISPLAY", display.c_str(), 1);
  wm_ = spawn({"openbox", "--sm-disable"});
  if (!wm_) {
    skip_reason = "openbox did not start";
    stop();
    return false;
  }
  // The manager takes a moment to claim the screen; a window mapped before would go unframed.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  return true;
}

void XServer::stop() {
  // The window manager goes first, being a client of the server. Clearing each pid makes a second
  // call do nothing, as happens when start() fails and main stops again.
  for (pid_t* pid : {&wm_, &xvfb_}) {
    if (*pid) {
      kill(*pid, SIGTERM);
      waitpid(*pid, nullptr, 0);
      *pid = 0;
    }
  }
}

}  // namespace lingfu::testing

int main(int argc, char** argv) {
  qputenv("LINGFU_SILENT", "1");
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
  lingfu::testing::XServer& x = lingfu::testing::x_server();
  if (listing) {
    x.skip_reason = "only listing";
  } else if (x.start("1366x768")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  if (!x.skip_reason.empty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rc = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  x.stop();
  return rc;
}
