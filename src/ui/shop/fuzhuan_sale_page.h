#pragma once
#include <QHash>
#include <vector>

#include "core/data/fuzhuan_store.h"
#include "ui/screen.h"

class QLabel;
class QPushButton;
class QSlider;

namespace lingfu {

class RecyclerList;

// One made-talisman record: picture, name and grade, count; in the shop also the price, the
// grade's rate, the quantity slider and the sell button. A recycled cell: `bind` shows a record.
class FuzhuanSaleCard : public QWidget {
  Q_OBJECT
 public:
  FuzhuanSaleCard(const FuzhuanStore& store, bool selling, QWidget* parent = nullptr);
  // Shows a record with the quantity chosen for it so far (a card scrolled away and back keeps it).
  void bind(const MadeFuzhuanPtr& record, int quantity = 0);
  const MadeFuzhuanPtr& record() const { return record_; }

  QLabel* title_label() const { return title_; }
  QLabel* has_label() const { return has_; }
  QSlider* slider() const { return slider_; }
  QLabel* quantity_label() const { return quantity_; }
  QLabel* total_label() const { return total_; }
  QPushButton* sell_button() const { return sell_; }

 signals:
  void sell_pressed(const MadeFuzhuanPtr& record, int64_t quantity);
  void quantity_chosen(const MadeFuzhuanPtr& record, int quantity);

 private:
  void show_quote();

  const FuzhuanStore& store_;
  MadeFuzhuanPtr record_;
  QLabel* picture_;
  QLabel* title_;
  QLabel* has_;
  QLabel* price_level_;
  QLabel* base_price_;
  QLabel* grade_;
  QSlider* slider_;
  QLabel* quantity_;
  QLabel* total_;
  QPushButton* sell_;
};

// The shop's 出售 tab (`selling`) and the bag's 符篆 tab (viewing only): a card for every made
// record, rebuilt each time the page shows and after every sale.
class FuzhuanSalePage : public Screen {
  Q_OBJECT
 public:
  FuzhuanSalePage(const Services& services, bool selling, QWidget* parent = nullptr);
  void rebuild();

  RecyclerList* scroll_area() const { return list_; }
  const MadeFuzhuanList& records() const { return records_; }
  QLabel* empty_label() const { return empty_; }

  static inline const QString kEmptyText = QStringLiteral("尚无制成的符篆\n制符后可在此查看");

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool selling_;
  RecyclerList* list_;
  QLabel* empty_;
  MadeFuzhuanList records_;
  // The slider of each record while the list stands; a rebuild puts them back at 0.
  QHash<const MadeFuzhuan*, int> quantities_;
};

}  // namespace lingfu
