/*
 * Holds the state that gates saving, turns time away from the game into offline credit, and keeps
 * the pen, ink and paper chosen for drawing. A passing time check goes through set_last_save_time,
 * which opens saving; a failed one closes it. load_game_info runs once: it reads this object's own
 * document, crediting the gap since the last save, and then lets the wired callback load the other
 * services. Offline credit is read with offline_credit and then used up with take_offline_credit.
 * The drawing choices live in memory and announce changes by signal.
 */
#include "core/state/global.h"

#include <QJsonObject>
#include <algorithm>

#include "core/state/io_tool.h"
#include "core/tools/json_fields.h"
#include "core/tools/time_tool.h"

namespace lingfu {

namespace {
constexpr double kMaxOffline = static_cast<double>(json_fields::kMaxExact);
}  // namespace

// Wiring may be left empty, so each callback is tested before it is called.
Global::Global(IoTool& io, Wiring wiring)
    : io_(io),
      load_services_(std::move(wiring.load_services)),
      daily_check_(std::move(wiring.daily_check)),
      tell_drawing_(std::move(wiring.tell_drawing)),
      drop_worn_pens_(std::move(wiring.drop_worn_pens)) {}

// The flag and the saving gate of IoTool change together here, so that the two cannot disagree.
void Global::set_check_time(bool on) {
  check_time = on;
  io_.set_saving_open(on);
}

void Global::load_game_info() {
  if (has_load_game) return;
  load_global_info();
  if (load_services_) load_services_();
  // Set last, because load_global_info credits offline time only while this is false, and
  // set_last_save_time writes nothing until it is true.
  has_load_game = true;
}

void Global::save_global_info() {
  QJsonObject doc;
  // A time not yet known is written as null. A 0 would lie within the range accepted on loading,
  // and the whole network time would then count as time away.
  doc.insert("last_save_time", last_save_time ? QJsonValue(*last_save_time) : QJsonValue());
  doc.insert("music_state", music_state);
  doc.insert("lixianshichang", lixianshichang);
  io_.save_event(doc, kSavePath);
}

void Global::load_global_info() {
  if (const auto doc = io_.load_event(kSavePath)) {
    // Times the time service can give; offline time within the bound of every amount, which
    // keeps its stones countable.
    double last = 0;
    const bool has_last =
        json_fields::read_real(*doc, "last_save_time", last, 0, static_cast<double>(kMaxNetTimeMs / 1000));
    if (has_last) last_save_time = last;
    json_fields::read_bool(*doc, "music_state", music_state);
    json_fields::read_real(*doc, "lixianshichang", lixianshichang, 0, kMaxOffline);
    // Without a saved time there is no gap to speak of.
    if (!has_load_game && time_on_net && has_last) {
      const double gap = static_cast<double>(*time_on_net) - *last_save_time;
      const double before = lixianshichang;
      // The first 30 seconds earn nothing. With a last save at 1000 and a network time of 1630 the
      // gap is 630, and 600 seconds are added to what was left from before.
      if (gap > 30) lixianshichang = std::min(lixianshichang + (gap - 30), kMaxOffline);
      // A network time earlier than the last save gives a negative gap, which is reported as 0
      // seconds away.
      came_back = Return{std::max(gap, 0.0), lixianshichang - before,
                         gap > 30 && before + (gap - 30) > kMaxOffline, check_time};
      // The gap is credited up to the network time; a save before the next tick must not
      // leave the old time behind, or the next start would credit the same gap again.
      last_save_time = static_cast<double>(*time_on_net);
    }
  }
  emit music_state_change();
}

void Global::set_last_save_time(int64_t t) {
  set_check_time(true);
  last_save_time = static_cast<double>(t);
  // Before the load the fields still hold their defaults, and saving them would overwrite the
  // document that is yet to be read.
  if (has_load_game) {
    save_global_info();
    if (daily_check_) daily_check_();
  }
}

void Global::check_time_fail() {
  set_check_time(false);
  emit time_check_fail();
}

void Global::change_music_state() {
  music_state = !music_state;
  emit music_state_change();
  save_global_info();
}

// Changes nothing, so it must be asked before take_offline_credit, which leaves less than one
// unit. The unit must not be 0, as it is the divisor.
int64_t Global::offline_credit(int64_t seconds_per_unit) const {
  return offline_seconds() / seconds_per_unit;
}

void Global::take_offline_credit(int64_t seconds_per_unit) {
  const int64_t seconds = offline_seconds();
  // With 600 seconds and units of 180, three units are used up and 60 seconds stay for the next
  // exchange. Fractions of a second are dropped.
  lixianshichang = static_cast<double>(seconds % seconds_per_unit);
  save_global_info();
}

// The choice keeps its own copy of the record, and a record without a count is taken as 0
// durability.
void Global::set_select_pen_name(const QString& name, const ZhijuRecord& record) {
  select_pen_name = name;
  select_pen_data = record;
  select_pen_num = record.has_num.value_or(0);
  emit change_zhifu_select();
}

void Global::set_select_ink_name(const QString& name, const QColor& color, const ZhijuRecord& record) {
  select_ink_name = name;
  select_ink = color;
  select_ink_data = record;
  select_ink_num = record.has_num.value_or(0);
  emit change_zhifu_select();
}

void Global::set_select_paper_name(const QString& name, const ZhijuRecord& record) {
  wait_select_paper_num = record.has_num.value_or(0);
  if (wait_select_paper_num <= 0) {
    // The paper in use is left untouched by a refusal.
    if (tell_drawing_) tell_drawing_(kNoPaperText);
    return;
  }
  wait_select_paper_name = name;
  wait_select_paper_data = record;
  // With no paper in use there is nothing to replace, so the waiting one is taken at once.
  // Otherwise it stays in the waiting fields until reset_select_paper_name is called.
  if (select_paper_name.isEmpty()) {
    reset_select_paper_name();
  } else {
    emit wait_change_paper();
  }
}

void Global::reset_select_paper_name() {
  select_paper_name = wait_select_paper_name;
  select_paper_data = wait_select_paper_data;
  select_paper_num = wait_select_paper_num;
  emit change_paper();
}

void Global::reset_select_pen_and_ink() {
  if (select_pen_num > 0) return;
  // Runs before the choice is cleared, because the pen's level is read from its record.
  if (drop_worn_pens_) drop_worn_pens_(select_pen_data ? select_pen_data->cost_level : 0);
  select_pen_name.clear();
  select_pen_data.reset();
  select_pen_num = 0;
  emit change_zhifu_select();
}

void Global::reset_all_select_info() {
  select_pen = kDefaultBrushSize;
  select_pen_name.clear();
  select_pen_data.reset();
  select_pen_num = 0;
  select_ink_name.clear();
  select_ink_data.reset();
  select_ink_num = 0;
  select_paper_name.clear();
  select_paper_data.reset();
  select_paper_num = 0;
  wait_select_paper_name.clear();
  wait_select_paper_data.reset();
  wait_select_paper_num = 0;
  // The one signal for the whole clearing; neither change_zhifu_select nor change_paper is sent,
  // so a listener has to handle this one as well.
  emit clean_all_select();
}

void Global::set_brush_size(int size) {
  select_pen = size;
  emit change_zhifu_select();
}

int64_t Global::offline_seconds() const {
  // Whatever was set in memory, held to what converts.
  return static_cast<int64_t>(std::clamp(lixianshichang, 0.0, kMaxOffline));
}

}  // namespace lingfu
