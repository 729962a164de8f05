#pragma once
#include <QColor>
#include <QString>
#include <QStringView>
#include <array>

// The vocabularies every part of the game shares: the eleven elements, the level numerals and the
// grade words.

namespace lingfu {

inline constexpr int kElementCount = 11;

struct Element {
  int index;     // position in the fixed order, 0 ("金") to 10 ("灭")
  QString name;  // "金" ... "灭": how techniques, battle talismans, enemies and balls name it
  QString key;   // "jin" ... "mie": how tool stocks and recipe records name it
  QColor color;  // opaque
};

// The eleven elements in their fixed order. Anything that runs over all elements (tool stocks,
// spirit liquids, recipes, enemy generation) runs in this order.
const std::array<Element, kElementCount>& elements();

// Nothing (nullptr) for a name or key outside the table.
const Element* element_by_name(QStringView name);
const Element* element_by_key(QStringView key);

// "一" ... "九" for levels 1 to 9; an empty text for any other level, so a bad level shows as a
// missing character rather than reading past the table.
QString numeral(int level);

inline constexpr int kGradeCount = 4;
// The grade words in the order "下品", "中品", "上品", "极品", by index 0 to 3; empty outside.
// Spirit stones number their grades 1..4 from "下品" (grade_word(n - 1)); made talismans number
// them 1..4 from "极品" (grade_word(4 - n)).
QString grade_word(int index);

}  // namespace lingfu
