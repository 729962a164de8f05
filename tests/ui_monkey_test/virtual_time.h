#pragma once
// Time for the monkey: nothing on the main thread moves by the wall clock. Every QTimer with an
// interval and every animation waits until `advance` hands it game milliseconds, so a run is
// the same run each time it is replayed from its seed.
#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>
#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Qt's hook table (exported by QtCore; what debuggers use to learn of every new object).
extern quintptr qtHookData[];

namespace lingfu::monkey {

class VirtualTime : public QObject {
 public:
  // Once per process, before any game object exists.
  static VirtualTime& install() {
    static VirtualTime* hub = [] {
      auto* h = new VirtualTime;
      h->main_ = std::this_thread::get_id();
      previous_add_ = reinterpret_cast<Hook>(qtHookData[kAddQObject]);
      previous_remove_ = reinterpret_cast<Hook>(qtHookData[kRemoveQObject]);
      qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&on_add);
      qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&on_remove);
      QCoreApplication::instance()->installEventFilter(h);
      return h;
    }();
    self_ = hub;
    return *hub;
  }

  int64_t now_ms() const { return now_ms_; }

  // Moves game time on by `ms`: each due timer fires in order (after `before_fire` set the
  // clock to its moment), animations follow in frame-sized steps. A timer that would fire more
  // than `kMaxFiresPerAdvance` times in one advance waits for the next one: long jumps stay
  // cheap while every second of the game still comes.
  void advance(int64_t ms, const std::function<void(int64_t now_ms)>& before_fire,
               const std::function<void()>& after_fire) {
    const int64_t target = now_ms_ + ms;
    std::unordered_map<QTimer*, int> fired;
    for (int guard = 0; guard < 200000; ++guard) {
      sync();
      // The earliest due timer; of two due together, the older one (as Qt orders them).
      QTimer* next = nullptr;
      int64_t at = target;
      uint64_t next_seq = 0;
      for (auto& [o, due] : dues_) {
        auto* t = static_cast<QTimer*>(o);
        if (fired[t] >= kMaxFiresPerAdvance || due.at > at) continue;
        if (!next || due.at < at || due.seq < next_seq) {
          next = t;
          at = due.at;
          next_seq = due.seq;
        }
      }
      const bool animating = !running_animations().empty();
      if (animating && at > now_ms_ + kAnimationStepMs) {
        next = nullptr;
        at = now_ms_ + kAnimationStepMs;
      }
      step_animations(at - now_ms_);
      now_ms_ = at;
      if (!next) {
        if (now_ms_ >= target) break;
        continue;
      }
      QPointer<QTimer> t(next);
      before_fire(now_ms_);
      fire(next);
      ++fired[next];
      if (t && t->isActive()) {
        auto it = dues_.find(next);
        if (it != dues_.end() && it->second.id == t->timerId()) it->second.at = now_ms_ + std::max(1, t->interval());
      }
      after_fire();
    }
    sync();
  }

  // Animations alone move on (timers wait).
  void advance_animations(int64_t ms) {
    for (int64_t left = ms; left > 0; left -= kAnimationStepMs) step_animations(std::min(left, kAnimationStepMs));
  }

  // Animations done at once (what a player sees once they have ended).
  void finish_animations() {
    for (int round = 0; round < 8; ++round) {
      const auto anims = running_animations();
      if (anims.empty()) return;
      for (const QPointer<QAbstractAnimation>& a : anims)
        if (a && a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
          a->setCurrentTime(a->totalDuration());
    }
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Timer || delivering_) return false;
    if (auto* t = qobject_cast<QTimer*>(o)) return t->interval() > 0;
    // The animations' own drivers: they move only when `advance` moves them.
    return o->inherits("QUnifiedTimer") || o->inherits("QAnimationDriver");
  }

 private:
  using Hook = void (*)(QObject*);
  static constexpr int kAddQObject = 3;
  static constexpr int kRemoveQObject = 4;
  static constexpr int kMaxFiresPerAdvance = 300;
  static constexpr int64_t kAnimationStepMs = 16;

  struct Due {
    int id = -1;
    int64_t at = 0;
    uint64_t seq = 0;
  };

  static void on_add(QObject* o) {
    if (self_ && std::this_thread::get_id() == self_->main_) {
      std::lock_guard lock(self_->mutex_);
      self_->fresh_.emplace(o, self_->next_seq_++);
    }
    if (previous_add_) previous_add_(o);
  }
  static void on_remove(QObject* o) {
    if (self_ && std::this_thread::get_id() == self_->main_) {
      std::lock_guard lock(self_->mutex_);
      self_->fresh_.erase(o);
      self_->timers_.erase(o);
      self_->animations_.erase(o);
      self_->dues_.erase(o);
    }
    if (previous_remove_) previous_remove_(o);
  }

  // New objects sorted out once; active timers given their next moment.
  void sync() {
    {
      std::lock_guard lock(mutex_);
      for (auto [o, seq] : fresh_) {
        if (qobject_cast<QTimer*>(o)) timers_.emplace(o, seq);
        else if (qobject_cast<QAbstractAnimation*>(o)) animations_.emplace(o, seq);
      }
      fresh_.clear();
    }
    for (auto [o, seq] : timers_) {
      auto* t = static_cast<QTimer*>(o);
      if (!t->isActive() || t->interval() <= 0) {
        dues_.erase(t);
        continue;
      }
      auto it = dues_.find(t);
      if (it == dues_.end() || it->second.id != t->timerId())
        dues_[o] = Due{t->timerId(), now_ms_ + t->interval(), seq};
    }
  }

  std::vector<QPointer<QAbstractAnimation>> running_animations() {
    sync();
    std::vector<std::pair<uint64_t, QAbstractAnimation*>> running;
    for (auto [o, seq] : animations_) {
      auto* a = static_cast<QAbstractAnimation*>(o);
      if (!a->group() && a->state() == QAbstractAnimation::Running) running.emplace_back(seq, a);
    }
    std::sort(running.begin(), running.end());
    std::vector<QPointer<QAbstractAnimation>> out;
    for (auto& r : running) out.emplace_back(r.second);
    return out;
  }

  void step_animations(int64_t ms) {
    if (ms <= 0) return;
    for (const QPointer<QAbstractAnimation>& a : running_animations()) {
      if (!a || a->state() != QAbstractAnimation::Running) continue;
      const int total = a->totalDuration();
      const int64_t to = a->currentTime() + ms;
      a->setCurrentTime(static_cast<int>(total >= 0 ? std::min<int64_t>(to, total) : to));
    }
  }

  void fire(QTimer* t) {
    delivering_ = true;
    QTimerEvent ev(t->timerId());
    QCoreApplication::sendEvent(t, &ev);
    delivering_ = false;
  }

  static inline VirtualTime* self_ = nullptr;
  static inline Hook previous_add_ = nullptr;
  static inline Hook previous_remove_ = nullptr;
  std::thread::id main_;
  std::mutex mutex_;
  // Each object with the order it was made in, so ties break the same way every run.
  std::unordered_map<QObject*, uint64_t> fresh_;
  std::unordered_map<QObject*, uint64_t> timers_;
  std::unordered_map<QObject*, uint64_t> animations_;
  uint64_t next_seq_ = 0;
  std::unordered_map<QObject*, Due> dues_;  // active timers, by their QObject
  int64_t now_ms_ = 0;
  bool delivering_ = false;
};

}  // namespace lingfu::monkey
