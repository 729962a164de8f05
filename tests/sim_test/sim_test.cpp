/*
 * Runs the simulator in-process and as a separate program. The first tests go through play() or
 * run() and compare the samples in Result, hour against hour, run against run. The command-line
 * tests call the parser and the directory check directly, without simulating anything. The last
 * test starts the built executable through run_sim(), so exit codes, output streams and chart
 * files are checked as a user meets them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "charts.h"
#include "command_line.h"
#include "simulator.h"

namespace lingfu::sim {
namespace {

// Sets strategy, length and seed; everything else in Options keeps its default.
Result play(Strategy s, int days, uint64_t seed) {
  Options o;
  o.strategy = s;
  o.days = days;
  o.seed = seed;
  return run(o);
}

// Three days of each strategy, hour by hour: the stones add up, realms and the path only rise,
// nothing goes below zero, and each strategy gets where its presses lead.
TEST(SimRun, EveryStrategyKeepsTheBooksAndOnlyRises) {
  for (Strategy s : {Strategy::Idle, Strategy::Shop, Strategy::Craft, Strategy::Fight}) {
    SCOPED_TRACE(strategy_name(s).toStdString());
    const Result r = play(s, 3, 11);
    // Both lists include the starting state: 3 days give 4 daily samples and 3 * 24 + 1 = 73
    // hourly ones. These are assertions because the code below indexes hours and takes
    // days.back().
    ASSERT_EQ(r.days.size(), 4u);
    ASSERT_EQ(r.hours.size(), 3u * 24 + 1);
    EXPECT_GE(r.simulated_seconds, 3 * 86400);
    for (std::size_t i = 1; i < r.hours.size(); ++i) {
      SCOPED_TRACE(i);
      const Sample& a = r.hours[i - 1];
      const Sample& b = r.hours[i];
      // Sealed stones leave only by purchase or unsealing; an exchange keeps their worth.
      EXPECT_EQ(sealed_value(a) - b.spent - b.unsealed_value, sealed_value(b));
      // Every stone unsealed joins the opened ones.
      EXPECT_EQ(b.newly_opened, b.unsealed);
      EXPECT_GE(b.realm, a.realm);
      EXPECT_GE(b.path_level, a.path_level);
      EXPECT_GE(b.stage, a.stage);
      EXPECT_GE(b.energy_max, a.energy_max) << "absorbed energy is never lost";
      for (int64_t n : b.sealed) EXPECT_GE(n, 0);
      EXPECT_GE(b.energy, 0);
      EXPECT_GE(b.opened, 0);
      EXPECT_GE(b.spent, 0);
      EXPECT_GE(b.made, 0);
    }
    const Sample& end = r.days.back();
    EXPECT_GE(end.realm, 1) << "every strategy chooses a first technique";
    if (s == Strategy::Idle) {
      EXPECT_EQ(end.realm, 1);
      EXPECT_EQ(end.techniques, 1);
    } else {
      EXPECT_GE(end.realm, 2) << "the shop's level follows the realm";
    }
    // Unsealed stones and fought stages are counted per sample, not as running totals, so the days
    // have to be added up.
    int64_t unsealed = 0, fought = 0;
    for (const Sample& d : r.days) {
      unsealed += d.unsealed;
      fought += d.stages_won + d.stages_lost;
    }
    // Checks both directions: Craft and Fight must unseal something, while Idle and Shop must
    // unseal nothing.
    EXPECT_EQ(unsealed > 0, s == Strategy::Craft || s == Strategy::Fight);
    // A lost stage counts like a won one, so three days of Fight give 3 whatever the outcomes.
    EXPECT_EQ(fought, s == Strategy::Fight ? 3 : 0) << "one stage a day";
    if (s == Strategy::Craft) EXPECT_GT(end.made, 0) << "a talisman drawn, formed and batch-made";
  }
}

TEST(SimRun, TheSameSeedGivesTheSameTable) {
  const Result a = play(Strategy::Fight, 3, 5);
  const Result b = play(Strategy::Fight, 3, 5);
  EXPECT_EQ(a.hours, b.hours);
  EXPECT_EQ(format_table(a), format_table(b));
}

// A scratch directory given by --dir holds the sealed saves afterwards; a second run over it
// goes on from them.
TEST(SimRun, AGivenDirectoryKeepsTheSealedSaves) {
  // Must outlive both runs, since QTemporaryDir deletes the directory when it is destroyed.
  QTemporaryDir dir;
  Options o;
  o.strategy = Strategy::Shop;
  o.days = 1;
  o.dir = dir.path();
  const Result first = run(o);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("auto_load_gs/player_info.sav")));
  // The same Options are reused, so the second run's first sample, taken before it plays, must
  // match the state the first run ended in.
  const Result second = run(o);
  EXPECT_EQ(second.days.front().realm, first.days.back().realm);
  EXPECT_EQ(second.days.front().sealed, first.days.back().sealed);
}

TEST(SimCommandLine, ReadsItsArgumentsAndRefusesBadOnes) {
  const CommandLine good = parse_command_line(
      {"--days", "30", "--strategy", "fight", "--seed", "9", "--dir", "/tmp/x", "--charts", "/tmp/c"});
  EXPECT_TRUE(good.error.isEmpty()) << good.error.toStdString();
  EXPECT_EQ(good.options.days, 30);
  EXPECT_EQ(good.options.strategy, Strategy::Fight);
  EXPECT_EQ(good.options.seed, 9u);
  EXPECT_EQ(good.options.dir, QStringLiteral("/tmp/x"));
  EXPECT_EQ(good.charts_dir, QStringLiteral("/tmp/c"));

  // 0 and 3651 fall outside the accepted day range, "two" is no number, a lone --days lacks its
  // value, and --fast is an unknown option.
  const std::vector<QStringList> bad{
      {"--days", "0"},      {"--days", "3651"}, {"--days", "two"}, {"--days"},
      {"--strategy", "win"}, {"--seed", "-1"},   {"--dir", ""},     {"--fast"},
  };
  for (const QStringList& args : bad) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_FALSE(parse_command_line(args).error.isEmpty());
  }
}

TEST(SimCommandLine, RefusesThePlayersOwnDataDirectory) {
  QTemporaryDir root;
  const QString player = root.filePath("lingfu/lingfu");
  ASSERT_TRUE(QDir().mkpath(player));
  // The same directory is offered under three spellings: plain, with a trailing slash and through
  // a symbolic link. Comparing the path strings alone would miss the last two.
  ASSERT_TRUE(QFile::link(player, root.filePath("link")));
  EXPECT_FALSE(refuse_player_dir(player, player).isEmpty());
  EXPECT_FALSE(refuse_player_dir(player + "/", player).isEmpty());
  EXPECT_FALSE(refuse_player_dir(root.filePath("link"), player).isEmpty());
  EXPECT_TRUE(refuse_player_dir(root.filePath("scratch"), player).isEmpty());
  // The parent of the player's directory is allowed, so a check by path prefix must not reach
  // upwards.
  EXPECT_TRUE(refuse_player_dir(root.filePath("lingfu"), player).isEmpty());
}

// Runs the program to its end, waiting up to a minute, and replaces both output strings. A crash
// gives -1, which matches none of the expected exit codes.
int run_sim(const QStringList& args, QString* out, QString* err) {
  QProcess p;
  p.start(QStringLiteral(LINGFU_SIM_PATH), args);
  p.waitForFinished(60000);
  *out = QString::fromUtf8(p.readAllStandardOutput());
  *err = QString::fromUtf8(p.readAllStandardError());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(SimProgram, HelpInBothLanguagesBadArgumentsExitTwoChartsArePictures) {
  QString out, err;
  EXPECT_EQ(run_sim({"--help"}, &out, &err), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("用法"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("usage")));

  EXPECT_EQ(run_sim({"--strategy", "win"}, &out, &err), 2);
  EXPECT_TRUE(err.contains(QStringLiteral("未知策略"))) << err.toStdString();
  EXPECT_TRUE(out.isEmpty());

  QTemporaryDir charts;
  EXPECT_EQ(run_sim({"--days", "1", "--strategy", "shop", "--charts", charts.path()}, &out, &err), 0) << err.toStdString();
  // Either realm name passes, so the test does not fix how far one day of shopping leads.
  EXPECT_TRUE(out.contains(QStringLiteral("练气")) || out.contains(QStringLiteral("筑基"))) << out.toStdString();
  for (const char* name : {"realm.png", "energy.png", "stones.png", "goods.png"}) {
    SCOPED_TRACE(name);
    // QImage is null when the file is missing or cannot be decoded, so this covers both.
    const QImage img(charts.filePath(name));
    EXPECT_FALSE(img.isNull());
  }
}

}  // namespace
}  // namespace lingfu::sim
