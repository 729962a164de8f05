#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/tools/ordered_map.h"

namespace lingfu {

class Clock;
class IoTool;
class LingshiKeeper;
class Random;
class SaveNameBook;

// Readers of save documents. A value the document does not hold in the right form leaves the
// field as its owner set it (its default, or what was there), so a missing or damaged key never
// takes a field somewhere its owner would not put it. Numbers may come back as reals: only the
// whole part counts, and values that are not finite or lie outside [lo, hi] are refused.
namespace json_fields {

inline constexpr int64_t kMinWhole = std::numeric_limits<int64_t>::min();
inline constexpr int64_t kMaxWhole = std::numeric_limits<int64_t>::max();
// Beyond this a saved real no longer holds every whole number exactly. It is also the bound of
// every count and amount of energy a document holds: far above play, and low enough that sums
// and products of a few of them with a rate stay inside int64_t.
inline constexpr int64_t kMaxExact = int64_t{1} << 53;

// a + b held within [lo, hi]: counts that grow in play stay readable by their own loader.
// Inline: every stone's draw of every cultivation second (and of the forecast's day) adds.
inline int64_t capped_add(int64_t a, int64_t b, int64_t lo = 0, int64_t hi = kMaxExact) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) sum = b > 0 ? kMaxWhole : kMinWhole;
  return sum < lo ? lo : (sum > hi ? hi : sum);
}

// The whole part of a finite number within [lo, hi]; nothing otherwise.
std::optional<int64_t> whole(const QJsonValue& v, int64_t lo = kMinWhole, int64_t hi = kMaxWhole);
// A finite real; nothing otherwise.
std::optional<double> real(const QJsonValue& v);

// Each returns whether the field was set from the document.
bool read_whole(const QJsonObject& doc, const char* key, int64_t& field, int64_t lo = kMinWhole,
                int64_t hi = kMaxWhole);
bool read_real(const QJsonObject& doc, const char* key, double& field,
               double lo = -std::numeric_limits<double>::max(),
               double hi = std::numeric_limits<double>::max());
bool read_text(const QJsonObject& doc, const char* key, QString& field);
bool read_bool(const QJsonObject& doc, const char* key, bool& field);
// The texts of a list (entries that are not texts are skipped); with `save_names_only`, only
// names the game itself writes. False (field untouched) when the value is no list.
bool read_texts(const QJsonObject& doc, const char* key, QStringList& field, bool save_names_only = false);
// A list kept as it was read.
bool read_array(const QJsonObject& doc, const char* key, QJsonArray& field);

// Built-in keys keep their order and their value unless the stored object holds a whole
// number within [lo, hi] for them; keys the built-in dictionary lacks are ignored.
void merge_wholes(OrderedMap<int64_t>& into, const QJsonValue& stored, int64_t lo = kMinWhole,
                  int64_t hi = kMaxWhole);
// Every key of the stored object that holds a whole number within [lo, hi], in the file's order.
// False (field untouched) when the value is no object.
bool read_whole_map(const QJsonObject& doc, const char* key, OrderedMap<int64_t>& field,
                    int64_t lo = kMinWhole, int64_t hi = kMaxWhole);

QJsonObject wholes_to_json(const OrderedMap<int64_t>& m);

}  // namespace json_fields

// What an object with a save file of its own is given instead of the whole game: the store,
// the book of names handed out this run, the clock and the random source (both draw save
// names), and the keeper of opened stones (told when a stone runs dry).
struct SaveContext {
  IoTool& io;
  SaveNameBook& names;
  Clock& clock;
  Random& random;
  LingshiKeeper* lingshi_keeper = nullptr;
};

// The prologue every object with its own file shares: a save path "<dir>/<save name>", a name
// claimed once (it never replaces a file), the write skipped while saving is closed, and the
// load that refuses names the game did not write.
class OwnSaveFile {
 public:
  OwnSaveFile(const SaveContext& ctx, const char* dir) : ctx_(ctx), dir_(dir) {}

  // The first free name counting up from `candidate`, kept in `name` when it is empty.
  void claim_name(QString& name, int64_t candidate);
  void save(const QString& name, const QJsonObject& doc);
  // Nothing when the name is not one of ours or there is no file.
  std::optional<QJsonObject> load(const QString& name);
  void remove(const QString& name);
  bool saving_open() const;

  const SaveContext& context() const { return ctx_; }
  QString path_of(const QString& name) const { return path_in(dir_, name); }
  static QString path_in(const char* dir, const QString& name);

 private:
  SaveContext ctx_;
  const char* dir_;
};

}  // namespace lingfu
