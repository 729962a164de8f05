// The game killed at random moments while it forms talismans: after each kill every
// picture a kept record names opens as a whole PNG of the paper.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDirIterator>
#include <QJsonDocument>
#include <chrono>
#include <random>
#include <set>

#include "core/data/zhiju_data.h"
#include "core/game.h"
#include "platform/sealed_store.h"
#include "support/fakes.h"
#include "support/killed_child.h"

namespace lingfu::testing {
namespace {

constexpr int kKills = 200;
constexpr QSize kPicture{200, 360};
const QString kName = QStringLiteral("金气符");

// A picture of paper's proportions, smaller (a full sheet takes a tenth of a second to encode,
// which would make 200 kills a long test) and noisy, so that its file spans many blocks;
// different each time.
QImage picture(uint32_t seed) {
  QImage img(kPicture, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 noise(seed);
  for (int y = 0; y < img.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) row[x] = 0xff000000u | (noise() & 0xffffffu);
  }
  return img;
}

// One talisman formed and saved, in the steps of Forming::build: its record named, its picture
// written, the record kept.
void form_one(Game& g, uint32_t seed) {
  FuzhuanStore& store = g.fuzhuan_store;
  FuzhuanLine line;
  line.line_name = zhiju_data::ye_name_of(QStringLiteral("金"), 1);
  line.line_points = {{10, 100}, {200, 400}};
  MadeFuzhuan record = store.make_maked_fuzhuan(kName, 1, {line});
  store.save_picture(record.save_name, picture(seed));
  store.save_new_maked_fuzhuan(std::move(record));
  g.io.flush();
}

// A start of play over the directory, then one talisman after another for ever.
[[noreturn]] void form(TestGame& t, int done_fd) {
  std::unique_ptr<Game> g = t.reopen();
  g->global.set_last_save_time(static_cast<int64_t>(t.clock.now_unix()));
  g->global.load_game_info();
  if (::write(done_fd, "s", 1) != 1) ::_exit(1);  // loaded
  for (uint32_t seed = static_cast<uint32_t>(::getpid());; ++seed) form_one(*g, seed);
}

// The save names of the kept records of the name, read as the next start reads them.
std::vector<MadeFuzhuan> kept_records(SealedStore& store) {
  const SealedStore::ReadResult r = store.read(FuzhuanStore::kSavePath);
  if (r.status != SealedStore::Status::Ok) return {};
  const MadeFuzhuanStore all = FuzhuanStore::from_json(QJsonDocument::fromJson(r.payload).object());
  std::vector<MadeFuzhuan> out;
  const auto it = all.find(kName);
  if (it == all.end()) return out;
  for (const MadeFuzhuanPtr& p : it->second) out.push_back(*p);
  return out;
}

TEST(GameCrash, KilledWhileFormingEveryPictureARecordNamesOpensWhole) {
  TestGame t;
  Game& game = *t.game;
  t.confirm_clock();
  // Two talismans here, to know how long one takes once the store is set up.
  form_one(game, 1);
  const auto t0 = std::chrono::steady_clock::now();
  form_one(game, 2);
  const long long one_form = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - t0)
                                 .count();

  SealedStore checker(kTestPassphrase, t.dir);
  std::mt19937 rng(20261230);
  std::set<QString> checked;
  int between = 0;  // kills that left a picture without its record
  for (int kill = 0; kill < kKills; ++kill) {
    KilledChild child([&t](int tell) { form(t, tell); });
    ASSERT_TRUE(child.forked());
    // Killed at a random moment of its first two talismans.
    ASSERT_TRUE(child.next()) << "the game did not start, kill " << kill;
    ASSERT_TRUE(child.kill_within(one_form * 2, rng)) << "kill " << kill;

    // Each picture is written once under its name, before its record: a record kept once is
    // checked once; a picture whose record was lost is written again by the next game.
    const std::vector<MadeFuzhuan> kept = kept_records(checker);
    ASSERT_FALSE(kept.empty()) << "kill " << kill;
    for (const MadeFuzhuan& r : kept) {
      if (!checked.insert(r.save_name).second) continue;
      const QImage picture = game.fuzhuan_store.load_picture(r);
      ASSERT_EQ(picture.size(), kPicture)
          << r.save_name.toStdString() << ", kill " << kill;
    }
    // Nor does any other picture stand torn under its name: one ahead of its record is whole too.
    const QString next = game.fuzhuan_store.picture_path_for(kName + QString::number(kept.size()));
    if (QFileInfo::exists(next)) {
      ++between;
      ASSERT_EQ(QImage(next, "PNG").size(), kPicture) << "a torn picture, kill " << kill;
    }
  }
  QDirIterator it(t.dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) EXPECT_FALSE(it.next().contains(".damaged-"));
  std::printf("kills %d, talismans kept %zu, a picture ahead of its record %d, one talisman %lld us\n", kKills,
              checked.size(), between, one_form);
}

}  // namespace
}  // namespace lingfu::testing
