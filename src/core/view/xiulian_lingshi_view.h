#pragma once
#include <QString>
#include <cstdint>

namespace lingfu {

class Lingshi;

// What a stone card in the cultivation panel's strip shows.
struct XiulianLingshiView {
  bool empty = true;  // a record with level 0 draws nothing
  QString name;       // "一级·下品"
  int64_t bar_max = 1;
  int64_t bar_value = 0;
  QString amount_text;  // remaining / total, shortened
  QString supply_text;
  QString pic;
  bool spent = false;  // the card leaves its strip

  // Short display text of an amount: plain up to 10000, then 万, 百万, 千万, 亿, 百亿, 千亿.
  // Values lying exactly on a bound show plainly.
  static QString set_num_lingshi(int64_t n);
};

XiulianLingshiView xiulian_lingshi_view(const Lingshi& stone);

}  // namespace lingfu
