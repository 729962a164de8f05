#pragma once
#include <QList>

#include "core/flow/xiulian_tick.h"
#include "core/view/xiulian_forecast_view.h"
#include "core/view/xiulian_view.h"
#include "ui/screen.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QHBoxLayout;

namespace lingfu {

class XiulianLingshiCard;
class ElementGem;

// The main screen's cultivation panel: realm, current technique and its progress, what is
// being absorbed, fatigue, the stones in the stone slots with their totals and the auto-fill
// switch. It drives the cultivation tick: connect the main screen's second to on_second().
class XiulianPanel : public Screen {
  Q_OBJECT
 public:
  explicit XiulianPanel(const Services& services, QWidget* parent = nullptr);

  // One timeout of the main screen's one-second timer.
  void on_second();
  // Rebuilds the stone strip from the stones in use.
  void set_used_lingshi_in_node();

  XiulianTick& tick() { return tick_; }
  // How often the panel has drawn its view (one per `changed` of the tick).
  int draws() const { return draws_; }
  QList<XiulianLingshiCard*> lingshi_cards() const;
  // How often the forecast was worked out (not once a second: only when its inputs change).
  int forecasts() const { return forecaster_.computations(); }

  QLabel* state_label() const { return state_label_; }
  QLabel* realm_label() const { return realm_label_; }
  QLabel* gongfa_name_label() const { return gongfa_name_; }
  QLabel* attr_label() const { return attr_label_; }
  QProgressBar* progress_bar() const { return progress_bar_; }
  QLabel* rate_label() const { return rate_label_; }
  QLabel* amount_label() const { return amount_label_; }
  QLabel* tupo_time_label() const { return tupo_time_label_; }
  QProgressBar* pl_bar() const { return pl_bar_; }
  QLabel* lingshi_empty_label() const { return empty_label_; }
  QLabel* ambient_label() const { return ambient_label_; }
  QLabel* remain_label() const { return remain_label_; }
  QLabel* supply_label() const { return supply_label_; }
  QLabel* forecast_lingshi_label() const { return forecast_lingshi_label_; }
  QLabel* forecast_gongfa_label() const { return forecast_gongfa_label_; }
  QPushButton* auto_button() const { return auto_button_; }
  QPushButton* progress_button() const { return progress_button_; }

 signals:
  // The progress button: the main screen opens the path of cultivation.
  void progress_pressed();

 private:
  void draw();
  void fit_state_label();
  QWidget* build_strip();

  XiulianTick tick_;
  XiulianForecaster forecaster_;
  int draws_ = 0;
  QLabel* state_label_;
  QLabel* realm_label_;
  QLabel* gongfa_name_;
  ElementGem* attr_swatch_;
  QLabel* attr_label_;
  QProgressBar* progress_bar_;
  QLabel* rate_label_;
  QLabel* amount_label_;
  QLabel* tupo_time_label_;
  QProgressBar* pl_bar_;
  QScrollArea* strip_area_ = nullptr;
  QWidget* strip_content_ = nullptr;
  QHBoxLayout* strip_layout_ = nullptr;
  QLabel* empty_label_ = nullptr;
  QLabel* ambient_label_;
  QLabel* remain_label_;
  QLabel* supply_label_;
  QLabel* forecast_lingshi_label_;
  QLabel* forecast_gongfa_label_;
  QPushButton* auto_button_;
  QPushButton* progress_button_;
};

}  // namespace lingfu
