#pragma once
#include <QObject>
#include <QString>
#include <cstdint>

#include "core/data/fuzhuan_data.h"
#include "core/data/fuzhuan_store.h"
#include "core/model/gongfa.h"
#include "core/tools/ordered_map.h"

namespace lingfu {

class PlayerInfo;

// Element name ("金" ... "灭") to affinity level, in the order the realm slots first meet each
// element. Only elements of placed techniques have an entry.
using YuansuInfo = OrderedMap<int64_t>;

// Events that cross screens, the alert text and what the info panel is asked to show.
class SignalBus : public QObject {
  Q_OBJECT
 public:
  SignalBus() = default;

  QString show_alert_info;
  // "book" while the info panel is asked to show a technique; empty otherwise.
  QString show_type;
  GongfaPtr show_info_main;

  static inline const QString kShowTypeBook = QStringLiteral("book");

  void set_alert_info_func(const QString& text);
  void show_book_info(const GongfaPtr& gongfa);
  void reset_open_info();
  // Summed anew from the realm slots on every call: each placed technique adds its stone
  // slots minus 2 to its element.
  YuansuInfo get_player_yuansu_info(const PlayerInfo& player) const;

 signals:
  void alert_show_info();
  void open_info_panel();
  // Every third tick of the main screen: cards flip between their two lines.
  void time_changed();
  void zhiju_info_changed();
  void show_draw_info(const QString& text);
  // Requests for the windows that open above every screen; the screens layer opens them.
  void show_fuzhuan_main_info(const FuzhuanRecord& record);
  // A made talisman: the store's own record, so the window sees its count change.
  void show_fuzhuan_main_info_with_create_info(const MadeFuzhuanPtr& made_record);
  void show_yuansu_main_info();
};

}  // namespace lingfu
