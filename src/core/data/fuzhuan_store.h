#pragma once
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lingfu {

class IoTool;

// One stroke of a made talisman's drawing.
struct FuzhuanLine {
  // The ink's name, six characters ("金灵液：一级"), possibly followed by a suffix that keeps
  // the labels of one canvas apart. Readers rely on the first six characters only.
  QString line_name;
  double line_width = 0;
  QColor line_color;
  std::vector<QPointF> line_points;  // canvas pixels, in the order drawn

  bool operator==(const FuzhuanLine&) const = default;
};

// A talisman the player formed by hand: its grade, its picture, its strokes and how many the
// player holds. A record whose count reaches 0 stays in the store.
struct MadeFuzhuan {
  QString fuzhuan_name;           // display name of the recipe, "金气符"
  QString save_name;              // "金气符", then "金气符1", "金气符2", ...
  QString fuzhuan_level;          // "极品", "上品", "中品" or "下品"
  int64_t fuzhuan_level_num = 4;  // 1 for 极品 ... 4 for 下品
  QString fuzhuan_img_save_path;  // as read: check it with FuzhuanStore::picture_path before use
  std::vector<FuzhuanLine> fuzhuan_all_line_info;
  int64_t fuzhuan_has_num = 1;

  bool operator==(const MadeFuzhuan&) const = default;
};

// Records are shared with the screens that list them; only the store changes them, so a screen
// holding one sees its new count.
using MadeFuzhuanPtr = std::shared_ptr<const MadeFuzhuan>;
using MadeFuzhuanList = std::vector<MadeFuzhuanPtr>;
// Display name to its records in list order. Lists stay where they are for the whole run.
using MadeFuzhuanStore = std::map<QString, MadeFuzhuanList>;

// The talismans the player made by hand: one save document, read on first use and written whole
// after every change. The order of a list matters: a record whose count changes moves to its end.
class FuzhuanStore {
 public:
  FuzhuanStore(IoTool& io, QString data_dir);
  FuzhuanStore(const FuzhuanStore&) = delete;
  FuzhuanStore& operator=(const FuzhuanStore&) = delete;

  // The number of records (not of talismans) under the name, count-0 records included.
  // Nothing when there is no list for the name, or no save file yet: then the store stays
  // unread and the next operation tries again.
  std::optional<int64_t> get_fuzhuan_num_by_name(const QString& fuzhuan_name);
  // Appends a new record to the list of its name and saves.
  MadeFuzhuanPtr save_new_maked_fuzhuan(MadeFuzhuan record);
  // The store's own list (later changes show in it); nullptr when the name has none.
  const MadeFuzhuanList* get_all_maked_fuzhuan_by_name(const QString& fuzhuan_name);
  // Adds n to the record's count, moves it to the end of its list and saves.
  void change_fuzhuan_num(const MadeFuzhuanPtr& record, int64_t n);
  const MadeFuzhuanStore& get_all_maked_fuzhuan();
  // The sum of the counts under the name; 0 when it has none.
  int64_t get_fuzhuan_total_has_num_by_name(const QString& fuzhuan_name);
  // Takes one from the first record in list order that holds any, moves it to the end and
  // saves. False (nothing written) when no record of the name holds one.
  bool use_one_fuzhuan_by_name(const QString& fuzhuan_name);

  // --- Forming.
  // The save name the next talisman of that name gets: the name itself for the first, then the
  // name followed by the number of records already held.
  QString next_save_name(const QString& fuzhuan_name);
  // A new record with the next save name, the grade (1 极品 ... 4 下品), its picture path and a
  // count of 1; not stored yet.
  MadeFuzhuan make_maked_fuzhuan(const QString& fuzhuan_name, int64_t level_num,
                                 std::vector<FuzhuanLine> lines);

  // --- Pictures. Only a PNG in the data directory's fuzhuan/ folder named by a save name of
  // the game's own form is ever opened or written.
  // A recipe's display name, then nothing or a count without leading zeros.
  static bool is_fuzhuan_save_name(const QString& save_name);
  // "<data dir>/fuzhuan/<save name>.png"; empty for a save name not of our form.
  QString picture_path_for(const QString& save_name) const;
  // The record's stored path when it is one we would have written; empty otherwise.
  QString picture_path(const MadeFuzhuan& record) const;
  // A null image for a missing picture, a path that is not ours, or anything but a plain file
  // holding a PNG within the bounds below.
  QImage load_picture(const MadeFuzhuan& record) const;
  // Encoded whole, then written as the saves are: the old picture or the new one stands under
  // the name whenever the game stops; a link or anything else at the name is moved aside.
  bool save_picture(const QString& save_name, const QImage& picture) const;
  // A picture is the paper (1200 x 2158); these leave room and stop a file that claims more.
  static constexpr qint64 kMaxPictureBytes = qint64{16} << 20;
  static constexpr int kMaxPictureSide = 4096;
  static constexpr int kMaxPictureMegabytes = 64;

  // The document as written; records read from `doc` (missing or malformed values fall back to
  // defaults, entries that are no record are skipped).
  QJsonObject to_json() const;
  static MadeFuzhuanStore from_json(const QJsonObject& doc);
  static QString color_text(const QColor& c);
  static QString point_text(const QPointF& p);

  bool loaded() const { return loaded_; }

  static constexpr const char* kSavePath = "auto_load_gs/fuzhuan_data";
  static constexpr const char* kPictureDir = "fuzhuan";
  // Counts stay within what a saved number holds exactly.
  static constexpr int64_t kMaxHasNum = int64_t{1} << 53;

 private:
  // Reads the document unless it is in memory; with `keep_unread_without_file`, a missing file
  // leaves the store unread. True when the store is in memory afterwards.
  bool ensure_loaded(bool keep_unread_without_file = false);
  void save();
  MadeFuzhuanList& list_for(const QString& fuzhuan_name);
  // Moves the list entry at `at` to the end with its count changed by n.
  void move_to_end_with(MadeFuzhuanList& list, std::size_t at, int64_t n);

  IoTool& io_;
  QString data_dir_;
  bool loaded_ = false;
  MadeFuzhuanStore store_;
};

}  // namespace lingfu
