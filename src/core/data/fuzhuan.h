#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>

#include "core/tools/elements.h"

namespace lingfu {

struct FuzhuanRecord;

// A talisman made from one recipe key: a copy of the recipe's fields without `fnn` and
// `is_for_fight`. The shop's unsealing-talisman cards hold these.
class Fuzhuan {
 public:
  // Copies the recipe with this key. An unknown key leaves an empty talisman: no name, all
  // amounts and levels 0.
  explicit Fuzhuan(const QString& fnn);
  explicit Fuzhuan(const FuzhuanRecord& record);

  // Amount of an element by its save key ("jin" ... "mie"); 0 for an unknown key.
  int64_t amount(QStringView key) const;

  std::array<int64_t, kElementCount> amounts{};  // `jin` ... `mie`, in element order
  QString max_attr_info;
  int64_t max_attr_num = 0;
  int need_fuzhi_level = 0;
  int need_fubi_level = 0;
  int need_lingye_level = 0;
  bool fuzhuan_is_open = false;
  int fuzhuan_level = 0;
  QString fuzhuan_info;
  int fuzhuan_price_level = 0;
  int64_t fuzhuan_price_num = 0;
  QString fuzhuan_name;
};

}  // namespace lingfu
