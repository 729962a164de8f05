#pragma once
#include <QColor>
#include <QWidget>

#include "core/model/gongfa.h"
#include "core/view/gongfa_card_view.h"
#include "ui/element_gem.h"

class QLabel;
class QPushButton;

namespace lingfu {

class PlayerInfo;
class ShopInfo;
class SignalBus;

// Up to four stars in a row; the row is as wide as the stars it shows.
class StarRow : public QWidget {
  Q_OBJECT
 public:
  StarRow(int star_size, QWidget* parent);
  void set_shown(int n);
  int shown() const { return shown_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int star_size_;
  int shown_ = 0;
};

// The red seal that covers a bought shelf place.
class SoldSeal : public QWidget {
  Q_OBJECT
 public:
  explicit SoldSeal(QWidget* parent);
  static inline const QString kSoldText = QStringLiteral("已售");
  static inline const QString kNoteText = QStringLiteral("下次刷新时补上新功法");

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The technique card of the shop, the bag, the path of cultivation and the info window. Each
// set_* call shows one technique in one of the card's modes; an empty record (level 0) shows
// the sold view.
// It reads the player, buys from the shop and tells the bus, and knows nothing else of the game.
class GongfaCard : public QWidget {
  Q_OBJECT
 public:
  GongfaCard(SignalBus& bus, PlayerInfo& player, ShopInfo& shop, QWidget* parent = nullptr);

  void set_book_info(const GongfaPtr& gongfa);             // the shop shelf: with its buy button
  void set_book_in_bag(const GongfaPtr& gongfa);           // the bag: with the realm it serves
  void set_book_in_xiulian(const GongfaPtr& gongfa);       // inside a realm card
  void set_book_wait_select(const GongfaPtr& gongfa);      // a candidate for the next realm
  void show_info_in_alert_panel(const GongfaPtr& gongfa);  // the info window

  // Dragging on the card scrolls `area` (a scroll area holding the card).
  void follow_scroll(QWidget* area);

  GongfaCardMode mode() const { return mode_; }
  // Nothing once the card shows its sold view.
  const GongfaPtr& gongfa() const { return gongfa_; }
  bool is_sold() const { return view_.sold; }
  const GongfaCardView& view() const { return view_; }
  // In the info window: whether the battle text shows in place of the rate grid.
  bool shows_battle_text() const { return detail_battle_; }

  QWidget* content() const { return content_; }
  QWidget* sold_view() const { return sold_view_; }
  QWidget* detail_box() const { return detail_box_; }
  QWidget* detail_rates() const { return detail_rates_; }
  QLabel* detail_battle() const { return detail_battle_label_; }
  StarRow* compact_stars() const { return compact_stars_; }
  StarRow* detail_stars() const { return detail_stars_; }
  QLabel* name_label() const { return name_label_; }
  QLabel* attr_label() const { return attr_label_; }
  QLabel* level_label() const { return level_label_; }
  QLabel* price_label() const { return price_label_; }
  QPushButton* buy_button() const { return buy_button_; }
  QPushButton* info_button() const { return info_button_; }
  QPushButton* select_button() const { return select_button_; }
  // In select mode, in place of the select control while the current technique fills.
  QLabel* select_wait_label() const { return select_wait_label_; }

  // The info window's three-second swap between the rate grid and the battle text.
  void flip_detail();
  void press_buy();
  void press_info();
  void press_select();

 signals:
  void selected();

 private:
  void show_book(const GongfaPtr& gongfa, GongfaCardMode mode);

  SignalBus& bus_;
  PlayerInfo& player_;
  ShopInfo& shop_;
  void apply_view();
  void apply_detail_page();
  QWidget* make_figure(const QString& caption, QLabel** value);
  QWidget* make_rates(QLabel** tupo, QLabel** xiulian, QLabel** huifu, QWidget* parent);

  GongfaPtr gongfa_;
  GongfaCardMode mode_ = GongfaCardMode::Shop;
  GongfaCardView view_;
  bool detail_battle_ = false;

  QWidget* content_;
  QWidget* sold_view_;
  ElementGem* gem_;
  QLabel* name_label_;
  QLabel* attr_label_;
  StarRow* compact_stars_;
  QLabel* level_label_;
  QPushButton* info_button_;
  QWidget* figures_;
  QLabel* base_value_ = nullptr;
  QLabel* time_value_ = nullptr;
  QLabel* slot_value_ = nullptr;
  QWidget* rates_;
  QLabel* tupo_value_ = nullptr;
  QLabel* xiulian_value_ = nullptr;
  QLabel* huifu_value_ = nullptr;
  QLabel* fight_label_;
  QWidget* detail_box_;
  StarRow* detail_stars_;
  QLabel* detail_title_;
  QWidget* detail_rates_;
  QLabel* detail_tupo_ = nullptr;
  QLabel* detail_xiulian_ = nullptr;
  QLabel* detail_huifu_ = nullptr;
  QLabel* detail_battle_label_;
  QWidget* footer_;
  QLabel* price_label_;
  QPushButton* buy_button_;
  QPushButton* select_button_;
  QLabel* select_wait_label_;
};

}  // namespace lingfu
