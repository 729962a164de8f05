#pragma once
#include <QList>
#include <array>

#include "ui/screen.h"

class QLabel;
class QPushButton;

namespace lingfu {

class RecyclerList;
class XiulianGem;

// The exchange panel of one stone level: breaking a stone of the level above into ten, and
// combining ten of the level below into one.
class ExchangePanel : public Screen {
  Q_OBJECT
 public:
  explicit ExchangePanel(const Services& services, QWidget* parent = nullptr);
  // Escape closes it, as its close button does.
  bool escape() override {
    emit close_requested();
    return true;
  }
  void show_for(int64_t level);
  // Redraws the counts and the buttons' enabled states.
  void refresh();
  int64_t level() const { return level_; }

  struct Row {
    QWidget* box = nullptr;
    XiulianGem* from_gem = nullptr;
    QLabel* from_text = nullptr;
    XiulianGem* to_gem = nullptr;
    QLabel* to_text = nullptr;
    QPushButton* button = nullptr;
  };
  const Row& break_row() const { return rows_[0]; }
  const Row& combine_row() const { return rows_[1]; }
  QLabel* title() const { return title_; }
  QPushButton* close_button() const { return close_; }

 signals:
  void exchanged();
  void close_requested();

 private:
  int64_t level_ = 0;
  QLabel* title_;
  QPushButton* close_;
  std::array<Row, 2> rows_;
};

// The shop's stone page: the stock of every level, the ad coins and the day's exchange level;
// a level button opens the exchange panel for that level.
class ShopLingshiPage : public Screen {
  Q_OBJECT
 public:
  explicit ShopLingshiPage(const Services& services, QWidget* parent = nullptr);

  void refresh_lines();
  // Expanded shows the levels that collapsed leaves out.
  void set_expanded(bool expanded);
  bool expanded() const { return expanded_; }
  void select_level(int64_t level);
  void close_panel();

  QLabel* line(int index) const { return lines_.at(index); }
  QPushButton* level_button(int64_t level) const { return level_buttons_[static_cast<size_t>(level - 1)]; }
  QWidget* level_row(int64_t level) const { return rows_[static_cast<size_t>(level - 1)]; }
  QPushButton* expand_button() const { return expand_; }
  ExchangePanel* panel() const { return panel_; }
  RecyclerList* scroll_area() const { return scroll_; }

  // Collapsed, the page shows the first levels only.
  static constexpr int kCollapsedLevels = 5;
  static inline const QString kExpandText = QStringLiteral("▼ 展开全部");
  static inline const QString kCollapseText = QStringLiteral("▲ 收起");
  static inline const QString kLevelButtonText = QStringLiteral("兑换");

 protected:
  void showEvent(QShowEvent*) override;

 private:
  RecyclerList* scroll_ = nullptr;
  QList<QLabel*> lines_;  // nine levels, then the ad coins and the day's level
  std::array<QWidget*, 9> rows_{};
  std::array<QPushButton*, 9> level_buttons_{};
  QPushButton* expand_;
  ExchangePanel* panel_;
  bool expanded_ = false;
  int64_t selected_ = 0;
};

}  // namespace lingfu
