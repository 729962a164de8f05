#pragma once
#include <QWidget>

#include "core/model/lingshi.h"

class QLabel;
class QProgressBar;

namespace lingfu {

class SignalBus;
class XiulianGem;

// One stone in the cultivation panel's stone slots: name and grade, a bar of what is left,
// and a line that swaps between the amount and the supply every three seconds. It takes
// itself out of its strip once the stone is spent. It hears only the bus's three-second beat.
class XiulianLingshiCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr QSize kSize{300, 400};

  explicit XiulianLingshiCard(SignalBus& bus, QWidget* parent = nullptr);

  // Binds the card to the stone and draws it.
  void set_lingshi_info(const LingshiPtr& stone);
  void set_lingshi_info_in_node();
  // The three-second swap between the amount and the supply line.
  void on_time_changed();
  // A card of a recycled list only hides when its stone is spent; the list rebinds it.
  void set_recycled(bool recycled) { recycled_ = recycled; }

  const LingshiPtr& lingshi() const { return lingshi_; }
  QLabel* name_label() const { return name_; }
  QLabel* amount_label() const { return amount_; }
  QLabel* supply_label() const { return supply_; }
  QProgressBar* bar() const { return bar_; }

 signals:
  // Emitted just before the card leaves its strip.
  void removed();

 private:
  LingshiPtr lingshi_;
  XiulianGem* gem_;
  QLabel* name_;
  QProgressBar* bar_;
  QLabel* amount_;
  QLabel* supply_;
  bool recycled_ = false;
};

}  // namespace lingfu
