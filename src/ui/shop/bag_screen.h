#pragma once
#include <QVector>
#include <vector>

#include "core/model/gongfa.h"
#include "ui/shop/shop_tabs.h"

class QLabel;

namespace lingfu {

class BagLingshiPage;
class FuzhuanSalePage;
class GongfaCard;
class RecyclerList;
class bag_zhiju_panel;

// The bag's technique page: a card per technique book in the bag, in bag order. Only the cards
// in view exist; a book is read from its file when its card first comes into view.
class BagGongfaPage : public Screen {
  Q_OBJECT
 public:
  explicit BagGongfaPage(const Services& services, QWidget* parent = nullptr);
  // Makes the list anew from the bag's list (a book whose file is gone is left out).
  void rebuild();
  // The cards in view, in bag order.
  QVector<GongfaCard*> cards() const;
  // Books in the list, in view or not.
  int book_count() const { return int(names_.size()); }
  QLabel* empty_label() const { return empty_label_; }
  RecyclerList* scroll_area() const { return list_; }

  static inline const QString kEmptyText = QStringLiteral("背包里还没有功法\n可在商店的功法页购买");
  static constexpr QMargins kListMargins{12, 0, 28, 12};
  static constexpr int kCardSpacing = 30;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void bind_card(GongfaCard* card, int row);
  void place_empty_label();

  RecyclerList* list_;
  QLabel* empty_label_;
  QStringList names_;             // save names of the books listed
  std::vector<GongfaPtr> books_;  // read when first shown; nullptr until then
};

// The bag, opened into the main screen's work panel: stones, techniques, talismans and tools.
class BagScreen : public TabbedScreen {
  Q_OBJECT
 public:
  explicit BagScreen(const Services& services, QWidget* parent = nullptr);
  BagGongfaPage* gongfa_page() const { return gongfa_page_; }
  bag_zhiju_panel* zhiju_panel() const { return zhiju_panel_; }
  BagLingshiPage* lingshi_page() const { return lingshi_page_; }
  FuzhuanSalePage* fuzhuan_page() const { return fuzhuan_page_; }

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
  FuzhuanSalePage* fuzhuan_page_;
};

}  // namespace lingfu
