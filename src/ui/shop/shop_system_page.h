#pragma once
#include "ui/screen.h"

class QLabel;
class QPushButton;
class QSlider;

namespace lingfu {

// The shop's system page: ad coins, today's views left and the watch button, and the exchange
// of ad coins for stones of the day's level.
class ShopSystemPage : public Screen {
  Q_OBJECT
 public:
  explicit ShopSystemPage(const Services& services, QWidget* parent = nullptr);

  void refresh();
  int64_t chosen() const { return chosen_; }

  QLabel* coin_label() const { return coin_; }
  QLabel* times_label() const { return times_; }
  QLabel* exchange_title() const { return exchange_title_; }
  QLabel* chosen_label() const { return chosen_label_; }
  QSlider* slider() const { return slider_; }
  QPushButton* watch_button() const { return watch_; }
  QPushButton* exchange_button() const { return exchange_; }

  static inline const QString kWatchText = QStringLiteral("观看广告");
  static inline const QString kExchangeText = QStringLiteral("兑换");

 private:
  void on_slider_moved(int v);
  void on_exchange_pressed();

  int64_t chosen_ = 0;
  QLabel* coin_;
  QLabel* today_;
  QLabel* times_;
  QLabel* gift_;
  QPushButton* watch_;
  QLabel* exchange_title_;
  QSlider* slider_;
  QLabel* chosen_label_;
  QPushButton* exchange_;
};

}  // namespace lingfu
