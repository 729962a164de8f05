#pragma once
#include <QColor>
#include <QString>

namespace lingfu {

class Gongfa;
class PlayerInfo;

// Where a technique card is shown; each place shows a little more or less of it.
enum class GongfaCardMode {
  Shop,     // on the shop shelf: for sale
  Bag,      // in the bag: with the realm it serves
  Xiulian,  // inside a realm card of the path of cultivation
  Select,   // a candidate for the next realm
  Detail,   // the info window: everything, rates and battle text in turns
};

// What a technique card shows, worked out without a widget.
struct GongfaCardView {
  bool sold = true;  // an empty record: the place was bought
  QString name;
  int stars = 0;  // of 4: slots - 2
  QString attr;
  QColor attr_color;
  QString base_total;  // base capacity
  QString tupo_time;   // "110s"
  QString slot_num;
  QString tupo_rate;
  QString xiulian_rate;
  QString huifu_rate;
  QString fight_info;
  QString price;        // "售价：二级灵石 × 2"
  QString level_label;  // bag: "练气功法"
  static inline const QString kSelectWaitText = QStringLiteral("当前功法圆满后可选");

  bool show_buy = false;
  bool show_info_button = false;
  bool show_select = false;
  bool show_select_wait = false;  // select mode while the current technique still fills
  bool show_level_label = false;
  bool show_price = false;
  bool show_compact_stars = false;
  bool show_detail_box = false;
};

// `gongfa` may be nullptr or an empty record (the sold view). The player decides whether the
// select control shows: only while there is no current technique or it is full.
GongfaCardView gongfa_card_view(const Gongfa* gongfa, GongfaCardMode mode, const PlayerInfo& player);

// Whether the player may take a new technique now: no current one, or the current one is full.
bool player_can_take_next_gongfa(const PlayerInfo& player);

}  // namespace lingfu
