#pragma once
#include <QString>
#include <cstdint>
#include <memory>

namespace lingfu {

class BagInfo;
class FuzhuanStore;
class Game;
class Global;
class SignalBus;
class MadeJielingfu;

// What the unsealing window shows for one stone level, worked out from the sealed count S and
// the talismans at hand (bought and made).
struct JielingWindowView {
  int64_t level = 0;
  QString jieling_name;  // "一级解灵符"
  QString count_text;    // "数量：" + available
  int64_t slider_max = 0;
  int64_t slider_value = 0;
  bool button_enabled = false;
  QString selected_text;  // "已选1张解灵符"
  QString limit_text;     // the two lines of what can be used and unsealed at most
};

JielingWindowView jieling_window_view(int64_t level, int64_t sealed, int64_t bought, int64_t made);

// After the player sets the slider to `v`.
QString jieling_selected_text(int64_t v);
// The marker beside the talisman: made talismans will be spent.
inline bool jieling_uses_made(int64_t selected, int64_t bought) { return selected > bought; }
// Talismans needed to unseal `sealed` stones, ten per talisman.
inline int64_t jieling_needed(int64_t sealed) { return sealed / 10 + (sealed % 10 != 0 ? 1 : 0); }

// The made unsealing talismans of this game, as unsealing counts and spends them.
std::unique_ptr<MadeJielingfu> made_jielingfu_of(FuzhuanStore& store);
std::unique_ptr<MadeJielingfu> made_jielingfu_of(Game& game);

// The window's unseal button. Refused while the clock is unconfirmed: the new stones' files
// would not be written, and the next load would drop the stones the talismans paid for.
int64_t unseal_lingshi(const Global& global, SignalBus& bus, BagInfo& bag, int64_t level, int64_t use_fu_num,
                       MadeJielingfu& made);
int64_t unseal_lingshi(Game& game, int64_t level, int64_t use_fu_num, MadeJielingfu& made);

// The bag's stone page, widget-free.
struct LingshiBagView {
  // "灵石·已解灵", with the empty note below while no stone is opened.
  static QString heading(bool any_opened);
  // "数量：" + count; a level with no sealed stone shows no stock card.
  static QString stock_text(int64_t count);

  static inline const QString kHeading = QStringLiteral("灵石·已解灵");
  static inline const QString kEmptyHeading = QStringLiteral("灵石·已解灵\n暂无已解灵灵石");
  static inline const QString kUnsealText = QStringLiteral("解灵");
  static inline const QString kCancelText = QStringLiteral("取消");
  static inline const QString kInfoNote =
      QStringLiteral("灵石解灵后无法参与交易\n解灵符可为同等级10枚灵石解灵");
  static inline const QString kMadeNote = QStringLiteral("本次解灵将使用玩家制作的符篆");
};

}  // namespace lingfu
