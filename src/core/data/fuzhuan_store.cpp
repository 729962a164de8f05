/*
 * Keeps the handmade talismans in memory as lists by display name, and their pictures as separate
 * PNG files. The document is read lazily: each operation on the records goes through
 * ensure_loaded, and each change ends in save, which writes the whole store again. A count change
 * also moves the record to the end of its list, so list order records recent use. Forming takes
 * two steps, make_maked_fuzhuan and then save_new_maked_fuzhuan; until the second, the save name
 * is not reserved. Picture paths are derived from save names and checked against the recipe names
 * before a file is touched.
 */
#include "core/data/fuzhuan_store.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

#include "core/data/fuzhuan_data.h"
#include "core/state/io_tool.h"
#include "core/tools/elements.h"
#include "core/tools/json_fields.h"
#include "platform/durable_file.h"

namespace lingfu {

namespace {

// --- Readers of the store document, kept together: every value may be missing, of another
// type or out of range, and falls back to a default then (through the shared document readers).

using json_fields::real;
using json_fields::whole;

QString read_text(const QJsonObject& o, const char* key, const QString& fallback = {}) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : fallback;
}

int64_t read_whole(const QJsonObject& o, const char* key, int64_t lo, int64_t hi, int64_t fallback) {
  return whole(o.value(QLatin1String(key)), lo, hi).value_or(fallback);
}

// "a,b,..." of finite reals; nothing when the text holds another number of them.
std::optional<std::vector<double>> read_reals(const QString& text, qsizetype count) {
  // Empty parts are kept by the split, so "1,,2" counts as three and then fails on the empty one,
  // and an empty text counts as one part.
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != count) return std::nullopt;
  std::vector<double> out;
  for (const QString& p : parts) {
    bool ok = false;
    const double d = p.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    out.push_back(d);
  }
  return out;
}

constexpr double kMaxLineWidth = 1e6;
constexpr double kMaxCoordinate = 1e9;

FuzhuanLine read_line(const QJsonObject& o) {
  FuzhuanLine line;
  line.line_name = read_text(o, "line_name");
  const double width = real(o.value(QLatin1String("line_width"))).value_or(0);
  // A width outside the range becomes 0 and is not pulled to the nearest bound, unlike the colour
  // parts and coordinates below.
  line.line_width = (width >= 0 && width <= kMaxLineWidth) ? width : 0;
  if (const auto c = read_reals(read_text(o, "line_color"), 4)) {
    const auto unit = [](double d) { return std::clamp(d, 0.0, 1.0); };
    line.line_color = QColor::fromRgbF(static_cast<float>(unit((*c)[0])), static_cast<float>(unit((*c)[1])),
                                       static_cast<float>(unit((*c)[2])), static_cast<float>(unit((*c)[3])));
  }
  // Readers count the points, so one that does not read keeps its place as the origin.
  for (const QJsonValue& p : o.value(QLatin1String("line_points")).toArray()) {
    QPointF at;
    // A point that is not a string reads as empty text, which is one part instead of two, so `at`
    // stays at the origin.
    if (const auto xy = read_reals(p.toString(), 2))
      at = QPointF(std::clamp((*xy)[0], -kMaxCoordinate, kMaxCoordinate),
                   std::clamp((*xy)[1], -kMaxCoordinate, kMaxCoordinate));
    line.line_points.push_back(at);
  }
  return line;
}

bool is_grade_word(const QString& s) {
  for (int i = 0; i < kGradeCount; ++i)
    if (s == grade_word(i)) return true;
  return false;
}

// Grade numbers run from 1 (极品) to 4 (下品), the grade words from 下品 up.
QString grade_for_num(int64_t num) { return grade_word(static_cast<int>(4 - num)); }
// Inverse of grade_for_num: the word at position 3 gives 1 and the word at position 0 gives 4. An
// unknown or empty word counts as the lowest grade, 4.
int64_t num_for_grade(const QString& word) {
  for (int i = 0; i < kGradeCount; ++i)
    if (word == grade_word(i)) return 4 - i;
  return 4;
}

MadeFuzhuan read_record(const QJsonObject& o, const QString& list_name) {
  MadeFuzhuan r;
  // The list a record sits in is the name the store finds it by.
  r.fuzhuan_name = list_name;
  r.save_name = read_text(o, "save_name");
  const QString grade = read_text(o, "fuzhuan_level");
  // The word fills in for an unreadable number, and the next line derives an unreadable word from
  // the number. With no number, "极品" gives 1; with number 2 and an unknown word, the word becomes
  // grade_word(2). If neither reads, the record is grade 4, "下品". Two readable values are both
  // kept as they are.
  r.fuzhuan_level_num = read_whole(o, "fuzhuan_level_num", 1, 4, num_for_grade(grade));
  r.fuzhuan_level = is_grade_word(grade) ? grade : grade_for_num(r.fuzhuan_level_num);
  r.fuzhuan_img_save_path = read_text(o, "fuzhuan_img_save_path");
  for (const QJsonValue& l : o.value(QLatin1String("fuzhuan_all_line_info")).toArray())
    if (l.isObject()) r.fuzhuan_all_line_info.push_back(read_line(l.toObject()));
  // A record without a readable count keeps its place but holds nothing.
  r.fuzhuan_has_num = read_whole(o, "fuzhuan_has_num", 0, FuzhuanStore::kMaxHasNum, 0);
  return r;
}

// --- Writers.

QJsonObject line_to_json(const FuzhuanLine& line) {
  QJsonArray points;
  // Points go out as "x,y" text, the form read_line takes apart again with read_reals; a change to
  // one side needs the same change to the other.
  for (const QPointF& p : line.line_points) points.append(FuzhuanStore::point_text(p));
  return QJsonObject{{"line_name", line.line_name},
                     {"line_width", line.line_width},
                     {"line_color", FuzhuanStore::color_text(line.line_color)},
                     {"line_points", points}};
}

QJsonObject record_to_json(const MadeFuzhuan& r) {
  QJsonArray lines;
  for (const FuzhuanLine& l : r.fuzhuan_all_line_info) lines.append(line_to_json(l));
  return QJsonObject{{"fuzhuan_name", r.fuzhuan_name},
                     {"save_name", r.save_name},
                     {"fuzhuan_level", r.fuzhuan_level},
                     {"fuzhuan_level_num", static_cast<double>(r.fuzhuan_level_num)},
                     {"fuzhuan_img_save_path", r.fuzhuan_img_save_path},
                     {"fuzhuan_all_line_info", lines},
                     {"fuzhuan_has_num", static_cast<double>(r.fuzhuan_has_num)}};
}

// A count changed by n, held within 0 and the largest count.
int64_t add_count(int64_t count, int64_t n) {
  // Clamping first keeps the subtraction and the negation below from overflowing, and comparing
  // before adding does the same for the sum. A count of 3 with n = -5 gives 0. With n = 0 the
  // function only forces a count into range.
  count = std::clamp<int64_t>(count, 0, FuzhuanStore::kMaxHasNum);
  if (n > FuzhuanStore::kMaxHasNum - count) return FuzhuanStore::kMaxHasNum;
  if (n < -count) return 0;
  return count + n;
}

QString save_name_with(const QString& fuzhuan_name, int64_t n) {
  return n > 0 ? fuzhuan_name + QString::number(n) : fuzhuan_name;
}

}  // namespace

// Only a reference to the IoTool is kept, so it must outlive the store. Nothing is read here.
FuzhuanStore::FuzhuanStore(IoTool& io, QString data_dir) : io_(io), data_dir_(std::move(data_dir)) {}

QString FuzhuanStore::color_text(const QColor& c) {
  // QString::number ignores the locale and writes a point for decimals, so the comma can only be
  // the separator. Four significant digits are kept, so a colour may come back slightly rounded.
  const auto n = [](float f) { return QString::number(f, 'g', 4); };
  return n(c.redF()) + QLatin1Char(',') + n(c.greenF()) + QLatin1Char(',') + n(c.blueF()) + QLatin1Char(',') +
         n(c.alphaF());
}

QString FuzhuanStore::point_text(const QPointF& p) {
  return QString::number(p.x(), 'g', 10) + QLatin1Char(',') + QString::number(p.y(), 'g', 10);
}

QJsonObject FuzhuanStore::to_json() const {
  // Does not load: on a store that is still unread this gives an empty document. The operations
  // that save call ensure_loaded first, so that they do not write such a document over the saved
  // one.
  QJsonObject doc;
  for (const auto& [name, list] : store_) {
    QJsonArray records;
    for (const MadeFuzhuanPtr& r : list) records.append(record_to_json(*r));
    doc.insert(name, records);
  }
  return doc;
}

MadeFuzhuanStore FuzhuanStore::from_json(const QJsonObject& doc) {
  MadeFuzhuanStore out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().isArray()) continue;
    // The list is created even when the array is empty or holds no objects. Such a name then has a
    // list of 0 records, which lookups tell apart from a name with no list.
    MadeFuzhuanList& list = out[it.key()];
    for (const QJsonValue& v : it.value().toArray())
      if (v.isObject()) list.push_back(std::make_shared<MadeFuzhuan>(read_record(v.toObject(), it.key())));
  }
  return out;
}

bool FuzhuanStore::ensure_loaded(bool keep_unread_without_file) {
  if (loaded_) return true;
  const auto doc = io_.load_event(kSavePath);
  // Returning before loaded_ is set lets the next call try again. Without the flag, a load that
  // gives nothing counts as an empty store, and the document is not read again by this object.
  if (!doc && keep_unread_without_file) return false;
  store_ = doc ? from_json(*doc) : MadeFuzhuanStore{};
  loaded_ = true;
  return true;
}

void FuzhuanStore::save() {
  // While saving is closed the change stays in memory only. The next save that goes through covers
  // it, since the whole store is written each time.
  if (!io_.saving_open()) return;
  io_.save_event(to_json(), kSavePath);
}

// Creates an empty list when the name has none, so it is for writers only. Lookups use find,
// because a mere question would otherwise add a name to the store and to the next save.
MadeFuzhuanList& FuzhuanStore::list_for(const QString& fuzhuan_name) { return store_[fuzhuan_name]; }

void FuzhuanStore::move_to_end_with(MadeFuzhuanList& list, std::size_t at, int64_t n) {
  // This copy of the pointer keeps the record alive through the erase. `at` must be a valid index,
  // and iterators from `at` onwards, as well as the caller's indices, no longer fit afterwards.
  MadeFuzhuanPtr record = list[at];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  // Every record in the store was made by the store as a mutable object.
  auto* own = const_cast<MadeFuzhuan*>(record.get());
  // Changes the shared object in place instead of replacing it, which is how other holders of the
  // pointer see the new count.
  own->fuzhuan_has_num = add_count(own->fuzhuan_has_num, n);
  list.push_back(std::move(record));
}

std::optional<int64_t> FuzhuanStore::get_fuzhuan_num_by_name(const QString& fuzhuan_name) {
  if (!ensure_loaded(true)) return std::nullopt;
  const auto it = store_.find(fuzhuan_name);
  if (it == store_.end()) return std::nullopt;
  return static_cast<int64_t>(it->second.size());
}

MadeFuzhuanPtr FuzhuanStore::save_new_maked_fuzhuan(MadeFuzhuan record) {
  ensure_loaded();
  // Adding 0 only brings the caller's count into range: -2 becomes 0.
  record.fuzhuan_has_num = add_count(record.fuzhuan_has_num, 0);
  auto made = std::make_shared<MadeFuzhuan>(std::move(record));
  // The name is read from `made` because `record` has just been moved from.
  list_for(made->fuzhuan_name).push_back(made);
  save();
  return made;
}

const MadeFuzhuanList* FuzhuanStore::get_all_maked_fuzhuan_by_name(const QString& fuzhuan_name) {
  ensure_loaded();
  const auto it = store_.find(fuzhuan_name);
  return it == store_.end() ? nullptr : &it->second;
}

void FuzhuanStore::change_fuzhuan_num(const MadeFuzhuanPtr& record, int64_t n) {
  ensure_loaded();
  if (!record) return;
  MadeFuzhuanList& list = list_for(record->fuzhuan_name);
  // The record itself when it is the store's; else the first record equal to it in every field.
  auto it = std::find(list.begin(), list.end(), record);
  if (it == list.end())
    it = std::find_if(list.begin(), list.end(), [&](const MadeFuzhuanPtr& r) { return *r == *record; });
  if (it != list.end()) {
    // `record` may be a reference to an entry of this very list, which the move shifts, so it must
    // not be used after this call.
    move_to_end_with(list, static_cast<std::size_t>(it - list.begin()), n);
  } else {
    // A record unknown to the store is added as a copy, with n applied to the copy; the caller's
    // own object keeps its old count.
    auto copy = std::make_shared<MadeFuzhuan>(*record);
    copy->fuzhuan_has_num = add_count(copy->fuzhuan_has_num, n);
    list.push_back(std::move(copy));
  }
  save();
}

const MadeFuzhuanStore& FuzhuanStore::get_all_maked_fuzhuan() {
  ensure_loaded();
  return store_;
}

int64_t FuzhuanStore::get_fuzhuan_total_has_num_by_name(const QString& fuzhuan_name) {
  const MadeFuzhuanList* list = get_all_maked_fuzhuan_by_name(fuzhuan_name);
  int64_t total = 0;
  if (list)
    for (const MadeFuzhuanPtr& r : *list) total = add_count(total, r->fuzhuan_has_num);
  return total;
}

bool FuzhuanStore::use_one_fuzhuan_by_name(const QString& fuzhuan_name) {
  ensure_loaded();
  const auto found = store_.find(fuzhuan_name);
  if (found == store_.end()) return false;
  MadeFuzhuanList& list = found->second;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->fuzhuan_has_num > 0) {
      // The move makes equal talismans take turns. With A holding 2 and B holding 1, the first use
      // takes from A and leaves B, A; the second takes from B; the third takes from A again. The
      // loop has to end here, since the list has been reordered under its index.
      move_to_end_with(list, i, -1);
      save();
      return true;
    }
  }
  return false;
}

QString FuzhuanStore::next_save_name(const QString& fuzhuan_name) {
  // With no save file yet this leaves the store unread and gives 0, so the first talisman gets the
  // bare name. The loaded_ test below keeps the list lookup from forcing the store into memory in
  // that case.
  int64_t n = get_fuzhuan_num_by_name(fuzhuan_name).value_or(0);
  QString name = save_name_with(fuzhuan_name, n);
  // A document that lost records would hand out a name a kept record still holds, and forming
  // would write over its picture.
  if (const MadeFuzhuanList* list = loaded_ ? get_all_maked_fuzhuan_by_name(fuzhuan_name) : nullptr) {
    const auto taken = [&](const QString& s) {
      return std::any_of(list->begin(), list->end(),
                         [&](const MadeFuzhuanPtr& r) { return r->save_name == s; });
    };
    while (taken(name)) name = save_name_with(fuzhuan_name, ++n);
  }
  return name;
}

MadeFuzhuan FuzhuanStore::make_maked_fuzhuan(const QString& fuzhuan_name, int64_t level_num,
                                             std::vector<FuzhuanLine> lines) {
  MadeFuzhuan r;
  r.fuzhuan_name = fuzhuan_name;
  // The number comes from the records already stored, so two calls without a
  // save_new_maked_fuzhuan between them give the same save name and the same picture path.
  r.save_name = next_save_name(fuzhuan_name);
  r.fuzhuan_level_num = std::clamp<int64_t>(level_num, 1, 4);
  r.fuzhuan_level = grade_for_num(r.fuzhuan_level_num);
  // Empty when fuzhuan_name is not a recipe's display name, since the save name is then not
  // accepted.
  r.fuzhuan_img_save_path = picture_path_for(r.save_name);
  r.fuzhuan_all_line_info = std::move(lines);
  r.fuzhuan_has_num = 1;
  return r;
}

bool FuzhuanStore::is_fuzhuan_save_name(const QString& save_name) {
  constexpr qsizetype kMaxDigits = 16;
  for (const FuzhuanRecord& recipe : Fuzhuan_data::all_fuzhuan()) {
    // A mismatch moves on to the next recipe; only after all of them have failed is the name
    // refused.
    if (!save_name.startsWith(recipe.fuzhuan_name)) continue;
    const QStringView count = QStringView(save_name).mid(recipe.fuzhuan_name.size());
    if (count.isEmpty()) return true;
    if (count.size() > kMaxDigits || count.front() == QLatin1Char('0')) continue;
    // Only the digits 0 to 9 may follow the recipe name, so a separator or dots can never get into
    // a path built from it. "金气符12" passes; "金气符0", "金气符01" and "金气符/1" do not.
    if (std::all_of(count.begin(), count.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return true;
  }
  return false;
}

QString FuzhuanStore::picture_path_for(const QString& save_name) const {
  if (!is_fuzhuan_save_name(save_name)) return {};
  return data_dir_ + QLatin1Char('/') + QLatin1String(kPictureDir) + QLatin1Char('/') + save_name +
         QStringLiteral(".png");
}

QString FuzhuanStore::picture_path(const MadeFuzhuan& record) const {
  const QString& path = record.fuzhuan_img_save_path;
  const QString prefix = data_dir_ + QLatin1Char('/') + QLatin1String(kPictureDir) + QLatin1Char('/');
  const QString suffix = QStringLiteral(".png");
  // The stored path must begin with the present data directory exactly as spelled, so one recorded
  // under another directory gives an empty result. The prefix ends in a slash and the suffix has
  // none, so the two cannot overlap and the length taken below is never negative.
  if (!path.startsWith(prefix) || !path.endsWith(suffix)) return {};
  const QString name = path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
  return is_fuzhuan_save_name(name) ? path : QString();
}

QImage FuzhuanStore::load_picture(const MadeFuzhuan& record) const {
  const QString path = picture_path(record);
  QByteArray bytes;
  if (path.isEmpty() || durable::read_file(path, kMaxPictureBytes, &bytes) != durable::Got::Ok) return {};
  // The header's size is checked before anything is decoded: a small file may claim a picture
  // that would fill the memory.
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "PNG");
  // The limit is in megabytes: 4096 by 4096 pixels at four bytes each come to exactly 64.
  reader.setAllocationLimit(kMaxPictureMegabytes);
  const QSize size = reader.size();
  // An unreadable header gives an invalid size and ends here, before any pixels are decoded.
  if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
  return reader.read();
}

bool FuzhuanStore::save_picture(const QString& save_name, const QImage& picture) const {
  const QString path = picture_path_for(save_name);
  if (path.isEmpty() || picture.isNull()) return false;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Encoding goes to memory first, so a picture that fails to encode leaves the file on disk
  // untouched.
  if (!picture.save(&buffer, "PNG")) return false;
  return durable::write_file(path, png).ok;
}

}  // namespace lingfu
