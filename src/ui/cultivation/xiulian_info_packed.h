#pragma once
#include "core/clock/game_clock.h"
#include "core/model/gongfa.h"
#include "ui/screen.h"

class QLabel;
class QProgressBar;

namespace lingfu {

class GongfaCard;
class ElementGem;

// A realm card of the path of cultivation: one placed technique, its figures and how its
// cultivation stands. The current technique's card redraws itself on a timer of its own, so it
// follows the cultivation tick while the path is open.
class xiulian_info_packed : public Screen {
  Q_OBJECT
 public:
  static constexpr int kRedrawMs = 1000;

  explicit xiulian_info_packed(const Services& services, QWidget* parent = nullptr);

  void set_xiulian_info(const GongfaPtr& gongfa);
  void set_xiulian_info_in_node();

  const GongfaPtr& gongfa() const { return gongfa_; }
  ClockTimer& timer() { return timer_; }
  QLabel* realm_label() const { return realm_label_; }
  ElementGem* swatch() const { return swatch_; }
  QLabel* attr_label() const { return attr_label_; }
  QProgressBar* progress_bar() const { return progress_bar_; }
  QLabel* tupo_suode_label() const { return tupo_suode_; }
  QLabel* base_label() const { return base_; }
  QLabel* tupo_rate_label() const { return tupo_rate_; }
  QLabel* xiulian_rate_label() const { return xiulian_rate_; }
  QLabel* huifu_rate_label() const { return huifu_rate_; }
  QLabel* slot_label() const { return slot_; }
  QLabel* status_label() const { return status_; }
  QProgressBar* status_bar() const { return status_bar_; }
  QLabel* fight_label() const { return fight_; }
  GongfaCard* gongfa_card() const { return card_; }

 private:
  GongfaPtr gongfa_;
  ClockTimer timer_{game_clock(), std::chrono::milliseconds(kRedrawMs), [this] { set_xiulian_info_in_node(); }};
  QLabel* realm_label_;
  ElementGem* swatch_;
  QLabel* attr_label_;
  QProgressBar* progress_bar_;
  QLabel* tupo_suode_;
  QLabel* base_;
  QLabel* tupo_rate_;
  QLabel* xiulian_rate_;
  QLabel* huifu_rate_;
  QLabel* slot_;
  QLabel* status_;
  QProgressBar* status_bar_;
  QLabel* fight_;
  GongfaCard* card_;
};

}  // namespace lingfu
