// The monkey plays each starting state in a process of its own (a crash or a sanitizer report
// ends only that process); a failed run is replayed and shrunk to the fewest actions that still
// fail the same way, and that list is printed with the seed.
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <set>

#include <gtest/gtest.h>

#include "core/game.h"
#include "core/model/lingshi.h"
#include "monkey.h"
#include "ui/main/main_screen.h"
#include <QPushButton>

namespace lingfu::monkey {
namespace {

std::string env(const char* name) { return qEnvironmentVariable(name).toStdString(); }

// ---- The child: plays one run and stops at the first broken rule.

void append_line(int fd, const std::string& line) {
  const std::string l = line + "\n";
  // Straight to the file: what was done before a crash is on disk.
  if (fd >= 0 && ::write(fd, l.data(), l.size()) < 0) std::perror("journal");
}

std::vector<Action> read_plan(const QString& path) {
  std::vector<Action> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd())
    if (auto a = Action::parse(f.readLine().toStdString())) out.push_back(*a);
  return out;
}

// Without a sanitizer a crash would say nothing: the stack goes to the output first.
void on_crash(int sig) {
  void* frames[64];
  const int n = backtrace(frames, 64);
  const char head[] = "MONKEY-CRASH stack:\n";
  if (::write(STDOUT_FILENO, head, sizeof head - 1) < 0) {}
  backtrace_symbols_fd(frames, n, STDOUT_FILENO);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
void print_stack_on_crash() {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, on_crash);
}

TEST(Monkey, DISABLED_Child) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a run ends with the test that started it
  const std::optional<Start> start = start_from(env("LINGFU_MONKEY_START"));
  ASSERT_TRUE(start) << "LINGFU_MONKEY_START is new or rich";
  const uint64_t seed = std::stoull(env("LINGFU_MONKEY_SEED"));
  std::vector<Action> plan;
  const QString plan_file = qEnvironmentVariable("LINGFU_MONKEY_PLAN");
  const bool replay = !plan_file.isEmpty();
  if (replay) plan = read_plan(plan_file);
  std::mt19937_64 rng(seed);
  const int64_t count = replay ? static_cast<int64_t>(plan.size()) : std::stoll(env("LINGFU_MONKEY_ACTIONS"));
  const int journal = ::open(qEnvironmentVariable("LINGFU_MONKEY_JOURNAL").toLocal8Bit().constData(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  const int states = ::open(qEnvironmentVariable("LINGFU_MONKEY_STATES").toLocal8Bit().constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  const bool verbose = replay;
#ifndef __SANITIZE_ADDRESS__
  print_stack_on_crash();  // the sanitizer prints its own
#endif
  Player player(*start, seed);
  player.announce_actions(verbose);
  std::set<std::string> seen;
  for (int64_t i = 0; i < count; ++i) {
    const Action a = replay ? plan[static_cast<size_t>(i)] : Action::draw(rng, *start);
    append_line(journal, a.text());
    const std::string done = player.act(a);
    if (verbose) std::cout << "  " << i + 1 << ". " << a.text() << "  # " << done << std::endl;
    const std::string state = player.state_signature();
    if (seen.insert(state).second) append_line(states, state);
    if (std::optional<std::string> bad = player.check()) {
      const QString shot = qEnvironmentVariable("LINGFU_MONKEY_SHOT");
      if (!shot.isEmpty()) player.save_picture(shot);
      std::cout << "MONKEY-FAIL " << *bad << "\n  after action " << i + 1 << ": " << done << std::endl;
      ::close(journal);
      ::close(states);
      FAIL() << *bad;
    }
  }
  ::close(journal);
  ::close(states);
}

// ---- The parent: runs children, shrinks what fails.

struct Outcome {
  bool failed = false;
  std::string kind;     // the broken rule's name, or the crash
  std::string details;  // the child's failure line, or the sanitizer's report head
  std::vector<Action> done;
  std::vector<std::string> states;
  QString output;
};

// The name a failure is known by: an invariant's name, a sanitizer's error kind, a signal.
std::string failure_kind(const QString& out, int exit_code, QProcess::ExitStatus status, std::string* details) {
  static const QRegularExpression fail(QStringLiteral("MONKEY-FAIL ([^:\\n]*):([^\\n]*)"));
  static const QRegularExpression sanitizer(QStringLiteral("ERROR: (\\w+Sanitizer): ([\\w-]+)[^\\n]*"));
  static const QRegularExpression ub(QStringLiteral("runtime error: [^\\n]*"));
  if (auto m = sanitizer.match(out); m.hasMatch()) {
    *details = m.captured(0).toStdString();
    return "crash: " + m.captured(2).toStdString();
  }
  if (auto m = ub.match(out); m.hasMatch()) {
    *details = m.captured(0).toStdString();
    return "undefined behaviour";
  }
  if (auto m = fail.match(out); m.hasMatch()) {
    *details = m.captured(0).toStdString();
    return m.captured(1).toStdString();
  }
  if (status == QProcess::CrashExit) return "crash: signal";
  *details = out.right(2000).toStdString();
  return "exit " + std::to_string(exit_code);
}

Outcome run_child(Start start, uint64_t seed, int64_t actions, const std::vector<Action>* plan) {
  QTemporaryDir work;
  const QString journal = work.filePath(QStringLiteral("journal")), states = work.filePath(QStringLiteral("states"));
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("LINGFU_MONKEY_START"), QString::fromLatin1(start_name(start)));
  e.insert(QStringLiteral("LINGFU_MONKEY_SEED"), QString::number(seed));
  e.insert(QStringLiteral("LINGFU_MONKEY_ACTIONS"), QString::number(actions));
  e.insert(QStringLiteral("LINGFU_MONKEY_JOURNAL"), journal);
  e.insert(QStringLiteral("LINGFU_MONKEY_STATES"), states);
  if (plan) {
    QFile f(work.filePath(QStringLiteral("plan")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const Action& a : *plan) f.write((a.text() + "\n").c_str());
    f.close();
    e.insert(QStringLiteral("LINGFU_MONKEY_PLAN"), f.fileName());
  }
  QProcess child;
  child.setProcessEnvironment(e);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Monkey.DISABLED_Child"), QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_brief=1")});
  // A run that hangs is a failure too.
  const bool ended = child.waitForFinished(10 * 60 * 1000);
  Outcome o;
  o.output = QString::fromLocal8Bit(child.readAll());
  if (!ended) {
    child.kill();
    child.waitForFinished();
    o.failed = true;
    o.kind = "hang";
  } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    o.failed = true;
    o.kind = failure_kind(o.output, child.exitCode(), child.exitStatus(), &o.details);
  }
  o.done = read_plan(journal);
  QFile sf(states);
  if (sf.open(QIODevice::ReadOnly))
    for (const QByteArray& l : sf.readAll().split('\n'))
      if (!l.isEmpty()) o.states.push_back(l.toStdString());
  return o;
}

// The shortest list that fails the same way, replayed in fresh processes; `budget_ms` bounds
// the search (the best list so far is kept).
std::vector<Action> shortest_failing(Start start, uint64_t seed, const Outcome& failed, qint64 budget_ms, int* replays) {
  QElapsedTimer clock;
  clock.start();
  *replays = 0;
  const auto fails = [&](const std::vector<Action>& list) {
    if (clock.elapsed() > budget_ms) return false;
    ++*replays;
    const Outcome o = run_child(start, seed, 0, &list);
    return o.failed && o.kind == failed.kind;
  };
  return shrink(failed.done, fails);
}

// What a failure prints: the seed, the start, the rule, the actions and the replay's own words.
std::string report(Start start, uint64_t seed, const Outcome& failed, const std::vector<Action>& shortest, int replays) {
  std::ostringstream out;
  out << "The monkey broke a rule: " << failed.kind << "\n  " << failed.details << "\n"
      << "  start " << start_name(start) << ", seed " << seed << ", after " << failed.done.size() << " actions\n"
      << "  the shortest list that still fails (" << shortest.size() << " actions, " << replays << " replays):\n";
  for (const Action& a : shortest) out << "    " << a.text() << "\n";
  const Outcome again = run_child(start, seed, 0, &shortest);
  out << "  its replay:\n" << again.output.right(12000).toStdString() << "\n"
      << "  replay it: LINGFU_MONKEY_START=" << start_name(start) << " LINGFU_MONKEY_SEED=" << seed
      << " LINGFU_MONKEY_PLAN=<file of the lines above> " << QCoreApplication::applicationFilePath().toStdString()
      << " --gtest_filter=Monkey.DISABLED_Child --gtest_also_run_disabled_tests\n";
  return out.str();
}

// Seeds and starting states for the short run; together a few thousand actions.
struct Case {
  Start start;
  uint64_t seed;
  int64_t actions;
};
constexpr Case kShortRun[] = {
    {Start::NewPlayer, 1, 600}, {Start::Rich, 2, 700},    {Start::Rich, 3, 700},
    {Start::Drawing, 4, 700},   {Start::Drawing, 5, 500}, {Start::NewPlayer, 6, 300},
};

void PrintTo(const Case& c, std::ostream* os) { *os << start_name(c.start) << " seed " << c.seed << ", " << c.actions << " actions"; }

class MonkeyRun : public ::testing::TestWithParam<Case> {};

TEST_P(MonkeyRun, KeepsEveryRule) {
  const Case c = GetParam();
  const Outcome o = run_child(c.start, c.seed, c.actions, nullptr);
  if (!o.failed) {
    EXPECT_EQ(o.done.size(), static_cast<size_t>(c.actions));
    return;
  }
  int replays = 0;
  const std::vector<Action> shortest = shortest_failing(c.start, c.seed, o, 150 * 1000, &replays);
  ADD_FAILURE() << report(c.start, c.seed, o, shortest, replays);
}

INSTANTIATE_TEST_SUITE_P(ShortRun, MonkeyRun, ::testing::ValuesIn(kShortRun),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(start_name(info.param.start)) + "_seed" + std::to_string(info.param.seed);
                         });

// Delta debugging keeps exactly what the failure needs, in order.
TEST(Monkey, ShrinkKeepsOnlyWhatTheFailureNeeds) {
  std::vector<Action> list;
  for (int i = 0; i < 37; ++i) list.push_back(Action{Action::Press, i / 100.0, 0, 0});
  // Fails when action 5 comes before action 30 (both needed), as a press then another does.
  const auto fails = [](const std::vector<Action>& l) {
    bool five = false;
    for (const Action& a : l) {
      if (std::abs(a.u - 0.05) < 1e-9) five = true;
      if (five && std::abs(a.u - 0.30) < 1e-9) return true;
    }
    return false;
  };
  const std::vector<Action> shortest = shrink(list, fails);
  ASSERT_EQ(shortest.size(), 2u);
  EXPECT_DOUBLE_EQ(shortest[0].u, 0.05);
  EXPECT_DOUBLE_EQ(shortest[1].u, 0.30);
  // And an action survives its text.
  const Action a{Action::Stroke, 0.25, 0.5, 0.125};
  const std::optional<Action> back = Action::parse(a.text() + "  # a comment");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, Action::Stroke);
  EXPECT_DOUBLE_EQ(back->w, 0.125);
  EXPECT_FALSE(Action::parse("x 1 2 3"));
}

// Each rule of the monkey speaks when what it guards is broken behind the game's back.
struct Breach {
  const char* what;
  std::function<void(Player&)> make;
  const char* said;  // how the failure starts
};

TEST(Monkey, ItsRulesCatchWhatTheyGuard) {
  const Breach breaches[] = {
      {"stones from nothing", [](Player& p) { p.game().bag.lingshi_not_open["l3"] += 5; },
       "ledger: stones grew without a reward"},
      {"a stone opened without a talisman",
       [](Player& p) {
         p.game().bag.lingshi_not_open["l1"] -= 1;
         auto s = std::make_shared<Lingshi>(p.game().saves(), 1);
         s->open_lingshi();
         p.game().bag.add_open_lingshi(s);
       },
       "ledger: 1 stones opened for 0 talismans"},
      {"a restart that loses what was held",
       [](Player& p) {
         p.game().bag.lingshi_not_open["l1"] -= 1;  // never saved
         p.act(Action{Action::Restart});
       },
       "restart: unopened stones (worth) "},
      {"a negative count", [](Player& p) { p.game().bag.zhiju_l2["paper"] = -1; }, "negative count: tools l2/paper"},
      {"a document that does not open",
       [](Player& p) {
         p.game().bag.save_bag_info();
         p.game().io.flush();
         ASSERT_EQ(p.check(), std::nullopt);
         QFile f(p.game().io.file_for(QString::fromLatin1(BagInfo::kSavePath)));
         f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << f.fileName().toStdString();
         f.seek(40);
         f.write("not what was sealed");
       },
       "saves: auto_load_gs/bag_info does not open"},
      {"a button partly under a stray widget",
       [](Player& p) {
         auto* main = qobject_cast<MainScreen*>(p.stage()->findChild<MainScreen*>());
         ASSERT_NE(main, nullptr);
         QPushButton* shop = main->shop_button();
         auto* stray = new QWidget(main);
         const QRect r(shop->mapTo(main, QPoint(0, 0)), shop->size());
         stray->setGeometry(r.x() + r.width() * 3 / 4, r.y(), r.width() / 2, r.height());
         stray->show();
         stray->raise();
       },
       "covered: QPushButton \"商店\" is partly under QWidget"},
  };
  for (const Breach& b : breaches) {
    SCOPED_TRACE(b.what);
    Player player(Start::NewPlayer, 7);
    ASSERT_EQ(player.check(), std::nullopt) << "a fresh game keeps every rule";
    b.make(player);
    const std::optional<std::string> said = player.check();
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(said->rfind(b.said, 0), 0u) << *said;
  }
}

// The long run (scripts/monkey): seeds one after another, the starting states in turn, until
// LINGFU_MONKEY_SECONDS have passed; every failure is shrunk and written to
// LINGFU_MONKEY_FINDINGS, and the figures are printed as it goes.
TEST(Monkey, DISABLED_LongRun) {
  const qint64 seconds = qEnvironmentVariableIntValue("LINGFU_MONKEY_SECONDS");
  ASSERT_GT(seconds, 0);
  uint64_t seed = std::stoull(env("LINGFU_MONKEY_SEED"));
  const int64_t per_run = std::max(1, qEnvironmentVariableIntValue("LINGFU_MONKEY_RUN_ACTIONS"));
  const QString findings = qEnvironmentVariable("LINGFU_MONKEY_FINDINGS");
  QElapsedTimer clock;
  clock.start();
  int64_t actions = 0;
  int runs = 0;
  std::set<std::string> states, kinds;
  int failures = 0;
  while (clock.elapsed() < seconds * 1000) {
    constexpr Start kStarts[] = {Start::Rich, Start::NewPlayer, Start::Drawing};
    const Start start = kStarts[runs % 3];
    const Outcome o = run_child(start, seed, per_run, nullptr);
    ++runs;
    actions += static_cast<int64_t>(o.done.size());
    states.insert(o.states.begin(), o.states.end());
    if (o.failed) {
      ++failures;
      const bool new_kind = kinds.insert(o.kind).second;
      std::string text;
      if (new_kind) {
        int replays = 0;
        const std::vector<Action> shortest = shortest_failing(start, seed, o, 10 * 60 * 1000, &replays);
        text = report(start, seed, o, shortest, replays);
      } else {
        text = "again: " + o.kind + " (start " + start_name(start) + ", seed " + std::to_string(seed) + ", after " +
               std::to_string(o.done.size()) + " actions)\n";
      }
      std::cout << text << std::flush;
      if (!findings.isEmpty()) {
        QFile f(findings);
        if (f.open(QIODevice::Append)) f.write(text.c_str());
      }
    }
    std::cout << "[monkey " << clock.elapsed() / 1000 << " s] runs " << runs << ", actions " << actions
              << ", states " << states.size() << ", failures " << failures << " (" << kinds.size() << " kinds), seed "
              << seed << std::endl;
    ++seed;
  }
  std::cout << "states reached:\n";
  for (const std::string& s : states) std::cout << "  " << s << "\n";
  EXPECT_EQ(failures, 0) << "see the reports above";
}

}  // namespace
}  // namespace lingfu::monkey
