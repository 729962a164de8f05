/*
 * Reads save documents field by field, and gives objects with a file of their own one way to save,
 * load and remove it. The read functions look at a value's type, and at its range where one is
 * given, before they assign, so a false result means the field was not touched. OwnSaveFile works
 * through the io and names of its context. A name has to be claimed before the first save, since
 * save() does nothing with an empty one.
 */
#include "core/tools/json_fields.h"

#include <algorithm>
#include <cmath>

#include "core/state/io_tool.h"
#include "core/tools/save_name.h"

namespace lingfu {
namespace json_fields {

std::optional<int64_t> whole(const QJsonValue& v, int64_t lo, int64_t hi) {
  if (!v.isDouble()) return std::nullopt;
  // The fraction is cut toward zero before the range check: 3.9 reads as 3, and -0.5 passes a
  // lower bound of 0.
  const double d = std::trunc(v.toDouble());
  if (!std::isfinite(d)) return std::nullopt;
  // 2^63 is the first double past int64_t; compare in doubles before converting.
  constexpr double kTop = 9223372036854775808.0;
  // -2^63 itself fits int64_t, so only the upper end is excluded. Converting a double outside the
  // range would be undefined behaviour.
  if (d < -kTop || d >= kTop) return std::nullopt;
  const auto n = static_cast<int64_t>(d);
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

std::optional<double> real(const QJsonValue& v) {
  if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

bool read_whole(const QJsonObject& doc, const char* key, int64_t& field, int64_t lo, int64_t hi) {
  const auto n = whole(doc.value(QLatin1String(key)), lo, hi);
  if (n) field = *n;
  return n.has_value();
}

bool read_real(const QJsonObject& doc, const char* key, double& field, double lo, double hi) {
  const auto d = real(doc.value(QLatin1String(key)));
  if (!d || *d < lo || *d > hi) return false;
  field = *d;
  return true;
}

bool read_text(const QJsonObject& doc, const char* key, QString& field) {
  const QJsonValue v = doc.value(QLatin1String(key));
  if (!v.isString()) return false;
  field = v.toString();
  return true;
}

bool read_bool(const QJsonObject& doc, const char* key, bool& field) {
  const QJsonValue v = doc.value(QLatin1String(key));
  if (!v.isBool()) return false;
  field = v.toBool();
  return true;
}

bool read_texts(const QJsonObject& doc, const char* key, QStringList& field, bool save_names_only) {
  const QJsonValue v = doc.value(QLatin1String(key));
  if (!v.isArray()) return false;
  QStringList out;
  for (const QJsonValue& e : v.toArray()) {
    if (!e.isString()) continue;
    const QString s = e.toString();
    if (save_names_only && !is_game_save_name(s)) continue;
    out.append(s);
  }
  // The list is built aside and replaces the old one whole, so an array without usable entries
  // empties the field and still returns true.
  field = std::move(out);
  return true;
}

bool read_array(const QJsonObject& doc, const char* key, QJsonArray& field) {
  const QJsonValue v = doc.value(QLatin1String(key));
  if (!v.isArray()) return false;
  field = v.toArray();
  return true;
}

void merge_wholes(OrderedMap<int64_t>& into, const QJsonValue& stored, int64_t lo, int64_t hi) {
  if (!stored.isObject()) return;
  const QJsonObject o = stored.toObject();
  // Walks the built-in keys, not the stored ones; a key the object lacks yields an undefined
  // value, which whole() refuses.
  for (auto& [key, value] : into)
    if (const auto n = whole(o.value(key), lo, hi)) value = *n;
}

bool read_whole_map(const QJsonObject& doc, const char* key, OrderedMap<int64_t>& field, int64_t lo,
                    int64_t hi) {
  const QJsonValue v = doc.value(QLatin1String(key));
  if (!v.isObject()) return false;
  OrderedMap<int64_t> read;
  const QJsonObject o = v.toObject();
  for (auto it = o.begin(); it != o.end(); ++it)
    if (const auto n = whole(it.value(), lo, hi)) read[it.key()] = *n;
  field = std::move(read);
  return true;
}

QJsonObject wholes_to_json(const OrderedMap<int64_t>& m) {
  QJsonObject o;
  // The cast can round values beyond 2^53.
  for (const auto& [key, value] : m) o.insert(key, static_cast<double>(value));
  return o;
}

}  // namespace json_fields

QString OwnSaveFile::path_in(const char* dir, const QString& name) {
  return QString::fromLatin1(dir) + QLatin1Char('/') + name;
}

void OwnSaveFile::claim_name(QString& name, int64_t candidate) {
  // A name already held is kept, so later saves go to the same file.
  if (name.isEmpty()) name = ctx_.names.claim(ctx_.io, QString::fromLatin1(dir_), candidate);
}

bool OwnSaveFile::saving_open() const { return ctx_.io.saving_open(); }

void OwnSaveFile::save(const QString& name, const QJsonObject& doc) {
  if (!saving_open() || name.isEmpty()) return;
  ctx_.io.save_event(doc, path_of(name));
}

std::optional<QJsonObject> OwnSaveFile::load(const QString& name) {
  if (!is_game_save_name(name)) return std::nullopt;
  return ctx_.io.load_event(path_of(name));
}

void OwnSaveFile::remove(const QString& name) {
  // A refused name never becomes a path, so nothing is removed for it.
  if (!is_game_save_name(name)) return;
  ctx_.io.remove_event(path_of(name));
}

}  // namespace lingfu
