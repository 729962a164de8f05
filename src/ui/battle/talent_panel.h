#pragma once
#include <QWidget>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lingfu {

class FightInfo;

// The talent panel of the stage screen: the path level, the experience toward the next level,
// the full HP, and one row per talent (its bar, its level and its add button).
class TalentPanel : public QWidget {
  Q_OBJECT
 public:
  struct Talent {
    const char* key;   // the add_point argument
    const char* name;  // the row's caption
  };
  static constexpr std::array<Talent, 6> kTalents{{{"speed", "速度"},
                                                   {"hurt", "伤害"},
                                                   {"size", "体积"},
                                                   {"point", "防御点"},
                                                   {"replay", "循环"},
                                                   {"chuantou", "穿透"}}};
  // The bars' maximum: a long way, not an end.
  static constexpr int kBarMax = 100;

  TalentPanel(FightInfo& fight, QWidget* parent);

  // Fills every text, bar and button from the progression.
  void fill();

  QLabel* level_label() const { return level_; }
  QLabel* used_label() const { return used_; }
  QProgressBar* exp_bar() const { return exp_bar_; }
  QLabel* exp_label() const { return exp_label_; }
  QLabel* hp_label() const { return hp_; }
  QProgressBar* talent_bar(int i) const { return bars_[i]; }
  QLabel* talent_level(int i) const { return levels_[i]; }
  QPushButton* add_button(int i) const { return adds_[i]; }
  // By the add_point argument.
  QPushButton* add_button(const QString& key) const;
  QPushButton* close_button() const { return close_; }

 signals:
  // The add button of a talent was pressed: its add_point argument.
  void add_pressed(const QString& key);
  void close_pressed();

 private:
  int64_t talent_level_of(int i) const;

  FightInfo& fight_;
  QLabel* level_;
  QLabel* used_;
  QProgressBar* exp_bar_;
  QLabel* exp_label_;
  QLabel* hp_;
  std::array<QProgressBar*, 6> bars_{};
  std::array<QLabel*, 6> levels_{};
  std::array<QPushButton*, 6> adds_{};
  QPushButton* close_;
};

}  // namespace lingfu
