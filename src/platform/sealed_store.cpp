#include "platform/sealed_store.h"

#include "platform/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace lingfu {

using durable::Fd;
using durable::Got;
using durable::make_path;
using durable::read_capped;
using durable::write_all_at;

// Container layouts:
//   v1: "LFSV" | 1 | salt 16 | nonce 24 | ciphertext + tag 16
//       associated data: the header. Key: Argon2id(pass phrase, salt).
//   v2: "LFSV" | 2 | master salt 16 | file salt 16 | nonce 24 | ciphertext + tag 16
//       associated data: the header, then the save path (UTF-8). Key: BLAKE2b keyed with
//       Argon2id(pass phrase, master salt), over the file salt.
// v1 files still open; every write makes a v2 file.
namespace {
constexpr char kMagic[4] = {'L', 'F', 'S', 'V'};
constexpr unsigned char kV1 = 1, kV2 = 2;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;                        // 16
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;  // 24
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;       // 16
constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;     // 32
constexpr size_t kSaltAt = sizeof(kMagic) + 1;
constexpr size_t kV1NonceAt = kSaltAt + kSaltBytes;
constexpr size_t kV1HeaderBytes = kV1NonceAt + kNonceBytes;
constexpr size_t kFileSaltAt = kSaltAt + kSaltBytes;
constexpr size_t kV2NonceAt = kFileSaltAt + kSaltBytes;
constexpr size_t kV2HeaderBytes = kV2NonceAt + kNonceBytes;
// Argon2id with a modest cost: derivation happens once per master salt per run.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 8u << 20;

// "<root>/store.salt": "LFSK" | 1 | salt 16 | BLAKE2b-128 of what comes before.
constexpr char kSaltFile[] = "store.salt";
constexpr char kSaltMagic[4] = {'L', 'F', 'S', 'K'};
constexpr size_t kSaltSumAt = sizeof(kSaltMagic) + 1 + kSaltBytes;
constexpr size_t kSaltFileBytes = kSaltSumAt + 16;

const unsigned char* bytes_of(const QByteArray& b) {
  return reinterpret_cast<const unsigned char*>(b.constData());
}

// Seals a payload for a save path with the directory's master key (reads nothing else, so
// several threads may seal at once).
QByteArray seal_v2(const unsigned char* master_key, const QByteArray& master_salt, const QString& save_path,
                   const QByteArray& payload) {
  QByteArray out;
  out.resize(static_cast<qsizetype>(kV2HeaderBytes + static_cast<size_t>(payload.size()) + kTagBytes));
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic, sizeof kMagic);
  p[sizeof kMagic] = kV2;
  std::memcpy(p + kSaltAt, master_salt.constData(), kSaltBytes);
  randombytes_buf(p + kFileSaltAt, kSaltBytes + kNonceBytes);  // the file salt, then the nonce
  unsigned char subkey[kKeyBytes];
  crypto_generichash(subkey, sizeof subkey, p + kFileSaltAt, kSaltBytes, master_key, kKeyBytes);
  QByteArray ad(reinterpret_cast<const char*>(p), kV2HeaderBytes);
  ad.append(save_path.toUtf8());
  unsigned long long clen = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      p + kV2HeaderBytes, &clen, bytes_of(payload), static_cast<unsigned long long>(payload.size()),
      bytes_of(ad), static_cast<unsigned long long>(ad.size()), nullptr, p + kV2NonceAt, subkey);
  sodium_memzero(subkey, sizeof subkey);
  return out;
}

// Opens the sealed part behind the first `header` bytes of `container` and wipes `subkey`,
// whether or not the tag checks; `payload` is written only when it does.
bool open_sealed(const QByteArray& container, size_t header, const QByteArray& ad, const unsigned char* nonce,
                 unsigned char* subkey, QByteArray* payload) {
  const size_t clen = static_cast<size_t>(container.size()) - header;
  QByteArray plain;
  plain.resize(static_cast<qsizetype>(clen - kTagBytes));
  unsigned long long mlen = 0;
  const bool ok =
      crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &mlen, nullptr, bytes_of(container) + header, clen,
          bytes_of(ad), static_cast<unsigned long long>(ad.size()), nonce, subkey) == 0;
  sodium_memzero(subkey, kKeyBytes);
  if (!ok) return false;
  *payload = std::move(plain);
  return true;
}

// Opens a v2 container of `save_path` sealed under this master key (reads nothing else, so
// several threads may open at once).
bool open_v2(const unsigned char* master_key, const QString& save_path, const QByteArray& container,
             QByteArray* payload) {
  if (static_cast<size_t>(container.size()) < kV2HeaderBytes + kTagBytes) return false;
  const auto* p = bytes_of(container);
  unsigned char subkey[kKeyBytes];
  crypto_generichash(subkey, sizeof subkey, p + kFileSaltAt, kSaltBytes, master_key, kKeyBytes);
  QByteArray ad = container.left(static_cast<qsizetype>(kV2HeaderBytes));
  ad.append(save_path.toUtf8());
  return open_sealed(container, kV2HeaderBytes, ad, p + kV2NonceAt, subkey, payload);
}

// Drops what lies past `size`. A file already that long is left alone: a truncation to the same
// size still makes the file system look for blocks to free.
bool cut_to(int fd, off_t size) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  return st.st_size == size || ::ftruncate(fd, size) == 0;
}

// Splits "dir/name" (or "name") into its directory and file name, native encoded.
void split(const QString& save_path, QByteArray* dir, QByteArray* name) {
  const qsizetype slash = save_path.indexOf(QLatin1Char('/'));
  *dir = slash < 0 ? QByteArray() : QFile::encodeName(save_path.left(slash));
  *name = QFile::encodeName(slash < 0 ? save_path : save_path.mid(slash + 1)) + ".sav";
}

}  // namespace

// Flushes many files at once: one thread per flush in flight, so that the file system joins
// them into one journal commit and one cache flush of the device. A job may write its file
// first, so that the writing of one file overlaps the flushes of the others. The threads are
// kept from one commit to the next (starting a thread costs more than a flush's share of the
// barrier). A process forked from one that had the threads has none of them: it leaves their
// state alone and starts its own.
class SealedStore::FlushPool {
 public:
  enum class Op { DataSync, Sync };
  struct Job {
    std::function<int()> task;  // returns 0, or the errno of what failed
    int error = 0;
  };
  static Job flush(int fd, Op op) {
    return {[fd, op] {
      const int r = op == Op::DataSync ? ::fdatasync(fd) : ::fsync(fd);
      return r == 0 ? 0 : (errno != 0 ? errno : EIO);
    }};
  }

  FlushPool() : state_(new State) {}
  ~FlushPool() {
    if (::getpid() != pid_) return;  // forked: the threads and their state are the parent's
    {
      std::lock_guard lock(state_->mutex);
      state_->stop = true;
    }
    state_->wake.notify_all();
    for (std::thread& t : state_->threads) t.join();
    delete state_;
  }
  FlushPool(const FlushPool&) = delete;
  FlushPool& operator=(const FlushPool&) = delete;

  // Runs every job, some on the calling thread; returns when all are done.
  void run(std::vector<Job>& jobs) {
    if (jobs.empty()) return;
    if (::getpid() != pid_) {
      pid_ = ::getpid();
      state_ = new State;  // the old one is the parent's (its threads do not exist here)
    }
    State& st = *state_;
    const size_t helpers = std::min(jobs.size() - 1, kMaxThreads);
    while (st.threads.size() < helpers) {
      try {
        st.threads.emplace_back([&st] { work(st); });
      } catch (const std::system_error&) {
        break;  // fewer threads: the calling thread does the rest
      }
    }
    {
      std::lock_guard lock(st.mutex);
      st.jobs = &jobs;
      st.next = 0;
      st.left = jobs.size();
      ++st.round;
    }
    st.wake.notify_all();
    take_jobs(st);
    std::unique_lock lock(st.mutex);
    // Every helper that took this round's list has let go of it too.
    st.done.wait(lock, [&st] { return st.left == 0 && st.busy == 0; });
    st.jobs = nullptr;
  }

 private:
  static constexpr size_t kMaxThreads = 15;

  struct State {
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, done;
    bool stop = false;
    uint64_t round = 0;
    std::vector<Job>* jobs = nullptr;
    size_t next = 0;  // the next job to take
    size_t left = 0;  // jobs not finished
    int busy = 0;     // threads holding the list
  };

  static void take_jobs(State& st) {
    std::unique_lock lock(st.mutex);
    if (!st.jobs) return;
    ++st.busy;
    while (st.next < st.jobs->size()) {
      Job& j = (*st.jobs)[st.next++];
      lock.unlock();
      const int error = j.task();
      lock.lock();
      j.error = error;
      --st.left;
    }
    --st.busy;
    if (st.left == 0 && st.busy == 0) st.done.notify_all();
  }

  static void work(State& st) {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(st.mutex);
        st.wake.wait(lock, [&] { return st.stop || st.round != seen; });
        if (st.stop) return;
        seen = st.round;
      }
      take_jobs(st);
    }
  }

  pid_t pid_ = ::getpid();
  State* state_;
};

// Flushes the directories of a commit after it has returned. Its renames are in the kernel by
// then (a killed process keeps them); the flush makes them survive a power cut too, about a
// flush of the device later. Its own threads, so that the next commit's barrier never waits
// behind it; a forked process leaves the parent's flush alone, as the pool does.
class SealedStore::DirFlusher {
 public:
  DirFlusher() : state_(new State) {}
  ~DirFlusher() {
    if (::getpid() != pid_) return;
    wait();
    {
      std::lock_guard lock(state_->mutex);
      state_->stop = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
    delete state_;
  }
  DirFlusher(const DirFlusher&) = delete;
  DirFlusher& operator=(const DirFlusher&) = delete;

  // Takes the directories and returns at once; false (and nothing taken) when no thread could
  // be started: the caller flushes them itself.
  bool start(std::vector<Fd>& dirs) {
    adopt();
    State& st = *state_;
    if (!st.thread.joinable()) {
      try {
        st.thread = std::thread([&st] { work(st); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    {
      std::lock_guard lock(st.mutex);
      st.dirs = std::move(dirs);
      st.busy = true;
    }
    st.wake.notify_all();
    return true;
  }

  void wait() {
    adopt();
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return !state_->busy; });
  }

  static void flush(FlushPool& pool, std::vector<Fd>& dirs) {
    std::vector<FlushPool::Job> jobs;
    for (const Fd& fd : dirs)
      if (fd) jobs.push_back(FlushPool::flush(fd.fd, FlushPool::Op::Sync));
    pool.run(jobs);
    dirs.clear();
  }

 private:
  struct State {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake, done;
    bool stop = false;
    bool busy = false;
    std::vector<Fd> dirs;
    FlushPool pool;  // several directories flush together, as the files do
  };

  void adopt() {
    if (::getpid() == pid_) return;
    pid_ = ::getpid();
    state_ = new State;  // the old one is the parent's (its thread does not exist here)
  }

  static void work(State& st) {
    std::unique_lock lock(st.mutex);
    for (;;) {
      st.wake.wait(lock, [&st] { return st.stop || st.busy; });
      if (!st.busy) return;
      std::vector<Fd> dirs = std::move(st.dirs);
      lock.unlock();
      flush(st.pool, dirs);
      lock.lock();
      st.busy = false;
      st.done.notify_all();
    }
  }

  pid_t pid_ = ::getpid();
  State* state_;
};

struct SealedStore::Key {
  unsigned char bytes[kKeyBytes];
  ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

SealedStore::SealedStore(std::string passphrase, QString root)
    : passphrase_(std::move(passphrase)), root_(std::move(root)), native_root_(QFile::encodeName(root_)) {
  if (sodium_init() < 0) std::abort();
  if (native_root_.isEmpty()) native_root_ = ".";
}

SealedStore::~SealedStore() {
  dir_flusher_.reset();  // the last commit's directories are flushed before the store ends
  sodium_memzero(passphrase_.data(), passphrase_.size());
}

void SealedStore::wait_durable() {
  if (dir_flusher_) dir_flusher_->wait();
}

SealedStore::FileId SealedStore::file_id(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
          st.st_ctim.tv_nsec};
}

bool SealedStore::still_the_same(int dir_fd, const QByteArray& name, const FileId& seen) {
  struct stat st;
  if (::fstatat(dir_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && file_id(st) == seen;
}

SealedStore::FlushPool& SealedStore::pool() {
  if (!flush_pool_) flush_pool_ = std::make_unique<FlushPool>();
  return *flush_pool_;
}

bool SealedStore::is_valid_save_path(const QString& save_path) {
  const QStringList parts = save_path.split(QLatin1Char('/'));
  if (parts.size() > 2) return false;
  for (const QString& p : parts)
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || p.contains(QChar(0)) ||
        QFile::encodeName(p).size() > 200)
      return false;
  return true;
}

QString SealedStore::file_for(const QString& save_path) const {
  return root_ + QLatin1Char('/') + save_path + QStringLiteral(".sav");
}

QString SealedStore::path_of(const QByteArray& dir, const QByteArray& name) const {
  return root_ + QLatin1Char('/') + (dir.isEmpty() ? QString() : QFile::decodeName(dir) + QLatin1Char('/')) +
         QFile::decodeName(name);
}

const SealedStore::Key& SealedStore::key_for_salt(const QByteArray& salt) {
  auto it = keys_.find(salt);
  if (it != keys_.end()) return *it->second;
  auto key = std::make_unique<Key>();
  if (crypto_pwhash(key->bytes, sizeof key->bytes, passphrase_.data(), passphrase_.size(), bytes_of(salt),
                    kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    std::abort();  // out of memory
  }
  return *keys_.emplace(salt, std::move(key)).first->second;
}

int SealedStore::open_root(bool create) {
  int fd = ::open(native_root_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && create && make_path(native_root_))
    fd = ::open(native_root_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd;
}

int SealedStore::open_dir(int root_fd, const QByteArray& dir, bool create) {
  if (dir.isEmpty()) return ::dup(root_fd);
  int fd = ::openat(root_fd, dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && create) {
    if (::mkdirat(root_fd, dir.constData(), 0700) == 0) ::fsync(root_fd);
    fd = ::openat(root_fd, dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  return fd;
}

void SealedStore::load_master_salt() {
  if (salt_state_ != Salt::Unknown) return;
  Fd root(open_root(false));
  if (!root) {
    salt_state_ = errno == ENOENT ? Salt::Absent : Salt::Unusable;
    return;
  }
  QByteArray bytes;
  switch (read_capped(root.fd, kSaltFile, kSaltFileBytes, &bytes)) {
    case Got::Missing:
    case Got::Damaged:
      salt_state_ = Salt::Absent;
      return;
    case Got::Unreadable:
      salt_state_ = Salt::Unusable;
      return;
    case Got::Ok:
      break;
  }
  unsigned char sum[16] = {};
  if (bytes.size() == static_cast<qsizetype>(kSaltFileBytes))
    crypto_generichash(sum, sizeof sum, bytes_of(bytes), kSaltSumAt, nullptr, 0);
  if (bytes.size() != static_cast<qsizetype>(kSaltFileBytes) ||
      std::memcmp(bytes.constData(), kSaltMagic, sizeof kSaltMagic) != 0 || bytes[sizeof kSaltMagic] != 1 ||
      sodium_memcmp(sum, bytes.constData() + kSaltSumAt, sizeof sum) != 0) {
    salt_state_ = Salt::Absent;  // damaged: replaced (and kept aside) at the next write
    return;
  }
  master_salt_ = bytes.mid(sizeof kSaltMagic + 1, kSaltBytes);
  salt_state_ = Salt::Loaded;
}

const QByteArray& SealedStore::master_salt_for_writing() {
  load_master_salt();
  if (salt_state_ == Salt::Loaded) return master_salt_;
  // No salt file yet, or it was lost: keep a salt already met in a file that opened (so those
  // files need no second derivation), else a new one.
  if (master_salt_.isEmpty()) {
    master_salt_.resize(kSaltBytes);
    randombytes_buf(master_salt_.data(), kSaltBytes);
  }
  if (salt_state_ == Salt::Unusable) return master_salt_;  // never replace what could not be read
  salt_state_ = Salt::Loaded;                              // tried once per run either way
  Fd root(open_root(true));
  if (!root) return master_salt_;
  QByteArray bytes;
  if (read_capped(root.fd, kSaltFile, kSaltFileBytes, &bytes) != Got::Missing) {
    if (move_aside(root.fd, {}, kSaltFile).isEmpty()) return master_salt_;
  }
  QByteArray file(kSaltMagic, sizeof kSaltMagic);
  file.append(char{1});
  file.append(master_salt_);
  unsigned char sum[16];
  crypto_generichash(sum, sizeof sum, bytes_of(file), static_cast<unsigned long long>(file.size()), nullptr,
                     0);
  file.append(reinterpret_cast<const char*>(sum), sizeof sum);
  const char* tmp = "store.salt.tmp";
  ::unlinkat(root.fd, tmp, 0);
  Fd fd(::openat(root.fd, tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return master_salt_;
  const bool ok = write_all_at(fd.fd, file) && ::fdatasync(fd.fd) == 0;
  // A link never replaces a salt file another run just made.
  if (ok) ::linkat(root.fd, tmp, root.fd, kSaltFile, 0);
  ::unlinkat(root.fd, tmp, 0);
  ::fsync(root.fd);
  return master_salt_;
}

QByteArray SealedStore::seal(const QString& save_path, const QByteArray& payload) {
  const QByteArray master = master_salt_for_writing();
  return seal_v2(key_for_salt(master).bytes, master, save_path, payload);
}

bool SealedStore::open(const QString& save_path, const QByteArray& container, QByteArray* payload,
                       bool* legacy) {
  if (static_cast<size_t>(container.size()) < kV1HeaderBytes + kTagBytes) return false;
  const auto* p = bytes_of(container);
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0) return false;
  const unsigned char version = p[sizeof kMagic];
  const QByteArray salt(container.constData() + kSaltAt, kSaltBytes);
  QByteArray ad;
  const unsigned char* nonce = nullptr;
  size_t header = 0;
  unsigned char subkey[kKeyBytes];
  if (version == kV1) {
    header = kV1HeaderBytes;
    nonce = p + kV1NonceAt;
    std::memcpy(subkey, key_for_salt(salt).bytes, kKeyBytes);
    ad = container.left(static_cast<qsizetype>(header));
  } else if (version == kV2 && static_cast<size_t>(container.size()) >= kV2HeaderBytes + kTagBytes) {
    if (!open_v2(key_for_salt(salt).bytes, save_path, container, payload)) return false;
    if (salt_state_ != Salt::Loaded && master_salt_.isEmpty()) {
      // The salt file is lost or unreadable: this salt is the directory's, by a file that opened.
      master_salt_ = salt;
    }
    if (legacy) *legacy = false;
    return true;
  } else {
    return false;
  }
  if (!open_sealed(container, header, ad, nonce, subkey, payload)) return false;
  if (legacy) *legacy = true;
  return true;
}

SealedStore::Fetch SealedStore::open_file(int dir_fd, const QByteArray& name, const QString& save_path,
                                          QByteArray* payload, bool* legacy, FileId* id) {
  QByteArray bytes;
  struct stat st;
  switch (read_capped(dir_fd, name.constData(), kMaxFileBytes, &bytes, &st)) {
    case Got::Missing:
      return Fetch::Missing;
    case Got::Damaged:
      return Fetch::Damaged;
    case Got::Unreadable:
      return Fetch::Unreadable;
    case Got::Ok:
      break;
  }
  load_master_salt();
  if (!open(save_path, bytes, payload, legacy)) return Fetch::Damaged;
  if (id) *id = file_id(st);
  return Fetch::Ok;
}

QString SealedStore::move_aside(int dir_fd, const QByteArray& dir, const QByteArray& name) {
  const QByteArray to = durable::move_aside(dir_fd, name);
  return to.isEmpty() ? QString() : path_of(dir, to);
}

void SealedStore::sweep_temporaries(int dir_fd, const QByteArray& dir) {
  if (std::find(swept_.begin(), swept_.end(), dir) != swept_.end()) return;
  swept_.push_back(dir);
  // What a write cut short leaves; never read, so it is only removed (a link itself, never
  // what it points to).
  DIR* d = ::fdopendir(::dup(dir_fd));
  if (!d) return;
  std::vector<QByteArray> stale;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray n(e->d_name);
    if (n.endsWith(".sav.tmp")) stale.push_back(n);
  }
  ::closedir(d);
  for (const QByteArray& n : stale) ::unlinkat(dir_fd, n.constData(), 0);
}

SealedStore::CommitResult SealedStore::commit(const std::vector<Write>& writes) {
  CommitResult result;
  for (const Write& w : writes) prefetched_.erase(w.save_path);  // read ahead, now out of date
  struct Doc {
    const Write* write;
    QByteArray dir, name, tmp, bak;
    int dir_fd = -1;
    Fd fd;
    Fetch now = Fetch::Missing;
    bool in_place = false;   // the new version went into the old backup, which trades names with the file
    bool bak_taken = false;  // the old backup was renamed to the temporary and became its storage
    bool failed = false;
  };
  std::vector<Doc> docs;
  docs.reserve(writes.size());
  for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
    if (std::any_of(docs.begin(), docs.end(),
                    [&](const Doc& d) { return d.write->save_path == it->save_path; }))
      continue;  // an earlier write of a path that is written again later in the list
    if (!is_valid_save_path(it->save_path)) {
      result.failed.append(it->save_path);
      continue;
    }
    Doc d;
    d.write = &*it;
    split(it->save_path, &d.dir, &d.name);
    d.tmp = d.name + ".tmp";
    d.bak = d.name + ".bak";
    docs.push_back(std::move(d));
  }
  std::reverse(docs.begin(), docs.end());
  if (docs.empty()) return result;
  // The last commit is on disk whole before this one renames anything: after a power cut the
  // documents are at most one commit apart.
  wait_durable();
  auto fail = [&](Doc& d) {
    if (d.fd) d.fd = Fd();
    if (d.dir_fd >= 0 && !d.tmp.isEmpty()) ::unlinkat(d.dir_fd, (d.in_place ? d.bak : d.tmp).constData(), 0);
    known_.erase(d.write->save_path);
    d.failed = true;
    result.failed.append(d.write->save_path);
  };

  Fd root(open_root(true));
  if (!root) {
    for (Doc& d : docs) result.failed.append(d.write->save_path);
    return result;
  }
  std::vector<std::pair<QByteArray, Fd>> dirs;
  for (Doc& d : docs) {
    auto it = std::find_if(dirs.begin(), dirs.end(), [&](const auto& e) { return e.first == d.dir; });
    if (it == dirs.end()) {
      Fd fd(open_dir(root.fd, d.dir, true));
      if (fd) sweep_temporaries(fd.fd, d.dir);
      dirs.emplace_back(d.dir, std::move(fd));
      it = dirs.end() - 1;
    }
    d.dir_fd = it->second.fd;
  }
  master_salt_for_writing();

  // Only a file that opens may become the backup: a damaged one would push out the last good
  // copy and itself be lost at the next write. One that cannot be read is not replaced at all.
  // A file this run wrote or opened, untouched since, is not read again.
  for (Doc& d : docs) {
    if (d.dir_fd < 0) {
      d.tmp.clear();
      fail(d);
      continue;
    }
    const auto seen = known_.find(d.write->save_path);
    if (seen != known_.end() && still_the_same(d.dir_fd, d.name, seen->second)) {
      d.now = Fetch::Ok;
      continue;
    }
    QByteArray current;
    d.now = open_file(d.dir_fd, d.name, d.write->save_path, &current, nullptr);
    if (d.now == Fetch::Unreadable) {
      d.tmp.clear();  // nothing of ours to remove
      fail(d);
    }
  }

  // Every new version is written beside its file, into the storage of the backup it is about to
  // drop: overwriting blocks already allocated costs the file system far less than a new file
  // and the freeing of an old one. Where the backup can trade names with the file in one step,
  // the new version goes into the backup itself (a crash meanwhile leaves the file whole and the
  // backup torn, which is read only if the file does not open); otherwise the backup is renamed
  // to the temporary first. Only a plain file of ours with no other name is taken.
  // Each document is written and flushed on a thread of its own, so that the writing of one
  // overlaps the flushes of the others; that is the one durable barrier: every new version is
  // on disk before any takes its name.
  const bool each_flushes = barrier_ == Barrier::FileFlush;
  const unsigned char* key = key_for_salt(master_salt_).bytes;
  auto write_new = [&](Doc& d) -> int {
    auto plain_file_of_ours = [](const Fd& fd) {
      struct stat st;
      return fd && ::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
             st.st_uid == ::geteuid();
    };
    constexpr int kOpenOld = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (d.now == Fetch::Ok && !no_exchange_) {
      d.fd = Fd(::openat(d.dir_fd, d.bak.constData(), kOpenOld));
      if (plain_file_of_ours(d.fd))
        d.in_place = true;
      else
        d.fd = Fd();
    }
    if (!d.in_place && d.now == Fetch::Ok &&
        ::renameat(d.dir_fd, d.bak.constData(), d.dir_fd, d.tmp.constData()) == 0) {
      d.bak_taken = true;
      d.fd = Fd(::openat(d.dir_fd, d.tmp.constData(), kOpenOld));
      if (!plain_file_of_ours(d.fd)) {
        d.fd = Fd();
        ::unlinkat(d.dir_fd, d.tmp.constData(), 0);
      }
    }
    if (!d.fd) {
      constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
      d.fd = Fd(::openat(d.dir_fd, d.tmp.constData(), kCreate, 0600));
      if (!d.fd && errno == EEXIST && ::unlinkat(d.dir_fd, d.tmp.constData(), 0) == 0)
        d.fd = Fd(::openat(d.dir_fd, d.tmp.constData(), kCreate, 0600));
      if (!d.fd) return errno != 0 ? errno : EIO;
    }
    const QByteArray sealed = seal_v2(key, master_salt_, d.write->save_path, d.write->payload);
    if (!write_all_at(d.fd.fd, sealed) || !cut_to(d.fd.fd, sealed.size()) ||
        (each_flushes && ::fdatasync(d.fd.fd) != 0))
      return errno != 0 ? errno : EIO;
    return 0;
  };
  std::vector<FlushPool::Job> jobs;
  std::vector<Doc*> job_doc;
  for (Doc& d : docs) {
    if (d.failed) continue;
    jobs.push_back({[&write_new, &d] { return write_new(d); }});
    job_doc.push_back(&d);
  }
  pool().run(jobs);
  bool synced = each_flushes;
  if (!synced && ::syncfs(root.fd) == 0) synced = true;
  for (size_t j = 0; j < jobs.size(); ++j) {
    Doc& d = *job_doc[j];
    int error = jobs[j].error;
    if (error == 0 && !synced && ::fdatasync(d.fd.fd) != 0) error = errno;
    const bool closed = ::close(d.fd.fd) == 0;
    d.fd.fd = -1;
    if (error != 0 || !closed) fail(d);
  }

  // The new version takes the file's name, and the current file becomes the backup: in one
  // exchange of names when the new version is in the backup, else by a hard link before the
  // rename. Either way there is never a moment without a good copy under the file's name.
  for (Doc& d : docs) {
    if (d.failed) continue;
    if (d.in_place &&
        ::renameat2(d.dir_fd, d.bak.constData(), d.dir_fd, d.name.constData(), RENAME_EXCHANGE) != 0) {
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        fail(d);
        continue;
      }
      // The file system cannot exchange names: the new version becomes the temporary.
      no_exchange_ = true;
      if (::renameat(d.dir_fd, d.bak.constData(), d.dir_fd, d.tmp.constData()) != 0) {
        fail(d);
        continue;
      }
      d.in_place = false;
      d.bak_taken = true;
    }
    if (!d.in_place) {
      if (d.now == Fetch::Ok) {
        if ((!d.bak_taken && ::unlinkat(d.dir_fd, d.bak.constData(), 0) != 0 && errno != ENOENT) ||
            ::linkat(d.dir_fd, d.name.constData(), d.dir_fd, d.bak.constData(), 0) != 0) {
          fail(d);
          continue;
        }
      } else if (d.now == Fetch::Damaged) {
        const QString aside = move_aside(d.dir_fd, d.dir, d.name);
        if (aside.isEmpty()) {  // never replace damaged bytes that could not be kept
          fail(d);
          continue;
        }
        result.damaged.append(d.write->save_path);
        result.moved_aside.append(aside);
      }
      if (::renameat(d.dir_fd, d.tmp.constData(), d.dir_fd, d.name.constData()) != 0) {
        fail(d);
        continue;
      }
    }
    struct stat st;
    if (::fstatat(d.dir_fd, d.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      known_[d.write->save_path] = file_id(st);
    else
      known_.erase(d.write->save_path);
  }

  // The directories together, as the files were, on the store's own thread: the commit returns
  // with its renames done, and is safe from a power cut once this flush ends.
  std::vector<Fd> dir_fds;
  for (auto& [dir, fd] : dirs)
    if (fd) dir_fds.push_back(std::move(fd));
  if (!dir_flusher_) dir_flusher_ = std::make_unique<DirFlusher>();
  if (!dir_flusher_->start(dir_fds)) DirFlusher::flush(pool(), dir_fds);
  return result;
}

bool SealedStore::write(const QString& save_path, const QByteArray& payload, QStringList* moved_aside) {
  const CommitResult r = commit({Write{save_path, payload}});
  if (moved_aside) moved_aside->append(r.moved_aside);
  return r.ok();
}

SealedStore::ReadResult SealedStore::read(const QString& save_path) {
  ReadResult result;
  if (!is_valid_save_path(save_path)) return result;
  if (const auto it = prefetched_.find(save_path); it != prefetched_.end()) {
    known_[save_path] = it->second.id;
    result.status = Status::Ok;
    result.payload = std::move(it->second.payload);
    prefetched_.erase(it);
    return result;
  }
  QByteArray dir, name;
  split(save_path, &dir, &name);
  const QByteArray bak = name + ".bak";
  Fd root(open_root(false));
  Fd dfd(root ? open_dir(root.fd, dir, false) : -1);
  if (!dfd) {
    result.status = errno == ENOENT ? Status::Missing : Status::Unreadable;
    return result;
  }
  FileId id;
  const Fetch got = open_file(dfd.fd, name, save_path, &result.payload, &result.legacy, &id);
  if (got == Fetch::Ok) {
    known_[save_path] = id;
    result.status = Status::Ok;
    return result;
  }
  known_.erase(save_path);
  if (got == Fetch::Unreadable) {  // not damage: nothing is moved, nothing rolled back
    result.status = Status::Unreadable;
    return result;
  }
  bool file_in_place = false;
  bool restored = false;
  if (got == Fetch::Damaged) {
    // Damaged: keep it for inspection under a new name, never overwrite it.
    const QString aside = move_aside(dfd.fd, dir, name);
    if (aside.isEmpty())
      file_in_place = true;
    else
      result.moved_aside.append(aside);
  }

  const Fetch from_bak = open_file(dfd.fd, bak, save_path, &result.payload, &result.legacy);
  if (from_bak == Fetch::Ok) {
    // The backup becomes the file again (a link, so both stay whole), so that the next write
    // keeps a good backup. A backup without its file is what a recovery cut short leaves.
    if (!file_in_place && ::linkat(dfd.fd, bak.constData(), dfd.fd, name.constData(), 0) == 0)
      restored = true;
    result.status = got == Fetch::Missing ? Status::Ok : Status::Recovered;
  } else {
    result.payload.clear();
    result.legacy = false;
    if (from_bak == Fetch::Damaged) {
      // A damaged backup would be dropped by the next write; keep it too.
      const QString aside = move_aside(dfd.fd, dir, bak);
      if (!aside.isEmpty()) result.moved_aside.append(aside);
    }
    if (from_bak == Fetch::Unreadable)
      result.status = Status::Unreadable;
    else if (got == Fetch::Missing && from_bak == Fetch::Missing)
      result.status = Status::Missing;
    else
      result.status = Status::Damaged;
  }
  if (restored || !result.moved_aside.isEmpty()) ::fsync(dfd.fd);
  return result;
}

void SealedStore::prefetch(const QStringList& save_paths) {
  prefetched_.clear();
  load_master_salt();
  // Without the directory's salt a file that opens may give it (see `open`): one by one then.
  if (salt_state_ != Salt::Loaded || save_paths.isEmpty()) return;
  const unsigned char* master_key = key_for_salt(master_salt_).bytes;
  Fd root(open_root(false));
  if (!root) return;
  struct Item {
    const QString* save_path = nullptr;
    QByteArray name;
    int dir_fd = -1;
    bool ok = false;
    QByteArray payload;
    struct stat st {};
  };
  std::vector<std::pair<QByteArray, Fd>> dirs;  // one handle for each directory
  std::vector<Item> items;
  items.reserve(static_cast<size_t>(save_paths.size()));
  for (const QString& path : save_paths) {
    if (!is_valid_save_path(path)) continue;
    QByteArray dir, name;
    split(path, &dir, &name);
    auto d = std::find_if(dirs.begin(), dirs.end(), [&dir](const auto& e) { return e.first == dir; });
    if (d == dirs.end()) d = dirs.insert(dirs.end(), {dir, Fd(open_dir(root.fd, dir, false))});
    if (!d->second) continue;
    Item& it = items.emplace_back();
    it.save_path = &path;
    it.name = std::move(name);
    it.dir_fd = d->second.fd;
  }
  // A few dozen files a job: the threads share the list without queuing for each file.
  constexpr size_t kPerJob = 64;
  const QByteArray& master = master_salt_;
  std::vector<FlushPool::Job> jobs;
  for (size_t lo = 0; lo < items.size(); lo += kPerJob) {
    const size_t hi = std::min(items.size(), lo + kPerJob);
    jobs.push_back({[&items, lo, hi, master_key, &master] {
      for (size_t i = lo; i < hi; ++i) {
        Item& it = items[i];
        QByteArray bytes;
        if (read_capped(it.dir_fd, it.name.constData(), kMaxFileBytes, &bytes, &it.st) != Got::Ok) continue;
        // Only the current format under the directory's own key; the rest opens one by one.
        if (static_cast<size_t>(bytes.size()) < kV2HeaderBytes || std::memcmp(bytes.constData(), kMagic, 4) != 0 ||
            bytes[4] != static_cast<char>(kV2) ||
            std::memcmp(bytes.constData() + kSaltAt, master.constData(), kSaltBytes) != 0)
          continue;
        it.ok = open_v2(master_key, *it.save_path, bytes, &it.payload);
      }
      return 0;
    }});
  }
  pool().run(jobs);
  for (Item& it : items)
    if (it.ok) prefetched_[*it.save_path] = {std::move(it.payload), file_id(it.st)};
}

void SealedStore::remove(const QString& save_path) {
  if (!is_valid_save_path(save_path)) return;
  prefetched_.erase(save_path);
  QByteArray dir, name;
  split(save_path, &dir, &name);
  Fd root(open_root(true));
  Fd dfd(root ? open_dir(root.fd, dir, true) : -1);
  if (!dfd) return;
  // What stops naming the object (the last commit) is on disk before the object goes.
  wait_durable();
  known_.erase(save_path);
  // The backup goes first: a backup left without its file would bring the object back.
  ::unlinkat(dfd.fd, (name + ".bak").constData(), 0);
  ::unlinkat(dfd.fd, name.constData(), 0);
  ::fsync(dfd.fd);
}

}  // namespace lingfu
