#pragma once
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/model/gongfa.h"
#include "core/state/signal_bus.h"

// What the path of cultivation, its realm cards and the element affinity window show, said
// without a widget. The screens only draw these.

namespace lingfu {

class BagInfo;
class Game;
class PlayerInfo;
struct SaveContext;

// One realm card: a placed technique and how its cultivation stands.
struct XiulianInfoView {
  QString realm_text;  // the realm the technique serves
  QString attr_name;
  QColor attr_color;
  int64_t progress_max = 1;
  int64_t progress_value = 0;
  QString progress_text;
  QString tupo_suode_text;  // capacity gained in the breakthrough
  QString base_text;
  QString tupo_rate_text;
  QString xiulian_rate_text;
  QString huifu_rate_text;
  QString slot_text;
  QString fight_text;
  QString status_text;
  bool status_bar_shown = false;
  int64_t status_max = 1;
  int64_t status_value = 0;
  QColor status_color;
  QString status_bar_text;
  bool fight_text_shown = true;

  static inline const QColor kTupoColor{0x00, 0x68, 0x3b};
};

XiulianInfoView xiulian_info_view(const PlayerInfo& player, const Gongfa& gongfa);

// The path screen: the road so far and the techniques on offer for the next realm.
struct XiulianZhiluView {
  QString heading;
  std::vector<GongfaPtr> realm_gongfa;  // one per placed realm, in realm order
  QString select_title;
  std::vector<GongfaPtr> candidates;  // inventory techniques of the next realm's level
  bool empty_shown = true;
  QString empty_text;
  // Whether the candidates' select control shows: no technique yet, or the current one full.
  bool select_shown = false;
};

// Loads every inventory technique from its file to learn its level.
XiulianZhiluView xiulian_zhilu_view(const PlayerInfo& player, const BagInfo& bag, const SaveContext& saves);
XiulianZhiluView xiulian_zhilu_view(Game& game);

// One row of the affinity window.
struct YuansuRowView {
  QString name;
  QColor color;
  int64_t level = 0;
  QString level_text;
  std::array<QString, 3> effects;
  std::array<bool, 3> reached{};
};

// Affinity levels at which the three battle effects of an element are reached.
inline constexpr std::array<int64_t, 3> kYuansuThresholds{3, 6, 10};

std::vector<YuansuRowView> yuansu_rows(const YuansuInfo& info);

}  // namespace lingfu
