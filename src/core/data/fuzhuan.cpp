/*
 * Builds a talisman object by copying a recipe, found by key or given directly, and looks up its
 * element amounts by key.
 */
#include "core/data/fuzhuan.h"

#include "core/data/fuzhuan_data.h"

namespace lingfu {

Fuzhuan::Fuzhuan(const QString& fnn) {
  if (const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_name(fnn)) *this = Fuzhuan(*r);
}

// The fields are copied one by one, so a field added to the class stays at its default until it is
// listed here too.
Fuzhuan::Fuzhuan(const FuzhuanRecord& r)
    : amounts(r.amounts),
      max_attr_info(r.max_attr_info),
      max_attr_num(r.max_attr_num),
      need_fuzhi_level(r.need_fuzhi_level),
      need_fubi_level(r.need_fubi_level),
      need_lingye_level(r.need_lingye_level),
      fuzhuan_is_open(r.fuzhuan_is_open),
      fuzhuan_level(r.fuzhuan_level),
      fuzhuan_info(r.fuzhuan_info),
      fuzhuan_price_level(r.fuzhuan_price_level),
      fuzhuan_price_num(r.fuzhuan_price_num),
      fuzhuan_name(r.fuzhuan_name) {}

int64_t Fuzhuan::amount(QStringView key) const {
  const Element* e = element_by_key(key);
  return e ? amounts[e->index] : 0;
}

}  // namespace lingfu
