#pragma once
// The crash tests' shape: a child forked to work for ever, telling the parent of each step it
// finished by one byte down a pipe, killed at a random moment and reaped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

namespace lingfu::testing {

class KilledChild {
 public:
  // `work` runs in the child with the descriptor it tells on; it must never return.
  explicit KilledChild(const std::function<void(int tell_fd)>& work) {
    if (::pipe(fds_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds_[0]);
      work(fds_[1]);
      ::_exit(4);
    }
    ::close(fds_[1]);
  }
  KilledChild(const KilledChild&) = delete;
  KilledChild& operator=(const KilledChild&) = delete;
  // A test that stopped early leaves no child working behind it.
  ~KilledChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fds_[0] >= 0) ::close(fds_[0]);
  }

  bool forked() const { return pid_ > 0; }
  // Waits for the child's next step; false when it ended first.
  bool next() {
    char c = 0;
    return ::read(fds_[0], &c, 1) == 1;
  }
  // Microseconds until the child's next step; -1 when it ended first.
  long long time_next() {
    const auto t0 = std::chrono::steady_clock::now();
    if (!next()) return -1;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  // Whether a child may finish its work (exit 0) before the kill comes.
  enum class Finish { Never, Allowed };
  // Kills the child after a pause drawn from [0, max_us] and reaps it; fails when the child
  // had already stopped by itself (or, where finishing is allowed, failed).
  ::testing::AssertionResult kill_within(long long max_us, std::mt19937& rng, Finish finish = Finish::Never) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long long>(0, max_us)(rng)));
    ::kill(pid_, SIGKILL);
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, 0);
    reaped_ = true;
    if (reaped != pid_) return ::testing::AssertionFailure() << "the child was not reaped";
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!WIFSIGNALED(status) && !(finish == Finish::Allowed && finished))
      return ::testing::AssertionFailure() << "the child stopped by itself: " << status;
    return ::testing::AssertionSuccess();
  }
  // Steps the child told of that were not read yet (once it is dead: all it finished).
  int64_t unread() {
    int64_t n = 0;
    while (next()) ++n;
    return n;
  }

 private:
  int fds_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool reaped_ = false;
};

}  // namespace lingfu::testing
