#pragma once
#include <QVector>
#include <optional>

#include "core/state/shop_info.h"
#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace lingfu {

class GongfaCard;

// A row of marks, one per level (twelve on the technique shelf, nine in the tool panels); the
// first `level` of them are lit.
class ShopLevelGauge : public QWidget {
  Q_OBJECT
 public:
  explicit ShopLevelGauge(QWidget* parent, int marks = static_cast<int>(Gongfa::kMaxLevel));
  int marks() const { return marks_; }
  void set_level(int64_t level);
  // How many marks show the lit picture.
  int lit() const { return lit_; }
  QSize sizeHint() const override { return {1240, 110}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int marks_;
  int lit_ = 0;
};

// The shop's technique page: the shelf with its level, its renewal and its places.
class ShopGongfaPage : public Screen {
  Q_OBJECT
 public:
  explicit ShopGongfaPage(const Services& services, QWidget* parent = nullptr);

  static constexpr int kPlaces = 9;
  // Under the refusal while the clock is unconfirmed: the page asks again when shown again.
  static inline const QString kRetryText = QStringLiteral("请连接网络后再打开此页");

  // Shows a shelf detail.
  void draw(const ShopGongfaDetail& detail);
  bool has_detail() const { return detail_.has_value(); }

  void press_level_down();
  void press_level_up();
  void press_reload();
  void press_add_place();

  QLabel* level_label() const { return level_label_; }
  QLabel* ad_label() const { return ad_label_; }
  QLabel* next_load_label() const { return next_load_label_; }
  ShopLevelGauge* gauge() const { return gauge_; }
  QPushButton* level_down_button() const { return level_down_; }
  QPushButton* level_up_button() const { return level_up_; }
  QPushButton* reload_button() const { return reload_; }
  QPushButton* add_place_button() const { return add_place_; }
  QScrollArea* scroll_area() const { return scroll_; }
  // The nine card places in shelf order; places past the open ones are hidden.
  const QVector<GongfaCard*>& cards() const { return cards_; }

 protected:
  void showEvent(QShowEvent*) override;

 private:
  void take(const std::optional<ShopGongfaDetail>& detail);

  std::optional<ShopGongfaDetail> detail_;
  QLabel* level_label_;
  ShopLevelGauge* gauge_;
  QLabel* ad_label_;
  QLabel* next_load_label_;
  QPushButton* level_down_;
  QPushButton* level_up_;
  QPushButton* reload_;
  QScrollArea* scroll_;
  QVector<GongfaCard*> cards_;
  QPushButton* add_place_;
};

}  // namespace lingfu
