/*
 * Checks a store that seals each document into its own file below a root folder, with the previous
 * version beside it as a backup. Most tests write a document twice, so that file and backup
 * differ, then spoil something on disk and look at what the next read or commit returns, what was
 * moved aside and what the backup still opens to. Where state kept in memory could hide a fault, a
 * second store is built on the same root to stand for the next start of the game. Two tests fork,
 * because they may block or must give up root.
 */
#include "platform/sealed_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <string>

#include "support/fakes.h"
#include "support/legacy_container.h"

namespace lingfu::testing {
namespace {

using Status = SealedStore::Status;

// Empty when the file is missing or cannot be opened, so two missing files compare equal; compare
// with known content where that matters.
QByteArray bytes_of(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Removing first gives the path a new inode and keeps the write from going through a link left
// there. A failed assertion returns from this helper only, and the calling test goes on.
void put(const QString& path, const QByteArray& bytes) {
  QFile::remove(path);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Returned by value: constData() on the result is valid only until the end of the full expression,
// which is why callers use it directly inside the system call.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Every name below `root` that a damaged file was moved to.
QStringList damaged_below(const QString& root) {
  QStringList out;
  // System is needed besides Hidden, since Qt lists pipes and dangling links only with it, and a
  // damaged entry can be either.
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    if (f.contains(".damaged-")) out << f;
  }
  return out;
}

// Bytes this process has read through read(2) so far.
qint64 bytes_read_so_far() {
  // Linux only. The count covers the whole process, includes data served from the page cache, and
  // grows by the reading of this file too, so callers must allow for that. Without the entry the
  // result is -1.
  std::ifstream io("/proc/self/io");
  std::string key;
  qint64 value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// gtest builds a new fixture for each test, so each starts with an empty root and a store that has
// not read or written anything.
class Store : public ::testing::Test {
 protected:
  QString file(const QString& save_path) const { return store.file_for(save_path); }
  // Any status but Ok comes back as its number in angle brackets, so a document recovered from its
  // backup does not pass for a plain read.
  QByteArray payload_of(const QString& save_path) {
    const SealedStore::ReadResult r = store.read(save_path);
    return r.status == Status::Ok ? r.payload : QByteArray("<" + QByteArray::number(int(r.status)) + ">");
  }

  QTemporaryDir tmp;
  QTemporaryDir outside;  // another user's files, which the game must never write
  // Members are initialised in the order they are declared: root needs tmp, and store needs root.
  // Moving one of them up would use an unbuilt member.
  QString root = tmp.path() + "/data";
  SealedStore store{kTestPassphrase, root};
};

TEST_F(Store, FileUnderAnotherNameIsDamaged) {
  ASSERT_TRUE(store.write("gongfa/1", "one, old"));
  ASSERT_TRUE(store.write("gongfa/1", "one"));
  ASSERT_TRUE(store.write("gongfa/2", "two, old"));
  ASSERT_TRUE(store.write("gongfa/2", "two"));
  ASSERT_TRUE(store.write("lingshi/1", "stone"));
  // Both files are taken before either is replaced. Each is validly sealed by this very store, so
  // only a tie between the content and its save path can show the swap.
  const QByteArray one = bytes_of(file("gongfa/1")), two = bytes_of(file("gongfa/2"));
  put(file("gongfa/1"), two);
  put(file("gongfa/2"), one);
  put(file("lingshi/2"), bytes_of(file("lingshi/1")));  // a copy, with no backup to fall back on

  SealedStore::ReadResult r = store.read("gongfa/1");
  EXPECT_EQ(r.status, Status::Recovered);
  EXPECT_EQ(r.payload, "one, old");
  ASSERT_EQ(r.moved_aside.size(), 1);
  // What was moved aside is the file found under this name, that is the other document's bytes,
  // unchanged.
  EXPECT_EQ(bytes_of(r.moved_aside.front()), two);
  r = store.read("gongfa/2");
  EXPECT_EQ(r.status, Status::Recovered);
  EXPECT_EQ(r.payload, "two, old");
  // Written once, the document has no backup, so the result is Damaged where the two above were
  // Recovered.
  EXPECT_EQ(store.read("lingshi/2").status, Status::Damaged);
  EXPECT_EQ(payload_of("lingshi/1"), "stone");
}

TEST_F(Store, FirstFormatOpensAndIsResealedWhenNextWritten) {
  const QByteArray v1 = seal_v1(kTestPassphrase, "from an earlier build");
  put(file("gongfa/1"), v1);
  SealedStore::ReadResult r = store.read("gongfa/1");
  EXPECT_EQ(r.status, Status::Ok);
  EXPECT_TRUE(r.legacy);
  EXPECT_EQ(r.payload, "from an earlier build");

  ASSERT_TRUE(store.write("gongfa/1", "now"));
  const QByteArray v2 = bytes_of(file("gongfa/1"));
  // The header of the current format: four letters and the version byte 2.
  EXPECT_EQ(v2.mid(0, 5), QByteArray("LFSV\x02"));
  // A new store has to take the document from disk and cannot answer from what the writer
  // remembers.
  r = SealedStore(kTestPassphrase, root).read("gongfa/1");
  EXPECT_EQ(r.payload, "now");
  EXPECT_FALSE(r.legacy);
  EXPECT_EQ(bytes_of(file("gongfa/1") + ".bak"), v1);  // the old version, still as it was
}

TEST_F(Store, OneKeyDerivationPerStartWhateverTheHistory) {
  // Five runs of four documents give lingshi/0 to lingshi/19; run 2, for example, writes 8 to 11.
  for (int run = 0; run < 5; ++run) {
    SealedStore writer(kTestPassphrase, root);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(writer.write(QString("lingshi/%1").arg(run * 4 + i), "stone"));
    EXPECT_EQ(writer.derivations(), 1);
  }
  SealedStore reader(kTestPassphrase, root);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(reader.read(QString("lingshi/%1").arg(i)).status, Status::Ok);
  // Twenty files from five separate runs open with one derivation, so the runs must have shared
  // one salt instead of each making its own.
  EXPECT_EQ(reader.derivations(), 1);
  // The pass phrase is never stored, not even beside the salt.
  EXPECT_FALSE(bytes_of(root + "/store.salt").contains(kTestPassphrase));
}

TEST_F(Store, LostOrDamagedSaltFileIsRebuiltFromTheFiles) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.write(QString("lingshi/%1").arg(i), "stone"));
  const QByteArray salt_file = bytes_of(root + "/store.salt");
  ASSERT_EQ(salt_file.size(), 37);
  // One bit of the salt flipped (a byte set to a fixed value would match the random salt now and then).
  QByteArray flipped = salt_file;
  // XOR changes the byte whatever its value, and the length stays right, so size alone cannot give
  // the damage away.
  flipped[10] = char(flipped[10] ^ 0x01);
  // The empty entry stands for a lost file: it is removed below, not planted.
  for (const QByteArray& planted : {QByteArray(), QByteArray("garbage"), flipped}) {
    SCOPED_TRACE(planted.toStdString());
    if (planted.isEmpty())
      QFile::remove(root + "/store.salt");
    else
      put(root + "/store.salt", planted);
    SealedStore again(kTestPassphrase, root);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again.read(QString("lingshi/%1").arg(i)).status, Status::Ok);
    // Still one with the flipped salt: deriving from it first and then from the files' own salt
    // would count two.
    EXPECT_EQ(again.derivations(), 1);
    ASSERT_TRUE(again.write("lingshi/9", "new stone"));
    // The files' own salt comes back, so the next start still derives a single key.
    EXPECT_EQ(bytes_of(root + "/store.salt"), salt_file);
    SealedStore next(kTestPassphrase, root);
    for (const char* p : {"lingshi/0", "lingshi/9"}) EXPECT_EQ(next.read(p).status, Status::Ok);
    EXPECT_EQ(next.derivations(), 1);
    if (!planted.isEmpty()) {
      // value(0) gives an empty name when nothing was moved aside, so the comparison fails instead
      // of reading past the end of the list.
      EXPECT_EQ(bytes_of(damaged_below(root).value(0)), planted);
    }
    // Cleared for the next round, whose value(0) must find its own planted file and not this one.
    for (const QString& f : damaged_below(root)) QFile::remove(f);
  }
}

TEST_F(Store, PlantedLinksAreNeverWrittenThrough) {
  const QString victim = outside.path() + "/victim";
  put(victim, "the player's own file");
  // Where the temporary goes (first write, and a write over a file), where the old backup was
  // (a write recycles it), and a stale temporary of a file not written this time.
  const struct {
    const char* name;
    bool file_first;
  } cases[] = {{"gongfa/1.sav.tmp", false},
               {"gongfa/2.sav.tmp", true},
               {"gongfa/3.sav.bak", true},
               {"gongfa/4.sav.tmp", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cuts at the first dot: "gongfa/1.sav.tmp" gives the save path "gongfa/1".
    const QString save_path = QString(c.name).section('.', 0, 0);
    if (c.file_first) {
      ASSERT_TRUE(store.write(save_path, "first"));
    }
    // In the first case nothing has been written yet, so the folder that takes the link may not
    // exist.
    QDir().mkpath(root + "/gongfa");
    QFile::remove(root + "/" + c.name);
    ASSERT_EQ(::symlink(native(victim).constData(), native(root + "/" + c.name).constData()), 0);
    SealedStore fresh(kTestPassphrase, root);  // a new run: stale temporaries are swept
    // gongfa/4 is left unwritten on purpose; only the write of gongfa/5 in the same folder gives
    // the store a reason to deal with its temporary.
    if (save_path != "gongfa/4") {
      ASSERT_TRUE(fresh.write(save_path, "second"));
      EXPECT_EQ(payload_of(save_path), "second");
    }
    ASSERT_TRUE(fresh.write("gongfa/5", "another"));
    EXPECT_EQ(bytes_of(victim), "the player's own file");
    struct stat st;
    for (const char* ext : {".sav", ".sav.bak"}) {
      // lstat looks at the name itself; stat would follow a link and report the regular file
      // behind it. A name that does not exist is skipped, as with gongfa/4.
      if (::lstat(native(root + "/" + save_path + ext).constData(), &st) == 0) {
        EXPECT_TRUE(S_ISREG(st.st_mode)) << ext;
      }
    }
  }
  // exists() follows links, and the victim is there, so a link left at gongfa/4's temporary would
  // be noticed as well.
  EXPECT_FALSE(QFileInfo(root + "/gongfa/1.sav.tmp").isSymLink() ||
               QFileInfo::exists(root + "/gongfa/4.sav.tmp"));
}

TEST_F(Store, SymlinkedSaveFileIsDamagedAndNeverFollowed) {
  // The link points at a file that would even open: following it is the fault.
  SealedStore elsewhere(kTestPassphrase, outside.path());
  // Same pass phrase and same save path as the document it will stand in for, so neither of them
  // would reject it.
  ASSERT_TRUE(elsewhere.write("gongfa/1", "outside"));
  const QString victim = elsewhere.file_for("gongfa/1");
  const QByteArray before = bytes_of(victim);
  ASSERT_TRUE(store.write("gongfa/1", "backup"));
  ASSERT_TRUE(store.write("gongfa/1", "inside"));
  QFile::remove(file("gongfa/1"));
  ASSERT_EQ(::symlink(native(victim).constData(), native(file("gongfa/1")).constData()), 0);

  const SealedStore::ReadResult r = store.read("gongfa/1");
  EXPECT_EQ(r.status, Status::Recovered);
  EXPECT_EQ(r.payload, "backup");
  ASSERT_EQ(r.moved_aside.size(), 1);
  // The link itself was moved, not the file it points to.
  EXPECT_TRUE(QFileInfo(r.moved_aside.front()).isSymLink());

  // Planted again, then written over.
  QFile::remove(file("gongfa/1"));
  // The recovery above put a file back at this name, so it had to be removed before the link could
  // be planted again.
  ASSERT_EQ(::symlink(native(victim).constData(), native(file("gongfa/1")).constData()), 0);
  QStringList moved;
  ASSERT_TRUE(store.write("gongfa/1", "new", &moved));
  EXPECT_EQ(moved.size(), 1);
  EXPECT_EQ(bytes_of(victim), before);
  // The planted link must not become the backup either, as the replaced file normally would.
  EXPECT_FALSE(QFileInfo(file("gongfa/1") + ".bak").isSymLink());
  EXPECT_EQ(payload_of("gongfa/1"), "new");
}

TEST_F(Store, PipeInPlaceOfTheFileIsDamagedAtOnce) {
  ASSERT_TRUE(store.write("gongfa/1", "old"));
  ASSERT_TRUE(store.write("gongfa/1", "current"));
  QFile::remove(file("gongfa/1"));
  // Opening a pipe for reading normally blocks until someone opens it for writing, and here nobody
  // does.
  ASSERT_EQ(::mkfifo(native(file("gongfa/1")).constData(), 0600), 0);
  // In a child, so that a read that blocks fails the test instead of hanging it.
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  // The alarm's signal ends a blocked child, which then fails WIFEXITED below. The child leaves
  // through _exit, so its copy of the fixture is not destroyed and the temporary folders stay for
  // the parent.
  if (pid == 0) {
    ::alarm(5);
    SealedStore child(kTestPassphrase, root);
    const SealedStore::ReadResult r = child.read("gongfa/1");
    ::_exit(r.status == Status::Recovered && r.payload == "old" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The time includes the fork and the child's key derivation, so the limit is looser than the
  // read alone would need.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  const QStringList aside = damaged_below(root);
  ASSERT_EQ(aside.size(), 1);
  struct stat st;
  // lstat shows that the pipe itself was moved aside, not replaced by a file of that name.
  ASSERT_EQ(::lstat(native(aside.front()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Store, OversizedFileIsMovedAsideUnread) {
  ASSERT_TRUE(store.write("gongfa/1", "backup"));
  ASSERT_TRUE(store.write("gongfa/1", "current"));
  // One size far too large to read unnoticed, and one a single byte over the limit, which pins the
  // boundary.
  for (const qint64 size : {qint64{1} << 30, SealedStore::kMaxFileBytes + 1}) {
    SCOPED_TRACE(size);
    // The second round relies on the backup outliving the first recovery: that one put the file
    // back, and it is removed again here.
    QFile::remove(file("gongfa/1"));
    const int fd = ::open(native(file("gongfa/1")).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);  // sparse: no disk space
    ::close(fd);
    const qint64 read_before = bytes_read_so_far();
    const SealedStore::ReadResult r = store.read("gongfa/1");
    // One MiB leaves room for the backup, other small files and the reading of the counter itself,
    // yet is far below the planted gigabyte.
    EXPECT_LT(bytes_read_so_far() - read_before, 1 << 20);
    EXPECT_EQ(r.status, Status::Recovered);
    EXPECT_EQ(r.payload, "backup");
    ASSERT_EQ(r.moved_aside.size(), 1);
    // The full size shows that the file was renamed as it was, not truncated or copied in part.
    EXPECT_EQ(QFileInfo(r.moved_aside.front()).size(), size);
    QFile::remove(r.moved_aside.front());
  }
}

TEST_F(Store, UnreadableFileIsLeftInPlaceAndNeverReplaced) {
  ASSERT_TRUE(store.write("gongfa/1", "backup"));
  ASSERT_TRUE(store.write("gongfa/1", "newest"));
  // Taken while the file can still be read; the comparison after the child has run needs both.
  const QByteArray newest = bytes_of(file("gongfa/1")), backup = bytes_of(file("gongfa/1") + ".bak");
  // Root reads every file: the check runs in a child that gives up root, over a tree it owns
  // except for the newest file, which it may not read.
  constexpr uid_t kNobody = 65534;
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    // The walk gives the newest file away with the rest, so handing it back to root has to come
    // after the loop.
    QDirIterator it(tmp.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    ASSERT_EQ(::chown(native(tmp.path()).constData(), kNobody, kNobody), 0);
    while (it.hasNext()) ASSERT_EQ(::lchown(native(it.next()).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(native(file("gongfa/1")).constData(), 0, 0), 0);
  }
  // Mode 0 shuts out the owner too, which is what makes the file unreadable when the test does not
  // run as root.
  ASSERT_EQ(::chmod(native(file("gongfa/1")).constData(), 0), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (as_root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
    SealedStore child(kTestPassphrase, root);
    if (child.read("gongfa/1").status != Status::Unreadable) ::_exit(1);
    if (child.write("gongfa/1", "defaults over what could not be read")) ::_exit(2);
    // The unreadable document is reported as failed, while the other one in the same commit is
    // still written.
    const SealedStore::CommitResult c = child.commit({{"gongfa/1", "x"}, {"gongfa/2", "other"}});
    if (c.failed != QStringList{"gongfa/1"}) ::_exit(3);
    if (child.read("gongfa/2").payload != "other") ::_exit(4);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The exit code names the step that failed: 1 the read, 2 the write, 3 the commit, 4 the second
  // document, 10 giving up root.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child exit " << WEXITSTATUS(status);
  ::chmod(native(file("gongfa/1")).constData(), 0600);
  EXPECT_EQ(bytes_of(file("gongfa/1")), newest);
  // An ordinary write replaces the backup, so an unchanged one shows that the refused writes
  // stopped before that.
  EXPECT_EQ(bytes_of(file("gongfa/1") + ".bak"), backup);
  EXPECT_EQ(damaged_below(root), QStringList());
  EXPECT_EQ(payload_of("gongfa/1"), "newest");
}

TEST_F(Store, FoldersAndFilesAreTheOwnersOnly) {
  // With no mask, the modes on disk are exactly those the store asked for. The mask belongs to the
  // whole process, so it is put back before the first assertion that could leave the test early.
  const mode_t old_mask = ::umask(0);
  const QString deep = tmp.path() + "/a/b/data";
  SealedStore fresh(kTestPassphrase, deep);
  const bool ok = fresh.write("gongfa/1", "x") && fresh.write("gongfa/1", "y");
  // Nothing else here names lingshi, so the folder checked below has to come from this call,
  // though the document never existed.
  fresh.remove("lingshi/1");
  ::umask(old_mask);
  ASSERT_TRUE(ok);
  // The parents of the root are checked too, since the store had to create them. Qt reports the
  // owner's bits and the current user's separately, hence the pairs; any bit for group or others
  // breaks the equality.
  for (const QString& d : {tmp.path() + "/a", deep, deep + "/gongfa", deep + "/lingshi"})
    EXPECT_EQ(QFileInfo(d).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
        << d.toStdString();
  for (const QString& f : {deep + "/gongfa/1.sav", deep + "/gongfa/1.sav.bak", deep + "/store.salt"})
    EXPECT_EQ(QFileInfo(f).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << f.toStdString();
}

TEST_F(Store, BatchCommitReplacesEveryDocumentWithItsBackup) {
  auto batch = [](int n) {
    std::vector<SealedStore::Write> w;
    for (int i = 0; i < 8; ++i) w.push_back({QString("lingshi/%1").arg(i), QByteArray::number(n)});
    w.push_back({"gongfa/1", QByteArray::number(n)});
    w.push_back({"auto_load_gs/player_info", QByteArray::number(n)});
    return w;
  };
  // Four commits, 0 to 3, leave "3" in each file and "2" in each backup.
  for (int n = 0; n < 4; ++n) ASSERT_TRUE(store.commit(batch(n)).ok());
  SealedStore again(kTestPassphrase, root);
  // Only the save paths of this batch are used; its payloads are not.
  for (const auto& w : batch(0)) {
    EXPECT_EQ(again.read(w.save_path).payload, "3");
    struct stat file_st, bak_st;
    ASSERT_EQ(::stat(native(file(w.save_path)).constData(), &file_st), 0);
    ASSERT_EQ(::stat(native(file(w.save_path) + ".bak").constData(), &bak_st), 0);
    // One link and different inodes: the file and its backup share no storage, so writing into one
    // cannot change the other.
    EXPECT_EQ(file_st.st_nlink, 1u);
    EXPECT_NE(file_st.st_ino, bak_st.st_ino);
    QByteArray old;
    ASSERT_TRUE(again.open(w.save_path, bytes_of(file(w.save_path) + ".bak"), &old));
    EXPECT_EQ(old, "2");
    EXPECT_FALSE(QFileInfo::exists(file(w.save_path) + ".tmp"));
  }

  // A path written twice keeps the later document; a bad path fails alone.
  const SealedStore::CommitResult r =
      store.commit({{"gongfa/1", "first"}, {"../escape", "x"}, {"gongfa/2", "two"}, {"gongfa/1", "last"}});
  EXPECT_EQ(r.failed, QStringList{"../escape"});
  EXPECT_EQ(payload_of("gongfa/1"), "last");
  EXPECT_EQ(payload_of("gongfa/2"), "two");
  // Where the bad path would have ended up: one folder above the root.
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/escape.sav"));
}

TEST_F(Store, RestoredBackupSharingTheFileIsNeverOverwrittenInPlace) {
  ASSERT_TRUE(store.write("gongfa/1", "old"));
  ASSERT_TRUE(store.write("gongfa/1", "current"));
  QFile::remove(file("gongfa/1"));
  ASSERT_EQ(payload_of("gongfa/1"), "old");  // the backup is linked back as the file
  // File and backup are now two names for one inode. Writing the new version into the old backup,
  // as an ordinary write does, would change the current file as well.
  ASSERT_TRUE(store.write("gongfa/1", "next"));
  EXPECT_EQ(payload_of("gongfa/1"), "next");
  QByteArray bak;
  ASSERT_TRUE(store.open("gongfa/1", bytes_of(file("gongfa/1") + ".bak"), &bak));
  // The version that was restored, not "current", which was deleted before the recovery.
  EXPECT_EQ(bak, "old");
}

TEST_F(Store, FileChangedSinceThisRunWroteItIsCheckedBeforeItBecomesTheBackup) {
  // The store trusts a file it wrote only while it is untouched: written over in place (the
  // same inode) or replaced, it is read again, found damaged and kept aside.
  for (const bool in_place : {true, false}) {
    SCOPED_TRACE(in_place ? "written over" : "replaced");
    const QString path = in_place ? "gongfa/1" : "gongfa/2";
    ASSERT_TRUE(store.write(path, "one"));
    ASSERT_TRUE(store.write(path, "two"));
    // As long as the real file, so the size cannot give the change away.
    const QByteArray garbage(bytes_of(file(path)).size(), 'g');
    if (in_place) {
      QFile f(file(path));
      // ReadWrite keeps the content and the inode, and the garbage then covers every byte; put()
      // in the other branch makes a new file instead.
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_EQ(f.write(garbage), garbage.size());
    } else {
      put(file(path), garbage);
    }
    const SealedStore::CommitResult r = store.commit({{path, "three"}});
    EXPECT_EQ(r.damaged, QStringList{path});
    ASSERT_EQ(r.moved_aside.size(), 1);
    EXPECT_EQ(bytes_of(r.moved_aside[0]), garbage);
    EXPECT_EQ(payload_of(path), "three");
    QByteArray bak;
    EXPECT_TRUE(store.open(path, bytes_of(file(path) + ".bak"), &bak));
    // The backup is still the first version: "two" was lost under the garbage, and the garbage
    // must not take the place of the last version that opens.
    EXPECT_EQ(bak, "one");
    for (const QString& f : damaged_below(root)) QFile::remove(f);
  }
}

TEST_F(Store, TornBackupIsWrittenOverAndNeverRead) {
  // What a crash while the new version goes into the old backup leaves.
  ASSERT_TRUE(store.write("gongfa/1", "one"));
  ASSERT_TRUE(store.write("gongfa/1", "two"));
  QFile f(file("gongfa/1") + ".bak");
  // ReadWrite does not truncate, so only the first four bytes change and the rest of the old
  // backup stays behind them, like a write cut short.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.write("torn");
  f.close();
  SealedStore next_run(kTestPassphrase, root);
  EXPECT_EQ(next_run.read("gongfa/1").payload, "two");
  ASSERT_TRUE(next_run.write("gongfa/1", "three"));
  EXPECT_EQ(payload_of("gongfa/1"), "three");
  QByteArray bak;
  EXPECT_TRUE(store.open("gongfa/1", bytes_of(file("gongfa/1") + ".bak"), &bak));
  // The intact current file became the backup, and the torn one was used up without being reported
  // as damage.
  EXPECT_EQ(bak, "two");
  EXPECT_TRUE(damaged_below(root).isEmpty());
}

}  // namespace
}  // namespace lingfu::testing

namespace lingfu::testing {
namespace {

// Files read ahead together give what reading them one by one gives, in every state a file can
// be in; what was read ahead is never read again, and a write after it wins.
TEST(StorePrefetch, GivesWhatSingleReadsGiveAndNeverAStaleDocument) {
  QTemporaryDir tmp;
  const QStringList paths = {"lingshi/1", "lingshi/2", "lingshi/3", "lingshi/4", "lingshi/5",
                             "lingshi/6", "gongfa/1",  "bad/../x"};
  // Builds the same state below any root. Two copies are needed because reading changes the disk:
  // a damaged file is moved aside, so a second read of the same tree would meet something else.
  const auto make = [&](const QString& root) {
    SealedStore s(kTestPassphrase, root);
    EXPECT_TRUE(s.write("lingshi/1", "one"));
    EXPECT_TRUE(s.write("lingshi/2", "two, old"));
    EXPECT_TRUE(s.write("lingshi/2", "two"));
    put(s.file_for("lingshi/2"), "scratched");  // damaged, its backup opens
    EXPECT_TRUE(s.write("lingshi/3", "three"));
    put(s.file_for("lingshi/3"), bytes_of(s.file_for("lingshi/1")));  // another's file, no backup
    // lingshi/4: none
    put(s.file_for("lingshi/5"), seal_v1(kTestPassphrase, "five, first format"));
    // The link points at a document that opens, so following it would not fail for want of a
    // target.
    EXPECT_EQ(::symlink(native(s.file_for("lingshi/1")).constData(), native(s.file_for("lingshi/6")).constData()), 0);
    EXPECT_TRUE(s.write("gongfa/1", "technique"));
  };
  const QString plain_root = tmp.path() + "/plain", ahead_root = tmp.path() + "/ahead";
  make(plain_root);
  make(ahead_root);

  SealedStore plain(kTestPassphrase, plain_root), ahead(kTestPassphrase, ahead_root);
  ahead.prefetch(paths);
  const qint64 first = bytes_read_so_far();
  const qint64 before = bytes_read_so_far();  // reading the count reads too
  EXPECT_EQ(ahead.read("lingshi/1").payload, "one");
  // From first to before is the cost of one counter reading, and the second interval holds one as
  // well. If a reading costs 100 bytes, the counts may go 5000, 5100, 5200; more than that means
  // the document was read from disk again.
  EXPECT_LE(bytes_read_so_far() - before, before - first) << "read again";
  for (const QString& p : paths) {
    const SealedStore::ReadResult a = plain.read(p), b = ahead.read(p);
    if (p == "lingshi/1") continue;  // taken above
    EXPECT_EQ(a.status, b.status) << p.toStdString();
    EXPECT_EQ(a.payload, b.payload) << p.toStdString();
    EXPECT_EQ(a.legacy, b.legacy) << p.toStdString();
    EXPECT_EQ(a.moved_aside.size(), b.moved_aside.size()) << p.toStdString();
  }
  // Reading ahead must move aside as many files as single reads do, neither missing one nor moving
  // one twice.
  EXPECT_EQ(damaged_below(plain_root).size(), damaged_below(ahead_root).size());

  ahead.prefetch({"gongfa/1"});
  // The copy read ahead still holds "technique"; the write has to displace it.
  ASSERT_TRUE(ahead.write("gongfa/1", "technique, later"));
  EXPECT_EQ(ahead.read("gongfa/1").payload, "technique, later");
  ahead.prefetch({"gongfa/1"});
  ahead.remove("gongfa/1");
  // Neither the copy read ahead nor the backup left by the earlier write may bring the document
  // back, so Missing is expected, not Ok or Recovered.
  EXPECT_EQ(ahead.read("gongfa/1").status, Status::Missing);
}

}  // namespace
}  // namespace lingfu::testing
