#include <gtest/gtest.h>

#include <QApplication>

#ifdef LINGFU_SCREEN_TESTS
#include "ui/stage.h"
#endif

// Every test executable runs inside a QApplication on the offscreen platform, so timers,
// signals, network replies and widgets behave as in the game.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("LINGFU_SILENT", "1");
#ifdef LINGFU_SCREEN_TESTS
  // A window's frames come only when a test hands them in, so its pictures never depend on how
  // long it stood in the event loop.
  lingfu::Stage::hand_frames_in(true);
#endif
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
