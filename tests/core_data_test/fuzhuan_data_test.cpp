/*
 * Checks the 42 talisman recipes by position, through the lists derived from them, through both
 * lookups, and as copies held by Fuzhuan objects. The order is part of what is tested: the nine
 * unsealing recipes come first, then three combat families with one recipe per element, in element
 * order. Inserting or moving a record therefore breaks several tests at once, even when the record
 * itself is right.
 */
#include "core/data/fuzhuan_data.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/data/fuzhuan.h"
#include "core/tools/color_tool.h"

namespace lingfu {
namespace {

// Five level fields that carry the same number in every recipe. The checks are non-fatal, so one
// run reports each field that differs; the caller's SCOPED_TRACE tells which recipe it was, since
// the failing line is the same for all of them.
void expect_levels(const FuzhuanRecord& r, int level) {
  EXPECT_EQ(r.need_fuzhi_level, level);
  EXPECT_EQ(r.need_fubi_level, level);
  EXPECT_EQ(r.need_lingye_level, level);
  EXPECT_EQ(r.fuzhuan_level, level);
  EXPECT_EQ(r.fuzhuan_price_level, level);
}

TEST(FuzhuanTable, UnsealingFamilyFollowsItsRule) {
  const auto& all = Fuzhuan_data::all_fuzhuan();
  // Guards the fixed positions used below: 9 unsealing recipes plus 3 families of 11 make 42.
  ASSERT_EQ(all.size(), 42u);
  const char* const names[] = {"一级解灵符", "二级解灵符", "三级解灵符", "四级解灵符", "五级解灵符",
                               "六级解灵符", "七级解灵符", "八级解灵符", "九级解灵符"};
  for (int n = 1; n <= 9; ++n) {
    const FuzhuanRecord& r = all[n - 1];
    SCOPED_TRACE(n);
    EXPECT_EQ(r.fnn, QStringLiteral("jl%1").arg(n));
    EXPECT_EQ(r.fuzhuan_name, QString::fromUtf8(names[n - 1]));
    for (const Element& e : elements())
      EXPECT_EQ(r.amount(e.key), e.index < 5 ? 20 : 0) << e.key.toStdString();
    // Five elements tie at 20, and the record names the first of them in element order.
    EXPECT_EQ(r.max_attr_info, QStringLiteral("jin"));
    EXPECT_EQ(r.max_attr_num, 20);
    expect_levels(r, n);
    EXPECT_EQ(r.fuzhuan_price_num, 1);
    EXPECT_FALSE(r.is_for_fight);
    EXPECT_FALSE(r.fuzhuan_is_open);
  }
  EXPECT_EQ(all[0].fuzhuan_info, QStringLiteral("一级解灵符，可用于一级灵石的解封，每张解灵符可用以同时解封10个目标灵石。"));
  EXPECT_EQ(all[8].fuzhuan_info, QStringLiteral("九级解灵符，可用于九级灵石的解封，每张解灵符可用以同时解封10个目标灵石。"));
}

TEST(FuzhuanTable, CombatFamiliesAreTheTablesRows) {
  // Element (600), partner (300), then key and name of the breath, spirit and command talisman.
  const struct {
    const char *element, *partner, *breath_key, *breath, *spirit_key, *spirit, *command_key, *command;
  } rows[] = {
      {"jin", "tu", "jq", "金气符", "jl", "金灵符", "yj", "御金符"},
      {"mu", "shui", "mq", "木气符", "ml", "木灵符", "ym", "御木符"},
      {"shui", "jin", "sq", "水气符", "sl", "水灵符", "ys", "御水符"},
      {"huo", "mu", "hq", "火气符", "hl", "火灵符", "yh", "御火符"},
      {"tu", "huo", "tq", "土气符", "tl", "土灵符", "yt", "御土符"},
      {"feng", "lei", "feq", "风气符", "fel", "风灵符", "yf", "御风符"},
      {"lei", "feng", "leq", "雷气符", "lel", "雷灵符", "yl", "御雷符"},
      {"yin", "yang", "yiq", "阴气符", "yil", "阴灵符", "yyi", "御阴符"},
      {"yang", "yin", "yaq", "阳气符", "yal", "阳灵符", "yya", "御阳符"},
      {"sheng", "mie", "shq", "生气符", "shl", "生灵符", "ysh", "御生符"},
      {"mie", "sheng", "miq", "灭气符", "mil", "灭灵符", "ymi", "御灭符"},
  };
  const auto& all = Fuzhuan_data::all_fuzhuan();
  ASSERT_EQ(all.size(), 42u);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    const std::pair<const char*, const char*> family[] = {
        {row.breath_key, row.breath}, {row.spirit_key, row.spirit}, {row.command_key, row.command}};
    for (int f = 0; f < 3; ++f) {
      // Skips the nine unsealing recipes, then f whole families, then i elements. For f = 1 and i
      // = 3 that is 9 + 11 + 3 = 23, the fire spirit talisman "hl".
      const FuzhuanRecord& r = all[9 + f * kElementCount + i];
      SCOPED_TRACE(family[f].second);
      EXPECT_EQ(r.fnn, QString::fromUtf8(family[f].first));
      EXPECT_EQ(r.fuzhuan_name, QString::fromUtf8(family[f].second));
      for (const Element& x : elements()) {
        // The partner is not always mutual. The first five elements form a ring, jin to tu to huo
        // to mu to shui and back to jin, while the other six pair off both ways, such as feng with
        // lei. Swapping the two columns would therefore give wrong recipes for the first five.
        const int64_t want = x.key == QLatin1String(row.element) ? 600 : x.key == QLatin1String(row.partner) ? 300 : 0;
        EXPECT_EQ(r.amount(x.key), want) << x.key.toStdString();
      }
      EXPECT_EQ(r.max_attr_info, QString::fromUtf8(row.element));
      EXPECT_EQ(r.max_attr_num, 600);
      // The level follows the family, not the element: breath 1, spirit 2, command 3.
      expect_levels(r, f + 1);
      EXPECT_EQ(r.fuzhuan_price_num, 5);
      EXPECT_TRUE(r.is_for_fight);
      EXPECT_FALSE(r.fuzhuan_is_open);
    }
  }
  EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_name(QStringLiteral("jq"))->fuzhuan_info,
            QStringLiteral("金气符，在战斗中使用可以产生金元素球。"));
  EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_name(QStringLiteral("ymi"))->fuzhuan_info,
            QStringLiteral("御灭符，在战斗中使用可以产生灭元素球。"));
}

TEST(FuzhuanTable, ListsAreConsistentWithTheRecords) {
  const auto& all = Fuzhuan_data::all_fuzhuan();
  QStringList fnn, fight;
  // Sets drop duplicates, so two records sharing a key or a name would leave fewer than 42
  // entries.
  QSet<QString> keys, names;
  for (const FuzhuanRecord& r : all) {
    fnn << r.fnn;
    if (r.is_for_fight) fight << r.fuzhuan_name;
    keys.insert(r.fnn);
    names.insert(r.fuzhuan_name);
  }
  EXPECT_EQ(keys.size(), 42) << "keys must be unique";
  EXPECT_EQ(names.size(), 42) << "names must be unique";
  // The lists must match in order as well as content, because they are compared with lists built
  // by walking the records from first to last.
  EXPECT_EQ(Fuzhuan_data::all_fuzhuan_fnn(), fnn);
  EXPECT_EQ(Fuzhuan_data::all_fight_fuzhuan(), fight);
  EXPECT_EQ(fight.size(), 33);
  EXPECT_EQ(Fuzhuan_data::all_jl_fuzhuan_fnn(), fnn.mid(0, 9));
  // The largest amount is where the record says it is.
  for (const FuzhuanRecord& r : all)
    EXPECT_EQ(*std::max_element(r.amounts.begin(), r.amounts.end()), r.amount(r.max_attr_info));
}

TEST(FuzhuanTable, LookupsCompareWholeKeysAndNames) {
  // "jl" is a whole key of its own and also the start of "jl1" to "jl9", which come earlier in the
  // table. A lookup that matched by prefix would return an unsealing talisman here.
  const FuzhuanRecord* jl = Fuzhuan_data::get_fuzhuan_data_by_name(QStringLiteral("jl"));
  ASSERT_NE(jl, nullptr);
  EXPECT_EQ(jl->fuzhuan_name, QStringLiteral("金灵符"));
  const FuzhuanRecord* jl1 = Fuzhuan_data::get_fuzhuan_data_by_name(QStringLiteral("jl1"));
  ASSERT_NE(jl1, nullptr);
  EXPECT_EQ(jl1->fuzhuan_name, QStringLiteral("一级解灵符"));
  EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_real_name(QStringLiteral("御灭符")),
            Fuzhuan_data::get_fuzhuan_data_by_name(QStringLiteral("ymi")));
  // Every listed key and name finds its own record.
  for (const FuzhuanRecord& r : Fuzhuan_data::all_fuzhuan()) {
    // Address equality proves two things: the lookup returns the table's record, and no earlier
    // record catches the same key.
    EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_name(r.fnn), &r);
    EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_real_name(r.fuzhuan_name), &r);
  }
  // Near misses: empty, a number past the last level, wrong case, a trailing space, and a display
  // name given where a key belongs. None may be trimmed, case-folded or looked up in the other
  // column.
  for (const char* missing : {"", "jl10", "JQ", "jq ", "金气符"})
    EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_name(QString::fromUtf8(missing)), nullptr) << missing;
  for (const char* missing : {"", "jq", "金气", "十级解灵符"})
    EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_real_name(QString::fromUtf8(missing)), nullptr) << missing;
}

TEST(FuzhuanTable, CompositionInElementOrderWithShares) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int64_t>> entries;
    std::vector<int64_t> shares;
  };
  const Case cases[] = {
      // Element order, not amount order: 金 (the partner) comes before 水.
      {"水气符", {{"金", 300}, {"水", 600}}, {33, 66}},
      {"金气符", {{"金", 600}, {"土", 300}}, {66, 33}},
      {"御灭符", {{"生", 300}, {"灭", 600}}, {33, 66}},
      {"三级解灵符", {{"金", 20}, {"木", 20}, {"水", 20}, {"火", 20}, {"土", 20}}, {20, 20, 20, 20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_real_name(QString::fromUtf8(c.name));
    ASSERT_NE(r, nullptr);
    const auto info = Fuzhuan_data::get_fuzhuan_info(*r);
    // Elements with an amount of 0 are left out, so the water breath talisman yields 2 entries,
    // not 11. A wrong count stops the test before the loop indexes past the end.
    ASSERT_EQ(info.size(), c.entries.size());
    for (size_t i = 0; i < info.size(); ++i) {
      EXPECT_EQ(info[i].name, QString::fromUtf8(c.entries[i].first));
      EXPECT_EQ(info[i].num, c.entries[i].second);
      EXPECT_EQ(info[i].color, color_tool::get_attr_color(info[i].name));
      // Shares are whole percents rounded down: 300 of 900 gives 33 and 600 of 900 gives 66. They
      // can add up to 99, so nothing should rely on a sum of 100.
      EXPECT_EQ(Fuzhuan_data::share_percent(info[i].num, r->total_amount()), c.shares[i]);
    }
  }
  // A recipe with no ingredients has a total of 0; the share is then 0 instead of a division by
  // zero.
  EXPECT_EQ(Fuzhuan_data::share_percent(5, 0), 0);
}

TEST(Fuzhuan, CopiesItsRecipeAndTheShopListHasNineUnsealingTalismans) {
  const auto list = Fuzhuan_data::get_all_fuzhuan();
  ASSERT_EQ(list.size(), 9u);
  for (int n = 1; n <= 9; ++n) {
    const Fuzhuan& f = list[n - 1];
    const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_name(QStringLiteral("jl%1").arg(n));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(f.fuzhuan_name, r->fuzhuan_name);
    EXPECT_EQ(f.fuzhuan_info, r->fuzhuan_info);
    EXPECT_EQ(f.fuzhuan_level, n);
    EXPECT_EQ(f.fuzhuan_price_level, n);
    EXPECT_EQ(f.fuzhuan_price_num, 1);
    EXPECT_EQ(f.amounts, r->amounts);
  }
  const Fuzhuan yh(QStringLiteral("yh"));
  EXPECT_EQ(yh.fuzhuan_name, QStringLiteral("御火符"));
  EXPECT_EQ(yh.amount(u"huo"), 600);
  EXPECT_EQ(yh.amount(u"mu"), 300);
  EXPECT_EQ(yh.need_fubi_level, 3);
  EXPECT_EQ(yh.max_attr_info, QStringLiteral("huo"));

  // An unknown key does not fail: the object is built with an empty name, level 0 and zero
  // amounts, so a caller can tell by the empty name.
  const Fuzhuan unknown(QStringLiteral("nope"));
  EXPECT_TRUE(unknown.fuzhuan_name.isEmpty());
  EXPECT_EQ(unknown.fuzhuan_level, 0);
  EXPECT_EQ(unknown.amount(u"jin"), 0);
}

}  // namespace
}  // namespace lingfu
