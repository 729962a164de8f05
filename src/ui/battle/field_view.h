#pragma once
#include <QColor>
#include <QGraphicsItem>
#include <QObject>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QGraphicsScene;

namespace lingfu {

class BattleWorld;
class FightInfo;
class Stage;

// Small text pictures drawn once and handed out again while their text is on the field: the
// floating numbers and the HP labels. A text is found by its key (a number, or a text, and a
// tag for its colour); a lookup allocates nothing. Every slot's picture has the pool's one
// size, so a slot freed by a text that left the field is drawn over in place for the next one.
class TextPicturePool {
 public:
  struct Style {
    QSizeF box;       // a slot's size in game pixels
    int font_px;      // in game pixels
    bool bold;
  };
  explicit TextPicturePool(Style style) : style_(style) {}

  // A floating text shrinks away in this many steps of its size.
  static constexpr int kShrinkSteps = 32;
  // A slot's picture and the part of it the text covers (what is worth drawing).
  struct Picture {
    QPixmap pixmap;
    QImage image;  // the pixmap's own pixels, shared, for blits outside a painter
    QRect ink;
    // The ink part at `step` / kShrinkSteps of its size, made when first asked for: a shrinking
    // text is a plain blit, not a scaled drawing, each frame.
    const QImage& shrunk(int step) const;
    mutable std::array<QImage, kShrinkSteps> shrunk_;
  };

  // `number` is shown when `text` is empty. `tag` is the element's index (its colour), or
  // kLight for light text. Drawn at `scale` device pixels per game pixel; `frame` marks the
  // slot as in use this frame, so it is not taken for another text before the frame ends.
  const Picture& picture(const QString& text, int64_t number, int tag, double scale, int64_t frame);
  static constexpr int kLight = -2;

  // Pictures made (a new slot's buffer) and texts drawn into a slot, over the pool's life.
  int64_t pictures_made() const { return pictures_made_; }
  int64_t texts_drawn() const { return texts_drawn_; }
  int slot_count() const { return int(slots_.size()); }
  const Style& style() const { return style_; }

 private:
  struct Key {
    QString text;
    int64_t number = 0;
    int tag = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  struct Slot {
    Key key;
    Picture picture;
    int64_t used = -1;  // the frame it was last handed out in
  };
  void draw(Slot& slot);

  Style style_;
  double scale_ = 0;
  std::vector<Slot> slots_;
  std::unordered_map<Key, int, KeyHash> index_;
  int64_t pictures_made_ = 0;
  int64_t texts_drawn_ = 0;
};

// The one item that draws the whole field from the world: routes, enemies, balls, the player
// figure and the floating numbers, every frame the world moved. Bodies are blits of pictures
// drawn once per element and size at the window's device scale.
class FieldItem : public QGraphicsItem {
 public:
  FieldItem(const BattleWorld& world, const FightInfo& fight);
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  bool show_player_line = true;
  bool show_enemy_line = true;
  bool show_float_texts = true;
  // A moving field is laid straight into the painter's image where it can be (a window's
  // backing store, a raster picture at whole pixels); off, every paint goes through the
  // painter, as the two are compared.
  bool lay_into_images = true;

  // Asks the scene to draw again where a body, label or number stands now or stood at the
  // last call: the tiles of kTile game pixels they touch, joined along each row. The routes
  // and the ground between the bodies are not drawn again.
  void update_bodies();
  // Something beside the bodies changed (a point, a toggle, the HP): all of it is drawn again.
  void changed();
  static constexpr int kTile = 100;
  // Where tile `i` (a column or a row) starts in the field's pictures at `k` device pixels per
  // game pixel, in whole pixels; and the tile of `count` holding pixel `px`.
  static int tile_edge(int i, double k);
  static int tile_at(int px, double k, int count);
  // Whether the standing field's picture is kept (between a paint and the next change).
  bool layer_kept() const { return !layer_.isNull(); }
  // Tiles asked for by the last update_bodies.
  int last_tiles() const { return last_tiles_; }
  // Paints that laid the bodies straight into the painter's image, and frames placed for them.
  int64_t direct_paints() const { return direct_paints_; }
  int64_t frames_placed() const { return frames_placed_; }

  const TextPicturePool& float_pool() const { return float_pool_; }
  const TextPicturePool& label_pool() const { return label_pool_; }
  // The device scale the body pictures were last made for (0 before the first paint).
  double picture_scale() const { return scale_; }
  int64_t paints() const { return paints_; }

  // Drawn sizes, in game pixels.
  static constexpr double kPointRadius = 26;
  static constexpr double kPlayerLineWidth = 8;
  static constexpr double kEnemyLineWidth = 4;
  static constexpr double kLabelGap = 10;  // between an enemy and its HP label
  static constexpr QSizeF kHpBar{220, 26};
  static constexpr double kPlayerFigure = 110;  // the figure's height
  // Bodies up to this many device pixels across are blits of a picture of their own size.
  static constexpr int kExactSide = 96;
  // Pictures kept per kind of body before those not drawn for kKeepFrames frames are let go.
  static constexpr std::size_t kMaxPictures = 1024;
  static constexpr int64_t kKeepFrames = 120;
  // Body pictures drawn, over the item's life.
  int64_t body_pictures_made() const { return body_pictures_made_; }

 private:
  void drawn_at(double scale);
  void trim_pictures();
  const QImage& ball_picture(int element, int diameter);
  const QImage& enemy_picture(int element, int diameter);
  void paint_routes(QPainter* p);
  // Everything, straight from the world: `t` maps game pixels to the painter's, `exposed` in
  // the painter's pixels.
  void paint_field(QPainter* p, const QTransform& t, double dpr, const QRectF& exposed);

  // A picture placed for one frame, in device pixels of the painter at the identity: a part of
  // an image blitted 1:1 with its corner at `at`, or drawn scaled into `target` (painter
  // units), or `target` filled with `fill` (the HP bar).
  struct Sprite {
    QImage image;
    QRect source;
    QPoint at;
    QRectF target;
    QColor fill;
    bool at_point = false;  // drawn by the painter as a whole image at a point
    QRect bounds;           // the device pixels it may touch
  };
  // Where the painter's pixels lie when it draws plainly into an image at whole pixels.
  struct Direct {
    uchar* bits = nullptr;
    qsizetype bytes_per_line = 0;
    QPoint offset;  // of the painter's device pixels in the image
    QRect clip;     // the one rectangle it draws within, in the painter's device pixels
  };
  static bool direct_target(QPainter* p, double dpr, Direct& out);
  // Every body, label and number where this frame puts it, in the order they are drawn.
  void place_bodies(const QTransform& t, double dpr, std::vector<Sprite>& out);
  // The frame's placed bodies, kept for every piece of one window paint: the same world, the
  // same steps and the same transform. Bands of kBand device rows list the sprites over them.
  void place_frame(const QTransform& t);
  void paint_direct(QPainter* p, const Direct& d, const QTransform& t, const QRect& clip);
  static constexpr int kBand = 32;
  struct FrameKey {
    int64_t steps = -1, revision = -1;
    QTransform at;
    std::size_t balls = 0, enemies = 0, floats = 0;
    bool operator==(const FrameKey&) const = default;
  };
  FrameKey frame_key_;
  std::vector<Sprite> sprites_;
  int band_top_ = 0;
  std::vector<uint32_t> band_start_;  // per band and one past the last: where its list starts
  std::vector<uint32_t> band_sprites_;
  std::vector<uint32_t> picked_, merged_;
  int64_t revision_ = 0;  // moves with every update_bodies and changed
  // The routes' picture as runs of inked pixels along each row: what a piece blends.
  struct Run {
    int x, n;
    uint32_t pixels;  // into route_pixels_
  };
  std::vector<Run> route_runs_;
  std::vector<uint32_t> route_row_start_;  // per row of the picture, and one past the last
  std::vector<uint32_t> route_pixels_;
  int64_t direct_paints_ = 0;
  int64_t frames_placed_ = 0;
  // The routes at the device scale, drawn again when a point, a toggle or the loops change.
  const QPixmap& routes_picture(const QTransform& t, double dpr);

  const BattleWorld& world_;
  const FightInfo& fight_;
  double scale_ = 0;
  struct Kept {
    QImage image;
    int64_t used = 0;  // the frame it was last drawn in
  };
  std::unordered_map<uint32_t, Kept> balls_;
  std::unordered_map<uint32_t, Kept> enemies_;
  int64_t picture_clock_ = 0;
  int64_t body_pictures_made_ = 0;
  QPixmap player_;
  QImage player_image_;
  QPixmap routes_;
  QPixmap layer_;  // the standing field; null while it moves
  QTransform layer_at_;
  struct RouteState {
    std::vector<QPointF> points;
    bool closed = false, player = false, enemy = false;
    QTransform at;
    bool operator==(const RouteState&) const = default;
  } routes_drawn_;
  std::vector<uint8_t> route_tiles_;  // tiles a route or point crosses
  std::vector<uint8_t> tiles_shown_;  // tiles with something drawn at the last update_bodies
  std::vector<uint8_t> tiles_now_;
  int last_tiles_ = 0;
  int64_t shown_hp_ = -1;
  QString hp_text_;  // the player's label, made again only when the HP changes
  TextPicturePool float_pool_;
  TextPicturePool label_pool_;
  int64_t paints_ = 0;
};

// The battlefield's view: its item in the window's scene, in the world layer between the sky
// and the stage (kZ), drawn anew on each of the stage's frames in which the world moved. The
// frame clock sleeps while the world needs no time (before the start, frozen, over). It takes
// its item out of the scene when it goes; the world and the fight must outlive it.
class FieldView : public QObject {
  Q_OBJECT
 public:
  // Above the skies (-100, -90), below the stage's widgets (0).
  static constexpr double kZ = -50;

  // Follows the frames of the stage shown in `scene` (found through its proxy); with none,
  // `update_frame` is called by hand.
  FieldView(QGraphicsScene* scene, const BattleWorld& world, const FightInfo& fight, QObject* parent = nullptr);
  ~FieldView() override;

  // One frame: the item is drawn again when the world stepped since its last picture or the
  // routes changed; the stage's clock may sleep while the world needs no time.
  void update_frame();
  // Floating numbers off (reduced motion); the bodies and labels stay.
  void set_float_texts_shown(bool on);

  FieldItem* item() const { return item_; }
  bool player_line_shown() const { return item_->show_player_line; }
  bool enemy_line_shown() const { return item_->show_enemy_line; }

 public slots:
  void set_show_player_line(bool on);
  void set_show_enemy_line(bool on);

 private:
  void redraw();

  QPointer<QGraphicsScene> scene_;
  QPointer<Stage> stage_;
  const BattleWorld& world_;
  FieldItem* item_;
  int64_t drawn_steps_ = -1;
};

}  // namespace lingfu
