#pragma once
#include <QString>
#include <array>
#include <memory>

#include "core/data/made_jielingfu.h"
#include "ui/screen.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace lingfu {

class RecyclerList;
class XiulianGem;
class XiulianLingshiCard;

// The unsealing window of one stone level: the talisman and how many are at hand, the slider of
// how many to spend, what can be unsealed at most, and the unseal button.
class JielingWindow : public Screen {
  Q_OBJECT
 public:
  JielingWindow(const Services& services, MadeJielingfu* made, QWidget* parent = nullptr);
  // Escape closes it, as its close button does.
  bool escape() override {
    emit close_requested();
    return true;
  }
  void set_made_jielingfu(MadeJielingfu* made) { made_ = made; }

  // Opens (or draws anew) the window for a level.
  void show_jieling_info(int64_t level);
  void on_jieling_button_clicked();
  int64_t select_level() const { return select_level_; }
  int64_t use_fu_num() const;

  QLabel* name_label() const { return name_; }
  QLabel* count_label() const { return count_; }
  QLabel* limit_label() const { return limit_; }
  QLabel* selected_label() const { return selected_; }
  QLabel* note_label() const { return note_; }
  QWidget* marker() const { return marker_; }
  QSlider* slider() const { return slider_; }
  QPushButton* unseal_button() const { return unseal_; }
  QPushButton* info_button() const { return info_; }
  QPushButton* close_button() const { return close_; }

  static constexpr int kHeight = 900;

 signals:
  // After an unsealing, once the window is drawn again.
  void unsealed();
  // The window's own close: the page closes it as its level's 取消 would (that card hides
  // once its last stone is unsealed).
  void close_requested();

 private:
  void on_slider_moved(int v);

  MadeJielingfu* made_;
  int64_t select_level_ = 0;
  QString jieling_name_;
  XiulianGem* gem_;
  QLabel* name_;
  QWidget* marker_;
  QLabel* count_;
  QPushButton* info_;
  QLabel* note_;
  QSlider* slider_;
  QLabel* selected_;
  QLabel* limit_;
  QPushButton* unseal_;
  QPushButton* close_;
};

// The bag's stone page: a stock card per level with sealed stones, each with its unseal button,
// the unsealing window, and the opened stones as stone cards, made only for the rows in view.
class BagLingshiPage : public Screen {
  Q_OBJECT
 public:
  explicit BagLingshiPage(const Services& services, QWidget* parent = nullptr);

  // Tests give made talismans of their own.
  void set_made_jielingfu(std::unique_ptr<MadeJielingfu> made);

  void set_lingshi_info();
  void set_has_open_lingshi_info();

  QWidget* stock_card(int64_t level) const { return stocks_[static_cast<size_t>(level - 1)].card; }
  QLabel* stock_count_label(int64_t level) const { return stocks_[static_cast<size_t>(level - 1)].count; }
  QPushButton* unseal_button(int64_t level) const { return stocks_[static_cast<size_t>(level - 1)].button; }
  JielingWindow* window() const { return window_; }
  QLabel* heading() const { return heading_; }
  // The page's scrolling list: the stock cards and the heading its header, the opened stones
  // its items.
  RecyclerList* scroll_area() const { return list_; }
  // The stone cards made for the rows in view, in list order.
  QList<XiulianLingshiCard*> lingshi_cards() const;

  static constexpr int kColumns = 4;
  static constexpr int kCardGap = 40;

 private:
  struct Stock {
    QWidget* card = nullptr;
    QLabel* count = nullptr;
    QPushButton* button = nullptr;
  };
  void on_unseal_pressed(int64_t level);
  void close_window();
  // The opened list changed outside the page: redrawn once on the next turn of the loop.
  void schedule_list_refresh();

  std::unique_ptr<MadeJielingfu> made_;
  RecyclerList* list_ = nullptr;
  std::array<Stock, 9> stocks_{};
  QGridLayout* stock_grid_;
  QLabel* heading_;
  JielingWindow* window_;
  bool refresh_pending_ = false;
};

}  // namespace lingfu
