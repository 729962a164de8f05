/*
 * Holds the display settings and lets the two percentages move only between table entries. Steps
 * go through the setters, which drop unknown or unchanged values, store the rest and then signal.
 * Reading a file fills the fields directly, without signals.
 */
#include "ui/look.h"

#include <algorithm>
#include <optional>

#include "platform/settings_file.h"

namespace lingfu {

namespace {

// Gives -1 for a value outside the table, which the setters and read use as their validity test.
template <size_t N>
int index_of(const std::array<int, N>& table, int v) {
  const auto it = std::find(table.begin(), table.end(), v);
  return it == table.end() ? -1 : int(it - table.begin());
}

// Only the sign of direction counts, and 0 steps up. From 115 in the text table, index 1, +1
// reaches 130; from 130 it would reach index 3 and is refused.
template <size_t N>
bool can_step(const std::array<int, N>& table, int v, int direction) {
  const int i = index_of(table, v) + (direction < 0 ? -1 : 1);
  return i >= 0 && i < int(N);
}

// At an end it returns v itself, which the setter then ignores as unchanged, so no signal goes
// out.
template <size_t N>
int stepped(const std::array<int, N>& table, int v, int direction) {
  return can_step(table, v, direction) ? table[size_t(index_of(table, v) + (direction < 0 ? -1 : 1))] : v;
}

std::optional<int> percent_of(const SettingsFile& file, const QString& key) {
  const auto text = file.value(key);
  if (!text) return std::nullopt;
  bool ok = false;
  const int v = text->toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

void Look::set_ui_scale(int percent) {
  if (percent == ui_scale_ || index_of(kScales, percent) < 0) return;
  // Stored before the signal, so a slot that reads ui_scale() sees the new value.
  ui_scale_ = percent;
  emit ui_scale_changed(percent);
}

void Look::set_text_size(int percent) {
  if (percent == text_size_ || index_of(kTextSizes, percent) < 0) return;
  text_size_ = percent;
  emit text_size_changed(percent);
}

void Look::set_reduced_motion(bool on) {
  if (on == reduced_motion_) return;
  reduced_motion_ = on;
  emit reduced_motion_changed(on);
}

void Look::step_ui_scale(int direction) { set_ui_scale(stepped(kScales, ui_scale_, direction)); }
void Look::step_text_size(int direction) { set_text_size(stepped(kTextSizes, text_size_, direction)); }
bool Look::can_step_ui_scale(int direction) const { return can_step(kScales, ui_scale_, direction); }
bool Look::can_step_text_size(int direction) const { return can_step(kTextSizes, text_size_, direction); }

void Look::read(const SettingsFile& file) {
  if (const auto v = percent_of(file, kScaleKey); v && index_of(kScales, *v) >= 0) ui_scale_ = *v;
  if (const auto v = percent_of(file, kTextKey); v && index_of(kTextSizes, *v) >= 0) text_size_ = *v;
  // A missing key leaves the field alone; a present one turns it on only for exactly "true".
  if (const auto v = file.value(kStillKey)) reduced_motion_ = *v == QLatin1String("true");
}

void Look::write(SettingsFile& file) const {
  file.set_value(kScaleKey, QString::number(ui_scale_));
  file.set_value(kTextKey, QString::number(text_size_));
  file.set_value(kStillKey, reduced_motion_ ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace lingfu
