#pragma once
#include <QVector>

#include "ui/screens/shop_tabs.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace lingfu {

class BagLingshiPage;
class GongfaCard;
class bag_zhiju_panel;

// The bag's technique page: one card per technique book in the bag, in bag order.
class BagGongfaPage : public Screen {
  Q_OBJECT
 public:
  explicit BagGongfaPage(Game& game, QWidget* parent = nullptr);
  // Removes every card and makes them anew from the bag's list (a book whose file is gone is
  // left out).
  void rebuild();
  QVector<GongfaCard*> cards() const;
  QLabel* empty_label() const { return empty_label_; }
  QScrollArea* scroll_area() const { return scroll_; }

  static inline const QString kEmptyText = QStringLiteral("背包里还没有功法\n可在商店的功法页购买");

 private:
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* list_layout_;
  QLabel* empty_label_;
};

// The bag, opened into the main screen's work panel: stones, techniques, talismans and tools.
class BagScreen : public TabbedScreen {
  Q_OBJECT
 public:
  explicit BagScreen(Game& game, QWidget* parent = nullptr);
  BagGongfaPage* gongfa_page() const { return gongfa_page_; }
  bag_zhiju_panel* zhiju_panel() const { return zhiju_panel_; }
  BagLingshiPage* lingshi_page() const { return lingshi_page_; }

  static inline const QString kLingshiTab = QStringLiteral("灵石");
  static inline const QString kGongfaTab = QStringLiteral("功法");
  static inline const QString kFuzhuanTab = QStringLiteral("符篆");
  static inline const QString kZhijuTab = QStringLiteral("制具");

 protected:
  void tab_pressed(const QString& label) override;

 private:
  BagGongfaPage* gongfa_page_;
  bag_zhiju_panel* zhiju_panel_;
  BagLingshiPage* lingshi_page_;
};

}  // namespace lingfu
