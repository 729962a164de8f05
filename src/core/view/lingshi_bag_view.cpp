/*
 * Works out the texts and limits of the unsealing window and passes its button press on to the
 * bag. Made talismans live in a separate store, so a small adapter lets the bag count and spend
 * them through an interface. The overloads taking the whole game only pick out the parts that the
 * narrower ones need.
 */
#include "core/view/lingshi_bag_view.h"

#include "core/data/made_jielingfu.h"
#include "core/game.h"
#include "core/tools/elements.h"

namespace lingfu {

namespace {

// The made-talisman store, as unsealing sees it.
class StoreJielingfu final : public MadeJielingfu {
 public:
  // Keeps a reference only, so the store must outlive the adapter that made_jielingfu_of hands
  // out.
  explicit StoreJielingfu(FuzhuanStore& store) : store_(store) {}
  int64_t made_count(const QString& name) const override {
    return store_.get_fuzhuan_total_has_num_by_name(name);
  }
  bool use_one_made(const QString& name) override { return store_.use_one_fuzhuan_by_name(name); }

 private:
  FuzhuanStore& store_;
};

}  // namespace

std::unique_ptr<MadeJielingfu> made_jielingfu_of(FuzhuanStore& store) {
  return std::make_unique<StoreJielingfu>(store);
}

std::unique_ptr<MadeJielingfu> made_jielingfu_of(Game& game) { return made_jielingfu_of(game.fuzhuan_store); }

int64_t unseal_lingshi(const Global& global, SignalBus& bus, BagInfo& bag, int64_t level, int64_t use_fu_num,
                       MadeJielingfu& made) {
  // Stops before the bag is touched: no stone or talisman changes, the player sees an alert, and
  // the result is 0.
  if (!global.check_time) {
    bus.set_alert_info_func(ShopInfo::kTimeLimitedText);
    return 0;
  }
  return bag.jieling_lingshi(level, use_fu_num, made);
}

int64_t unseal_lingshi(Game& game, int64_t level, int64_t use_fu_num, MadeJielingfu& made) {
  return unseal_lingshi(game.global, game.bus, game.bag, level, use_fu_num, made);
}

QString jieling_selected_text(int64_t v) { return QStringLiteral("已选%1张解灵符").arg(v); }

JielingWindowView jieling_window_view(int64_t level, int64_t sealed, int64_t bought, int64_t made) {
  JielingWindowView v;
  v.level = level;
  v.jieling_name = numeral(static_cast<int>(level)) + QStringLiteral("级解灵符");
  const int64_t available = bought + made;
  v.count_text = QStringLiteral("数量：%1").arg(available);
  v.slider_max = available;
  const bool can = available > 0 && sealed > 0;
  // Starts at one talisman when there is something to unseal and something to spend, otherwise at
  // 0 with the button off.
  v.slider_value = can ? 1 : 0;
  v.button_enabled = can;
  v.selected_text = jieling_selected_text(v.slider_value);
  const int64_t needed = jieling_needed(sealed);
  // With 25 sealed stones 3 talismans are needed. Holding 5, the slider ends at 3 and the text
  // names all 25 stones; holding 2, it ends at 2 and names 20. The product in the second branch
  // cannot exceed the sealed count, because fewer talismans than needed are held.
  if (available >= needed) {
    v.limit_text = QStringLiteral("当前最多可用解灵符%1张\n当前最多可解灵灵石%2枚").arg(needed).arg(sealed);
    v.slider_max = needed;
  } else {
    v.limit_text =
        QStringLiteral("当前最多可用解灵符%1张\n当前最多可解灵%2枚灵石").arg(available).arg(available * 10);
  }
  return v;
}

QString LingshiBagView::heading(bool any_opened) { return any_opened ? kHeading : kEmptyHeading; }

QString LingshiBagView::stock_text(int64_t count) { return QStringLiteral("数量：%1").arg(count); }

}  // namespace lingfu
