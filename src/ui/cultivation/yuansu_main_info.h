#pragma once
#include <array>
#include <vector>

#include "ui/screen.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace lingfu {

class XiulianMarker;
class ElementGem;

// The element affinity window: per element, the affinity the placed techniques give and which
// of its three battle effects that reaches. Opened above every screen; built once, not
// updated while open.
class yuansu_main_info : public Screen {
  Q_OBJECT
 public:
  bool escape() override {
    close_screen();
    return true;
  }
  static constexpr QRect kFrameRect{90, 300, 1320, 2600};

  struct Row {
    QWidget* row = nullptr;
    ElementGem* swatch = nullptr;
    QLabel* name = nullptr;
    QLabel* level = nullptr;
    std::array<QLabel*, 3> effects{};
    std::array<XiulianMarker*, 3> not_reached{};
    std::array<XiulianMarker*, 3> reached{};
  };

  explicit yuansu_main_info(const Services& services, QWidget* parent = nullptr);

  void set_yuansu_info();

  const std::vector<Row>& rows() const { return rows_; }
  QLabel* empty_label() const { return empty_label_; }
  QPushButton* close_button() const { return close_button_; }
  QScrollArea* list() const { return list_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Row add_row(QWidget* content);

  QWidget* frame_;
  QPushButton* close_button_;
  QScrollArea* list_;
  QLabel* empty_label_;
  std::vector<Row> rows_;
};

}  // namespace lingfu
