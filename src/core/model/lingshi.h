#pragma once
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/model/xiulian_rules.h"
#include "core/tools/json_fields.h"

namespace lingfu {

class Lingshi;

// A stone is shared between the inventory's opened list and the player's stones in use.
using LingshiPtr = std::shared_ptr<Lingshi>;
using LingshiList = std::vector<LingshiPtr>;

// Who holds the opened stones (the inventory): told when one runs dry, so it can take the
// stone out of its list and save.
class LingshiKeeper {
 public:
  // Takes the stone out of the keeper's list; gives back the reference it held (or nothing),
  // so the stone lives until its draw has finished.
  virtual LingshiPtr lingshi_ran_dry(const Lingshi& stone) = 0;

 protected:
  ~LingshiKeeper() = default;
};

// An unsealed spirit stone with a save file of its own, "lingshi/<save name>".
class Lingshi : public QObject {
  Q_OBJECT
 public:
  // Level 1 to 9; a stone built with level 0 only serves to load a file.
  Lingshi(const SaveContext& ctx, int64_t level);

  int64_t lingshi_level = 0;
  bool lingshi_is_open = false;
  QString lingshi_pic;
  int64_t lingshi_tier = 0;  // 1 to 4: 下品, 中品, 上品, 极品
  int64_t lingshi_total_lingqi = 0;
  int64_t lingshi_curr_lingqi = 0;
  int64_t lingshi_give_lingqi = 0;
  QString lingshi_save_name;  // empty until the first save

  void set_lingshi_pic();
  // Unseals: draws the tier, fills the stone and saves it.
  void open_lingshi();
  void save_lingshi_info();
  // Keeps what construction gave when there is no file (or the name is not one of ours).
  void load_lingshi_info(const QString& save_name);
  void remove_lingshi_data();
  // One tick's draw. A stone that runs dry gives its remainder, leaves `in_use` (the player's
  // stones in use, when given) and its keeper's list, and deletes its file.
  int64_t on_lingshi_give_lingqi(LingshiList* in_use = nullptr);

  QJsonObject to_json() const;

  static constexpr const char* kSaveDir = "lingshi";
  static constexpr int64_t kMinLevel = 1;
  static constexpr int64_t kMaxLevel = 9;
  // The picture of a stone level; empty outside 1 to 9.
  static QString pic_for_level(int64_t level);
  // "下品" ... "极品" for tiers 1 to 4; empty otherwise.
  static QString tier_name(int64_t tier);

 signals:
  void info_changed();

 private:
  OwnSaveFile file_;
};

// The energy of one active tick: 5 from the surroundings plus one draw from every stone in
// `in_use`, in list order. Stones that run dry leave the list; the ones after them still give.
int64_t gather_tick_lingqi(LingshiList& in_use);

}  // namespace lingfu
