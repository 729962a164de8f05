#include "core/data/fuzhuan_data.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/data/fuzhuan.h"
#include "core/tools/color_tool.h"

namespace lingfu {
namespace {

// Partner of each element in a combat recipe, written as the rule names it.
const std::pair<const char*, const char*> kPartners[] = {
    {"金", "土"}, {"木", "水"}, {"水", "金"}, {"火", "木"}, {"土", "火"}, {"风", "雷"},
    {"雷", "风"}, {"阴", "阳"}, {"阳", "阴"}, {"生", "灭"}, {"灭", "生"},
};

QString partner_of(const QString& name) {
  for (const auto& [e, p] : kPartners)
    if (name == QString::fromUtf8(e)) return QString::fromUtf8(p);
  return {};
}

void expect_levels(const FuzhuanRecord& r, int level) {
  EXPECT_EQ(r.need_fuzhi_level, level);
  EXPECT_EQ(r.need_fubi_level, level);
  EXPECT_EQ(r.need_lingye_level, level);
  EXPECT_EQ(r.fuzhuan_level, level);
  EXPECT_EQ(r.fuzhuan_price_level, level);
}

TEST(FuzhuanTable, UnsealingFamilyFollowsItsRule) {
  const auto& all = Fuzhuan_data::all_fuzhuan();
  ASSERT_EQ(all.size(), 42u);
  for (int n = 1; n <= 9; ++n) {
    const FuzhuanRecord& r = all[n - 1];
    SCOPED_TRACE(n);
    EXPECT_EQ(r.fnn, QStringLiteral("jl%1").arg(n));
    EXPECT_EQ(r.fuzhuan_name, numeral(n) + QStringLiteral("级解灵符"));
    EXPECT_EQ(r.fuzhuan_info, r.fuzhuan_name + QStringLiteral("，可用于") + numeral(n) +
                                  QStringLiteral("级灵石的解封，每张解灵符可用以同时解封10个目标灵石。"));
    for (const Element& e : elements())
      EXPECT_EQ(r.amount(e.key), e.index < 5 ? 20 : 0) << e.key.toStdString();
    EXPECT_EQ(r.max_attr_info, QStringLiteral("jin"));
    EXPECT_EQ(r.max_attr_num, 20);
    expect_levels(r, n);
    EXPECT_EQ(r.fuzhuan_price_num, 1);
    EXPECT_FALSE(r.is_for_fight);
    EXPECT_FALSE(r.fuzhuan_is_open);
  }
}

TEST(FuzhuanTable, CombatFamiliesFollowTheirRules) {
  const auto& all = Fuzhuan_data::all_fuzhuan();
  ASSERT_EQ(all.size(), 42u);
  for (int family = 0; family < 3; ++family) {
    const int level = family + 1;
    for (const Element& e : elements()) {
      const FuzhuanRecord& r = all[9 + family * kElementCount + e.index];
      SCOPED_TRACE(r.fnn.toStdString());
      const QString expected_name = family == 0   ? e.name + QStringLiteral("气符")
                                    : family == 1 ? e.name + QStringLiteral("灵符")
                                                  : QStringLiteral("御") + e.name + QStringLiteral("符");
      EXPECT_EQ(r.fuzhuan_name, expected_name);
      EXPECT_EQ(r.fuzhuan_info, r.fuzhuan_name + QStringLiteral("，在战斗中使用可以产生") + e.name +
                                    QStringLiteral("元素球。"));
      const Element* partner = element_by_name(partner_of(e.name));
      ASSERT_NE(partner, nullptr);
      for (const Element& x : elements()) {
        const int64_t want = &x == &e ? 600 : &x == partner ? 300 : 0;
        EXPECT_EQ(r.amounts[x.index], want) << x.key.toStdString();
      }
      EXPECT_EQ(r.max_attr_info, e.key);
      EXPECT_EQ(r.max_attr_num, 600);
      expect_levels(r, level);
      EXPECT_EQ(r.fuzhuan_price_num, 5);
      EXPECT_TRUE(r.is_for_fight);
      EXPECT_FALSE(r.fuzhuan_is_open);
    }
  }
}

TEST(FuzhuanTable, ListsAreConsistentWithTheRecords) {
  const auto& all = Fuzhuan_data::all_fuzhuan();
  QStringList fnn, fight;
  QSet<QString> keys, names;
  for (const FuzhuanRecord& r : all) {
    fnn << r.fnn;
    if (r.is_for_fight) fight << r.fuzhuan_name;
    keys.insert(r.fnn);
    names.insert(r.fuzhuan_name);
  }
  EXPECT_EQ(keys.size(), 42) << "keys must be unique";
  EXPECT_EQ(names.size(), 42) << "names must be unique";
  EXPECT_EQ(Fuzhuan_data::all_fuzhuan_fnn(), fnn);
  EXPECT_EQ(Fuzhuan_data::all_fight_fuzhuan(), fight);
  EXPECT_EQ(fight.size(), 33);
  EXPECT_EQ(Fuzhuan_data::all_jl_fuzhuan_fnn(), fnn.mid(0, 9));
  // The largest amount is where the record says it is.
  for (const FuzhuanRecord& r : all)
    EXPECT_EQ(*std::max_element(r.amounts.begin(), r.amounts.end()), r.amount(r.max_attr_info));
}

TEST(FuzhuanTable, LookupsCompareWholeKeysAndNames) {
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
    EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_name(r.fnn), &r);
    EXPECT_EQ(Fuzhuan_data::get_fuzhuan_data_by_real_name(r.fuzhuan_name), &r);
  }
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
    ASSERT_EQ(info.size(), c.entries.size());
    for (size_t i = 0; i < info.size(); ++i) {
      EXPECT_EQ(info[i].name, QString::fromUtf8(c.entries[i].first));
      EXPECT_EQ(info[i].num, c.entries[i].second);
      EXPECT_EQ(info[i].color, color_tool::get_attr_color(info[i].name));
      EXPECT_EQ(Fuzhuan_data::share_percent(info[i].num, r->total_amount()), c.shares[i]);
    }
  }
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

  const Fuzhuan unknown(QStringLiteral("nope"));
  EXPECT_TRUE(unknown.fuzhuan_name.isEmpty());
  EXPECT_EQ(unknown.fuzhuan_level, 0);
  EXPECT_EQ(unknown.amount(u"jin"), 0);
}

}  // namespace
}  // namespace lingfu
