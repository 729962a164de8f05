#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>

#include "core/game.h"
#include "core/state/io_tool.h"
#include "platform/sealed_store.h"
#include "save_files.h"
#include "support/fakes.h"

namespace lingfu::testing {
namespace {

const QString kPath = QStringLiteral("gongfa/42");
const QJsonObject kOld{{"n", 0}};
const QJsonObject kCur{{"n", 1}};
const QJsonObject kFresh{{"n", 2}};

// Container layout offsets, to aim corruptions at each part of the header.
constexpr int kSaltAt = 5, kFileSaltAt = 21, kNonceAt = 37, kCipherAt = 61;

std::optional<QJsonObject> open_backup(const QString& file) {
  QTemporaryDir elsewhere;
  SealedStore other(kTestPassphrase, elsewhere.path());
  QByteArray payload;
  if (!other.open(kPath, read_bytes(file + ".bak"), &payload)) return std::nullopt;
  return QJsonDocument::fromJson(payload).object();
}

// Parameter: whether a good backup (kOld) lies beside the file.
class DamagedFile : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    t.confirm_clock();
    if (with_backup()) save_turn(kOld, kPath);
    save_turn(kCur, kPath);
    sample = read_bytes(file());
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_EQ(QFileInfo::exists(file() + ".bak"), with_backup());
  }
  bool with_backup() const { return GetParam(); }
  IoTool& io() { return t.game->io; }
  // A save and the end of its turn: on disk when this returns.
  void save_turn(const QJsonObject& doc, const QString& path) {
    io().save_event(doc, path);
    io().flush();
  }
  QString file() { return io().file_for(kPath); }

  // The bytes that were just moved aside, checking that exactly one copy appeared.
  QByteArray newest_copy(const QStringList& before) {
    QStringList added = damaged_copies(file());
    for (const QString& f : before) added.removeAll(f);
    EXPECT_EQ(added.size(), 1);
    return added.isEmpty() ? QByteArray() : read_bytes(added.front());
  }

  void expect_told(QSignalSpy& spy, qsizetype listed_before, bool recovered) {
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), kPath);
    EXPECT_EQ(spy.at(0).at(1).toBool(), recovered);
    ASSERT_EQ(io().damaged_files().size(), listed_before + 1);
    EXPECT_EQ(io().damaged_files().back(), kPath);
  }

  // Puts `bad` in place of the save file and loads it: the backup's document (or nothing) comes
  // back, the bad bytes are kept aside unchanged, the caller is told, and saving works again.
  void expect_survives(const QByteArray& bad) {
    plant(file(), bad);
    const QStringList before = damaged_copies(file());
    const qsizetype listed = io().damaged_files().size();
    QSignalSpy spy(&io(), &IoTool::save_file_damaged);

    const std::optional<QJsonObject> doc = io().load_event(kPath);
    if (with_backup())
      EXPECT_EQ(doc, kOld);
    else
      EXPECT_EQ(doc, std::nullopt);
    EXPECT_EQ(newest_copy(before), bad);
    expect_told(spy, listed, with_backup());

    save_turn(kFresh, kPath);
    EXPECT_EQ(io().load_event(kPath), kFresh);
    if (with_backup())
      EXPECT_EQ(open_backup(file()), kOld);
    else
      EXPECT_FALSE(QFileInfo::exists(file() + ".bak"));
    EXPECT_EQ(spy.count(), 1);
  }

  TestGame t;
  QByteArray sample;
};

TEST_P(DamagedFile, TruncatedAtEveryLength) {
  for (qsizetype len = 0; len < sample.size(); ++len) {  // length 0 is the empty file
    SCOPED_TRACE(len);
    expect_survives(sample.left(len));
    if (HasFailure()) return;
  }
}

TEST_P(DamagedFile, FlippedBitAtEveryByte) {
  // One bit per byte everywhere, every bit of a byte in each part of the container.
  const QList<int> every_bit = {
      0, 4, kSaltAt, kFileSaltAt, kNonceAt, kCipherAt, static_cast<int>(sample.size() - 1)};
  for (int i = 0; i < sample.size(); ++i) {
    const int bits = every_bit.contains(i) ? 0xff : 1 << (i % 8);
    for (int b = 0; b < 8; ++b) {
      if (!(bits & (1 << b))) continue;
      SCOPED_TRACE(::testing::Message() << "byte " << i << " bit " << b);
      QByteArray bad = sample;
      bad[i] = static_cast<char>(bad[i] ^ (1 << b));
      expect_survives(bad);
      if (HasFailure()) return;
    }
  }
}

TEST_P(DamagedFile, ForeignContents) {
  QTemporaryDir elsewhere;
  SealedStore other_phrase("another-pass-phrase-012345", elsewhere.path());
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"plain JSON", R"({"n":1})"},     {"another pass phrase", other_phrase.seal(kPath, R"({"n":1})")},
      {"trailing bytes", sample + "x"}, {"two containers", sample + sample},
      {"magic only", "LFSV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_survives(c.bytes);
  }
}

TEST_P(DamagedFile, SaveOverADamagedFileKeepsItAndTheBackup) {
  // Damaged on disk after it was last opened: the next save must not make it the backup.
  QByteArray bad = sample;
  bad[kCipherAt] = static_cast<char>(bad[kCipherAt] ^ 1);
  plant(file(), bad);
  QSignalSpy spy(&io(), &IoTool::save_file_damaged);
  save_turn(kFresh, kPath);
  EXPECT_EQ(newest_copy({}), bad);
  expect_told(spy, 0, false);
  if (with_backup())
    EXPECT_EQ(open_backup(file()), kOld);
  else
    EXPECT_FALSE(QFileInfo::exists(file() + ".bak"));
  EXPECT_EQ(t.reopen()->io.load_event(kPath), kFresh);
}

TEST_P(DamagedFile, DamagedBackupIsKeptToo) {
  // Both copies bad, or only a bad backup left: nothing opens, both are kept aside.
  QByteArray bad = sample;
  bad[kNonceAt] = static_cast<char>(bad[kNonceAt] ^ 1);
  plant(file() + ".bak", bad);
  if (with_backup())
    plant(file(), sample.left(10));
  else
    QFile::remove(file());
  QSignalSpy spy(&io(), &IoTool::save_file_damaged);
  EXPECT_EQ(io().load_event(kPath), std::nullopt);
  expect_told(spy, 0, false);
  const QStringList bak_copies = damaged_copies(file() + ".bak");
  ASSERT_EQ(bak_copies.size(), 1);
  EXPECT_EQ(read_bytes(bak_copies.front()), bad);
  EXPECT_EQ(damaged_copies(file()).size(), with_backup() ? 1 : 0);

  save_turn(kFresh, kPath);
  EXPECT_EQ(io().load_event(kPath), kFresh);
  EXPECT_EQ(read_bytes(bak_copies.front()), bad);
}

INSTANTIATE_TEST_SUITE_P(, DamagedFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithBackup" : "NoBackup"; });

TEST(DamagedCopies, SameFileDamagedTwiceInOneMillisecondKeepsBoth) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  const QString file = io.file_for(kPath);
  for (const QByteArray& bad : {QByteArray("first"), QByteArray("second"), QByteArray("third")}) {
    plant(file, bad);
    EXPECT_EQ(io.load_event(kPath), std::nullopt);
  }
  QList<QByteArray> kept;
  for (const QString& f : damaged_copies(file)) kept << read_bytes(f);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (QList<QByteArray>{"first", "second", "third"}));
}

TEST(SealedBytes, PassPhraseAndTextNeverReachTheDisk) {
  TestGame t;
  t.confirm_clock();
  IoTool& io = t.game->io;
  const QString marker = QStringLiteral("marker-text-灵符-0123456789");
  io.save_event(QJsonObject{{"v", marker}, {"p", kTestPassphrase}}, kPath);
  io.flush();
  io.save_event(QJsonObject{{"v", marker}}, kPath);
  io.save_event(QJsonObject{{"v", marker}}, "auto_load_gs/global");
  io.flush();
  plant(io.file_for("auto_load_gs/global"), "broken");
  io.load_event("auto_load_gs/global");
  const QStringList files = files_below(t.dir);
  ASSERT_EQ(files.size(), 4);  // the file, its backup, the damaged copy, the salt file
  for (const QString& f : files) {
    SCOPED_TRACE(f.toStdString());
    const QByteArray bytes = read_bytes(t.dir + "/" + f);
    EXPECT_FALSE(bytes.contains(kTestPassphrase));
    EXPECT_FALSE(bytes.contains(marker.toUtf8()));
  }
}

}  // namespace
}  // namespace lingfu::testing
