#pragma once
#include <QList>

#include "core/data/fuzhuan.h"
#include "ui/screen.h"

class QLabel;
class QPushButton;

namespace lingfu {

class BagInfo;
class RecyclerList;
class SignalBus;

// One unsealing talisman offered for stones: name, description, how many the bag holds, the
// price and the buy button. It reads and pays from the bag and tells the outcome on the bus.
class JielingfuCard : public QWidget {
  Q_OBJECT
 public:
  JielingfuCard(BagInfo& bag, SignalBus& bus, Fuzhuan jielingfu, QWidget* parent = nullptr);
  void refresh();
  const Fuzhuan& jielingfu() const { return jielingfu_; }

  QLabel* name_label() const { return name_; }
  QLabel* owned_label() const { return owned_; }
  QLabel* price_label() const { return price_; }
  QPushButton* buy_button() const { return buy_; }

  static inline const QString kBuyText = QStringLiteral("兑换");

 private:
  BagInfo& bag_;
  SignalBus& bus_;
  Fuzhuan jielingfu_;
  QLabel* name_;
  QLabel* info_;
  QLabel* owned_;
  QLabel* price_;
  QPushButton* buy_;
};

// The shop's 符篆 tab: a card for each of the nine unsealing talismans, in level order.
class ShopFuzhuanPage : public Screen {
  Q_OBJECT
 public:
  explicit ShopFuzhuanPage(const Services& services, QWidget* parent = nullptr);
  const QList<JielingfuCard*>& cards() const { return cards_; }
  RecyclerList* scroll_area() const { return scroll_; }

 private:
  RecyclerList* scroll_ = nullptr;
  QList<JielingfuCard*> cards_;
};

}  // namespace lingfu
