#pragma once
#include <QVector>

#include "core/data/zhiju_data.h"
#include "core/view/zhiju_view.h"
#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lingfu {

class BagInfo;
class ElementGem;
class SignalBus;
class ShopLevelGauge;

// The tool card: one tool record in the shop (price, holding line, buy button), the bag, or on
// the crafting screen (a use button). It reads and pays from the bag and tells on the bus.
class shop_zhiju_packed : public QWidget {
  Q_OBJECT
 public:
  shop_zhiju_packed(BagInfo& bag, SignalBus& bus, QWidget* parent = nullptr);

  void set_zhiju_info(const ZhijuRecord& record);
  void set_zhiju_info_in_bag(const ZhijuRecord& record);
  void set_zhiju_info_in_draw(const ZhijuRecord& record);
  void _on_buy_pressed();
  void _on_use_pressed();
  // Drags on the card scroll `area`, the scroll area holding it.
  void follow_scroll(QWidget* area);

  const ZhijuRecord& record() const { return record_; }
  ZhijuCardMode mode() const { return mode_; }
  const ZhijuCardView& view() const { return view_; }
  ElementGem* swatch() const { return swatch_; }
  QLabel* text_label() const { return text_; }
  QLabel* holding_label() const { return holding_; }
  QPushButton* buy_button() const { return buy_; }
  QPushButton* use_button() const { return use_; }

  static inline const QString kUseText = QStringLiteral("使用");

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 signals:
  // Drawing mode: the player chose this tool.
  void use_pressed(const ZhijuRecord& record);

 private:
  void show_record(const ZhijuRecord& record, ZhijuCardMode mode);

  BagInfo& bag_;
  SignalBus& bus_;
  ZhijuRecord record_;
  ZhijuCardMode mode_ = ZhijuCardMode::Bag;
  ZhijuCardView view_;
  QWidget* swatch_slot_;
  ElementGem* swatch_;
  QLabel* text_;
  QLabel* holding_;
  QPushButton* buy_;
  QPushButton* use_;
};

// What the three tool panels share: the level row, the title, the buttons that lower and raise
// the level, and the list of the level's cards. The list is rebuilt whole on every change; it
// holds at most a few dozen cards.
class ZhijuPanel : public Screen {
  Q_OBJECT
 public:
  // Reads the level, sets the row, the title and the buttons, and builds the cards anew.
  void set_zhiju_info();
  // Removes every card and builds the cards of the level anew.
  void set_zhiju_detail_info();
  void press_lower();
  void press_raise();

  QLabel* title_label() const { return title_; }
  ShopLevelGauge* gauge() const { return gauge_; }
  QPushButton* lower_button() const { return lower_; }
  QPushButton* raise_button() const { return raise_; }
  QScrollArea* scroll_area() const { return scroll_; }
  QVector<shop_zhiju_packed*> cards() const;

 signals:
  // A card's use button (drawing mode): the crafting screen takes the tool into its selection.
  void zhiju_chosen(const ZhijuRecord& record);

 protected:
  ZhijuPanel(const Services& services, ZhijuCardMode mode, QWidget* parent);
  // The panel's level and its records.
  virtual ZhijuPanelView panel_view() const = 0;
  virtual void change_level(int delta) = 0;
  // Whether the level buttons may show (the crafting screen locks them).
  virtual bool level_buttons_shown() const { return true; }

 private:
  ZhijuCardMode mode_;
  QLabel* title_;
  ShopLevelGauge* gauge_;
  QPushButton* lower_;
  QPushButton* raise_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* list_layout_;
};

// The shop's tool tab: the offers at the shop's own level, which is saved.
class shop_zhiju_panel : public ZhijuPanel {
  Q_OBJECT
 public:
  explicit shop_zhiju_panel(const Services& services, QWidget* parent = nullptr);

 protected:
  ZhijuPanelView panel_view() const override;
  void change_level(int delta) override;
  void showEvent(QShowEvent*) override;
};

// The bag's tool tab: the stock at the level it shares with the crafting screen (not saved).
class bag_zhiju_panel : public ZhijuPanel {
  Q_OBJECT
 public:
  explicit bag_zhiju_panel(const Services& services, QWidget* parent = nullptr);

 protected:
  ZhijuPanelView panel_view() const override;
  void change_level(int delta) override;
  void showEvent(QShowEvent*) override;
};

// The crafting screen's tool pane: the bag's stock with a use button on each card. Its cards
// follow every change of the stock; the owner calls set_zhiju_info when the pane comes up.
class draw_zhiju_panel : public ZhijuPanel {
  Q_OBJECT
 public:
  explicit draw_zhiju_panel(const Services& services, QWidget* parent = nullptr);
  // Hides the level buttons for as long as the panel lives: every tool of one visit to the
  // crafting screen is of one level.
  void locked_zhiju();
  bool is_locked() const { return locked_; }

 protected:
  ZhijuPanelView panel_view() const override;
  void change_level(int delta) override;
  bool level_buttons_shown() const override { return !locked_; }

 private:
  bool locked_ = false;
};

}  // namespace lingfu
