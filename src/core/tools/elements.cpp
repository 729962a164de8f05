/*
 * Holds the shared tables of elements, numerals and grade words, each built on the first call and
 * kept for the rest of the run. The element lookups scan the table from the top and return
 * pointers into it, so callers may keep a result but must not delete it.
 */
#include "core/tools/elements.h"

namespace lingfu {

const std::array<Element, kElementCount>& elements() {
  // Each row's index must equal its position in the array; nothing checks this.
  static const std::array<Element, kElementCount> table{{
      {0, QStringLiteral("金"), QStringLiteral("jin"), QColor(255, 215, 0)},
      {1, QStringLiteral("木"), QStringLiteral("mu"), QColor(255, 239, 213)},
      {2, QStringLiteral("水"), QStringLiteral("shui"), QColor(0, 255, 255)},
      {3, QStringLiteral("火"), QStringLiteral("huo"), QColor(178, 34, 34)},
      {4, QStringLiteral("土"), QStringLiteral("tu"), QColor(160, 82, 45)},
      {5, QStringLiteral("风"), QStringLiteral("feng"), QColor(135, 206, 250)},
      {6, QStringLiteral("雷"), QStringLiteral("lei"), QColor(147, 112, 216)},
      {7, QStringLiteral("阴"), QStringLiteral("yin"), QColor(42, 58, 74)},
      {8, QStringLiteral("阳"), QStringLiteral("yang"), QColor(255, 255, 255)},
      {9, QStringLiteral("生"), QStringLiteral("sheng"), QColor(0, 255, 0)},
      {10, QStringLiteral("灭"), QStringLiteral("mie"), QColor(20, 20, 112)},
  }};
  return table;
}

const Element* element_by_name(QStringView name) {
  for (const Element& e : elements())
    if (e.name == name) return &e;
  return nullptr;
}

// The match is exact and case-sensitive: "jin" is found, "Jin" gives nullptr.
const Element* element_by_key(QStringView key) {
  for (const Element& e : elements())
    if (e.key == key) return &e;
  return nullptr;
}

QString numeral(int level) {
  static const std::array<QString, 9> numerals{
      QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
      QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
      QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};
  if (level < 1 || level > 9) return {};
  // Level 9 reads index 8, the last one.
  return numerals[level - 1];
}

QString grade_word(int index) {
  static const std::array<QString, kGradeCount> words{QStringLiteral("下品"), QStringLiteral("中品"),
                                                      QStringLiteral("上品"), QStringLiteral("极品")};
  // Unlike numeral(), this counts from 0: index 3 gives "极品", 4 an empty text.
  if (index < 0 || index >= kGradeCount) return {};
  return words[index];
}

}  // namespace lingfu
