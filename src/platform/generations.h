#pragma once
#include <QString>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// The rolling generations of the whole game kept beside the saves, "<data>/backups/<name>": each
// a copy of the game's directories as they stood after one commit. One is taken at every start,
// before the game is loaded (`start-<ms>`); an import keeps the game it replaces the same way
// (game_swap). Taken by hard links, so a generation costs its names, not a second copy of
// bytes the game has not changed since: the store never writes into a file with a second name.
namespace lingfu::generations {

// Kept: the last kStartsKept starts, the newest start or day of each of the last kDaysKept days, the
// last kOthersKept of each other kind (an import's, a restore's old game); then the oldest go
// while everything under backups/ takes more than kMaxBytes on the disk (the newest stays).
inline constexpr int kStartsKept = 3;
inline constexpr int kDaysKept = 7;
inline constexpr int kOthersKept = 3;
inline constexpr qint64 kMaxBytes = qint64{256} << 20;

inline constexpr const char* kStartPrefix = "start";
inline constexpr const char* kDayPrefix = "day";  // taken during play when a new day begins

struct Kept {
  QString name;
  qint64 date_ms = 0;
};
// Every whole generation, newest first; the date is the one its name carries ("<kind>-<ms>",
// "-<n>" appended when that was taken), else the directory's time.
std::vector<Kept> list(const QString& data_dir);

// Links the game's current files (each save's file, the pictures, the salt) into
// backups/<kind>-<now_ms>; the generation appears whole or not at all. False when nothing could
// be taken (no game yet is not a failure: nothing is made). `gate`, when given, is the store's:
// the links are made between two commits and made again when one came in between, so the
// generation holds the files of one commit and commits do not wait for it; only after
// kFreeAttempts tries does it hold the next commits back until it is through.
struct CommitGate {
  std::atomic<uint64_t> count{0};  // commits, twice: odd while one changes names
  std::atomic<bool> hold{false};   // set while a generation makes its last tries
  // The store's side, around each commit.
  void begin() {
    while (hold.load()) std::this_thread::yield();
    count.fetch_add(1);
  }
  void end() { count.fetch_add(1); }
};
inline constexpr int kFreeAttempts = 8;
bool take(const QString& data_dir, qint64 now_ms, const char* kind = kStartPrefix, CommitGate* gate = nullptr);
// Drops what the rules above do not keep (`now_ms` places the days, on the local zone), and any
// generation left half taken.
void prune(const QString& data_dir, qint64 now_ms, qint64 max_bytes = kMaxBytes);
// What backups/ takes on the disk, each file counted once however many names it has there.
qint64 bytes_used(const QString& data_dir);

// A generation taken and the old ones pruned on a thread of its own, so the game's thread never
// waits for thousands of links (see `take` above).
class Taker {
 public:
  Taker() = default;
  ~Taker() { wait(); }
  Taker(const Taker&) = delete;
  Taker& operator=(const Taker&) = delete;
  void start(const QString& data_dir, qint64 now_ms, const char* kind, CommitGate* gate);
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace lingfu::generations
