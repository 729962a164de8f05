#include <gtest/gtest.h>

#include <QApplication>

// Every test executable runs inside a QApplication on the offscreen platform, so timers,
// signals, network replies and widgets behave as in the game.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  qputenv("LINGFU_SILENT", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
