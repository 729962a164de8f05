/*
 * Pins the element table, its lookups by name and by key, each element's colour, and the words for
 * levels and grades. The expected values are written out by hand rather than read from the code
 * under test, so a change of order, key or colour fails here until both sides agree.
 */
#include "core/tools/elements.h"

#include <gtest/gtest.h>

#include "core/tools/color_tool.h"

namespace lingfu {
namespace {

struct ElementRow {
  const char* name;
  const char* key;
  int r, g, b;
};

// The element table as the game defines it, in its fixed order.
const ElementRow kRows[] = {
    {"金", "jin", 255, 215, 0},   {"木", "mu", 255, 239, 213}, {"水", "shui", 0, 255, 255},
    {"火", "huo", 178, 34, 34},   {"土", "tu", 160, 82, 45},   {"风", "feng", 135, 206, 250},
    {"雷", "lei", 147, 112, 216}, {"阴", "yin", 42, 58, 74},   {"阳", "yang", 255, 255, 255},
    {"生", "sheng", 0, 255, 0},   {"灭", "mie", 20, 20, 112},
};

TEST(Elements, TableOrderKeysAndColours) {
  // Stops on a mismatch, because the loop reads both tables side by side by index.
  ASSERT_EQ(std::size(kRows), elements().size());
  for (int i = 0; i < kElementCount; ++i) {
    const ElementRow& row = kRows[i];
    SCOPED_TRACE(row.key);
    const QString name = QString::fromUtf8(row.name);
    const Element& e = elements()[i];
    EXPECT_EQ(e.index, i);
    EXPECT_EQ(e.name, name);
    EXPECT_EQ(e.key, QString::fromLatin1(row.key));
    EXPECT_EQ(color_tool::get_attr_color(name), QColor(row.r, row.g, row.b));
    EXPECT_EQ(color_tool::get_attr_color(name).alpha(), 255);
    // Compares addresses: a lookup has to return the table's own entry, not an equal copy.
    EXPECT_EQ(element_by_name(name), &e);
    EXPECT_EQ(element_by_key(e.key), &e);
  }
  EXPECT_EQ(color_tool::get_attr_color(u"阳"), QColor(Qt::white));
}

TEST(Elements, UnknownNamesAndKeys) {
  // A key is not a name and vice versa; unknown names get the neutral grey.
  EXPECT_EQ(element_by_name(u"jin"), nullptr);
  EXPECT_EQ(element_by_key(u"金"), nullptr);
  EXPECT_EQ(element_by_name(u""), nullptr);
  EXPECT_EQ(color_tool::get_attr_color(u"杂质"), color_tool::kUnknownColor);
  // If an element had the fallback grey, it would look the same as an unknown name.
  for (const Element& e : elements()) EXPECT_NE(e.color, color_tool::kUnknownColor);
}

TEST(Vocabulary, NumeralsByLevel) {
  const char* expected[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  // Levels count from 1 and the array from 0, so level 3 reads expected[2], "三".
  for (int level = 1; level <= 9; ++level) EXPECT_EQ(numeral(level), QString::fromUtf8(expected[level - 1]));
  for (int level : {0, -1, 10, 1000}) EXPECT_TRUE(numeral(level).isEmpty()) << level;
  EXPECT_EQ(numeral(3) + QStringLiteral("级灵石"), QStringLiteral("三级灵石"));
}

TEST(Vocabulary, GradeWords) {
  const char* expected[] = {"下品", "中品", "上品", "极品"};
  // Grade words count from 0, unlike numerals.
  for (int i = 0; i < kGradeCount; ++i) EXPECT_EQ(grade_word(i), QString::fromUtf8(expected[i]));
  for (int i : {-1, 4}) EXPECT_TRUE(grade_word(i).isEmpty()) << i;
}

}  // namespace
}  // namespace lingfu
