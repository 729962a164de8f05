/*
 * Scans the arguments in order and lets the first help or version flag decide, so `-v -h` prints
 * only the version; any other argument is passed over without a message.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>

#ifndef LINGFU_VERSION
// Used when the build defines no version; `--version` then prints "lingfu 0".
#define LINGFU_VERSION "0"
#endif

namespace lingfu {

std::optional<int> answer_command_line(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::printf(
          "用法：lingfu [选项]\n"
          "灵符：修炼功法、画符制符的修仙挂机游戏。\n"
          "\n"
          "  -h, --help     显示本说明后退出\n"
          "  -v, --version  显示版本后退出\n"
          "\n"
          "进度只在时间服务确认时钟后保存；lingfu-start 会一并启动时间服务 lingfu-timed。\n");
      return 0;
    }
    if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-v") == 0) {
      std::printf("lingfu %s\n", LINGFU_VERSION);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace lingfu
