#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <type_traits>

#include "core/battle/battle_world.h"
#include "core/battle/fight_fuzhuan.h"
#include "core/tools/elements.h"
#include "support/fakes.h"
#include "support/headless_stage.h"
#include "support/pictures.h"
#include "support/snapshot.h"
#include "ui/battle/battle_sound.h"
#include "ui/battle/field_view.h"
#include "ui/source_over.h"
#include "ui/game_window.h"
#include "ui/music.h"
#include "ui/shell.h"
#include "ui/stage.h"
#include "ui/style.h"

namespace lingfu::testing {
namespace {

int nearest_element(QColor c) {
  int best = -1;
  double best_d = 1e18;
  for (const Element& e : elements()) {
    const double d = std::pow(c.red() - e.color.red(), 2) + std::pow(c.green() - e.color.green(), 2) +
                     std::pow(c.blue() - e.color.blue(), 2);
    if (d < best_d) best_d = d, best = e.index;
  }
  return best;
}

// Pixels of `a` and `b` that differ within `r` (game pixels of a 1500 x 3200 picture).
int changed_in(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(a.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(a.width() - 1, r.right()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

QRect around(double x, double y, double r) { return QRect(int(x - r), int(y - r), int(2 * r), int(2 * r)); }

// A window with nothing on its stage (the field shows through), a stage-1 field opened on the
// game's clock, and its view in the window's scene.
class FieldViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    style::load_game_font();
    t.confirm_clock();
    window = std::make_unique<GameWindow>(*t.game);
    window->shell().show_base(new QWidget);
    QCoreApplication::processEvents();  // the main screen and its sky go
    fight().set_level_info(1);
    world = std::make_unique<BattleWorld>(t.game->game_clock, fight());
    view = std::make_unique<FieldView>(window->stage()->scene(), *world, fight());
  }
  FightInfo& fight() { return t.game->fight; }
  // The world here is changed by hand, not by its steps: the view is told.
  QImage picture() {
    if (view) view->item()->changed();
    return window->render_game_pixels();
  }
  BattleEnemy& enemy_at(double x, double y, const QString& element, int64_t hp) {
    BattleEnemy e;
    e.x = x;
    e.y = y;
    e.enemy_attr = element;
    e.element = element_by_name(element)->index;
    e.HP = hp;
    e.hurt = 1;
    e.size = 0.5;
    return world->add_enemy(e);
  }
  BattleBall& ball_at(double x, double y, const QString& element) {
    BattleBall& b = world->launch({element, 4, 5, 6});
    b.x = x;
    b.y = y;
    b.scale = 0.05;  // 30 game pixels round
    return b;
  }
  void advance(std::chrono::milliseconds ms) { t.game->game_clock.advance(ms); }

  TestGame t;
  std::unique_ptr<GameWindow> window;
  std::unique_ptr<BattleWorld> world;
  std::unique_ptr<FieldView> view;
};

// Every body is drawn where the world holds it, balls in their element's colour, living
// enemies with their HP below them; a moved ball leaves nothing where it was.
TEST_F(FieldViewTest, DrawsEveryBodyWhereTheWorldHoldsIt) {
  view->set_show_enemy_line(false);
  const QImage empty = picture();
  struct Body {
    double x, y;
    const char* element;
  };
  const Body balls[] = {{200, 400, "金"}, {1300, 500, "水"}, {300, 2800, "火"}, {1250, 2700, "木"}};
  for (const Body& b : balls) ball_at(b.x, b.y, QString::fromUtf8(b.element));
  enemy_at(400, 1200, QStringLiteral("雷"), 12);
  enemy_at(1100, 2200, QStringLiteral("土"), 0).shrink_left = BattleWorld::kShrinkSeconds;
  const BattleEnemy& living = world->enemies()[0];
  const BattleEnemy& dying = world->enemies()[1];
  const QImage shown = picture();

  for (const Body& b : balls) {
    SCOPED_TRACE(b.element);
    const QRect disc = around(b.x, b.y, 10);  // inside its 30 px radius
    EXPECT_EQ(changed_in(empty, shown, disc), disc.width() * disc.height()) << "no ball drawn there";
    EXPECT_EQ(nearest_element(shown.pixel(int(b.x), int(b.y))), element_by_name(QString::fromUtf8(b.element))->index);
  }
  for (const BattleEnemy* e : {&living, &dying}) {
    const QRect body = around(e->x, e->y, e->radius() * 0.6);
    EXPECT_GT(changed_in(empty, shown, body), body.width() * body.height() / 2);
  }
  // The HP label under the living enemy only.
  auto label_area = [](const BattleEnemy& e) {
    return QRect(int(e.x - 60), int(e.y + e.radius() + FieldItem::kLabelGap), 120, 50);
  };
  EXPECT_GT(changed_in(empty, shown, label_area(living)), 50);
  EXPECT_EQ(changed_in(empty, shown, label_area(dying)), 0);
  // Between the bodies the field is as it was.
  EXPECT_EQ(changed_in(empty, shown, QRect(600, 300, 300, 300)), 0);

  world->balls()[0].x = 700;
  world->balls()[0].y = 450;
  const QImage moved = picture();
  EXPECT_EQ(changed_in(empty, moved, around(200, 400, 40)), 0) << "the ball's old place kept a trace";
  EXPECT_GT(changed_in(empty, moved, around(700, 450, 10)), 300);
}

// The player's route runs from the player through the points, and back to the player only when
// the balls loop; the enemies' routes run from each spawn point to the player; both toggle.
TEST_F(FieldViewTest, RoutesFollowThePointsTheLoopsAndTheToggles) {
  view->set_show_player_line(false);
  view->set_show_enemy_line(false);
  const QImage none = picture();
  for (QPointF p : {QPointF(750, 900), QPointF(1200, 1200)}) fight().add_player_point(p);
  const QPointF back = (QPointF(1200, 1200) + FightInfo::kPlayerPos) / 2;  // on the closing leg
  const QPointF first = (QPointF(750, 900) + FightInfo::kPlayerPos) / 2;   // on the first leg
  // Where an enemy route crosses the field: a tenth of the way from the player to a spawn point.
  const QPointF spawn = fight().enemy_born_pos.at(0);
  const QPointF enemy_line = FightInfo::kPlayerPos + (spawn - FightInfo::kPlayerPos) * 0.25;
  struct Case {
    const char* name;
    int64_t replay;
    bool player, enemy;
    bool first_leg, closing_leg, enemy_leg;
  };
  const Case cases[] = {
      {"no loops", 0, true, false, true, false, false},
      {"one loop", 1, true, false, true, true, false},
      {"player's hidden", 2, false, true, false, false, true},
      {"both", 2, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fight().replay_level = c.replay;
    view->set_show_player_line(c.player);
    view->set_show_enemy_line(c.enemy);
    const QImage shown = picture();
    EXPECT_EQ(changed_in(none, shown, around(first.x(), first.y(), 6)) > 0, c.first_leg);
    EXPECT_EQ(changed_in(none, shown, around(back.x(), back.y(), 6)) > 0, c.closing_leg);
    EXPECT_EQ(changed_in(none, shown, around(enemy_line.x(), enemy_line.y(), 6)) > 0, c.enemy_leg);
    // The points themselves stay whatever the toggles say.
    EXPECT_GT(changed_in(none, shown, around(1200, 1200, 10)), 0);
  }
}

// The view's item goes with it: nothing of the battle is left in the scene or its picture.
TEST_F(FieldViewTest, LeavesNothingInTheSceneWhenDestroyed) {
  view.reset();
  const int before = int(window->stage()->scene()->items().size());
  const QImage empty = picture();
  view = std::make_unique<FieldView>(window->stage()->scene(), *world, fight());
  EXPECT_EQ(view->item()->zValue(), FieldView::kZ);
  EXPECT_EQ(int(window->stage()->scene()->items().size()), before + 1);
  ball_at(400, 400, QStringLiteral("金"));
  enemy_at(900, 2000, QStringLiteral("风"), 5);
  EXPECT_NE(picture(), empty);
  view.reset();
  EXPECT_EQ(int(window->stage()->scene()->items().size()), before);
  EXPECT_EQ(picture(), empty);
}

// The window drawn at another size makes the body pictures anew at its scale.
TEST_F(FieldViewTest, BodyPicturesFollowTheWindowsScale) {
  ball_at(400, 400, QStringLiteral("金"));
  window->resize(450, 960);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->viewport()->grab();
  EXPECT_NEAR(view->item()->picture_scale(), 0.3, 0.01);
  window->resize(900, 1920);
  QCoreApplication::processEvents();
  window->viewport()->grab();
  EXPECT_NEAR(view->item()->picture_scale(), 0.6, 0.01);
}

// The field scene drawn into a picture `size` large at `k` device pixels per game pixel with
// its corner at `origin`, in pieces of `piece` (as the window repaints what changed), each
// drawn under its own clip. Into a QImage the moving field is laid straight into its pixels;
// into a QPixmap as well (a raster picture holds an image).
template <class Picture = QImage>
QImage drawn_in_pieces(QGraphicsScene* scene, QSize size, double k, QPointF origin, QSize piece) {
  Picture img = [&] {
    if constexpr (std::is_same_v<Picture, QImage>)
      return QImage(size, QImage::Format_RGB32);
    else
      return QPixmap(size);
  }();
  img.fill(style::kInk);
  QPainter p(&img);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  for (int y = 0; y < size.height(); y += piece.height()) {
    for (int x = 0; x < size.width(); x += piece.width()) {
      const QRect r = QRect(QPoint(x, y), piece) & QRect(QPoint(0, 0), size);
      p.setClipRect(r);
      scene->render(&p, QRectF(r), QRectF((QPointF(r.topLeft()) - origin) / k, QSizeF(r.size()) / k),
                    Qt::IgnoreAspectRatio);
    }
  }
  p.end();
  if constexpr (std::is_same_v<Picture, QImage>)
    return img;
  else
    return img.toImage().convertToFormat(QImage::Format_RGB32);
}

// Columns and rows of the picture across which the gold route from `a` to `b` (game pixels)
// is missing: along the middle of the leg, each column (and each row) the line crosses holds
// a pixel of its colour near the line's centre.
int route_gaps(const QImage& img, QPointF a, QPointF b, double k, QPointF origin) {
  const QPointF da = a * k + origin, db = b * k + origin;
  int gaps = 0;
  auto lit = [&](int x, int y) { return img.rect().contains(x, y) && qGreen(img.pixel(x, y)) > 90; };
  for (int axis = 0; axis < 2; ++axis) {
    const double from = axis ? da.y() : da.x(), to = axis ? db.y() : db.x();
    const double lo = std::min(from, to), hi = std::max(from, to);
    for (int v = int(lo + (hi - lo) * 0.2); v <= int(lo + (hi - lo) * 0.8); ++v) {
      const double s = (v + 0.5 - from) / (to - from);
      const QPointF at = da + (db - da) * s;
      bool found = false;
      for (int d = -3; d <= 3 && !found; ++d)
        found = axis ? lit(int(at.x()) + d, v) : lit(v, int(at.y()) + d);
      gaps += !found;
    }
  }
  return gaps;
}

// The field drawn in pieces, at a scale where tiles and pieces fall between device pixels,
// standing and moving: the same picture as drawn in one go, and the route unbroken (its
// picture was blitted in parts placed at fractions, each rounded on its own: a column or a row
// of the line went missing where two parts met).
TEST_F(FieldViewTest, DrawnInPiecesAsDrawnWhole) {
  const QPointF points[] = {{750, 1150}, {1150, 1600}, {750, 2050}};
  for (QPointF p : points) fight().add_player_point(p);
  QGraphicsScene* scene = window->stage()->scene();
  struct Case {
    double k;
    QPointF origin;
  };
  for (const bool moving : {false, true}) {
    if (moving) {
      fight().has_selected_fuzhuan.base = {QStringLiteral("金气符")};
      fight().start_fight();
    }
    ASSERT_EQ(world->needs_time(), moving);
    for (const Case& c : {Case{0.4137, {0.37, 0.61}}, Case{0.2713, {3.3, 0.25}}}) {
      SCOPED_TRACE(::testing::Message() << "scale " << c.k << (moving ? ", moving" : ", standing"));
      view->item()->changed();
      const QSize size(int(std::ceil(1500 * c.k + c.origin.x())), int(std::ceil(3200 * c.k + c.origin.y())));
      const QImage whole = drawn_in_pieces(scene, size, c.k, c.origin, size);
      const QImage pieces = drawn_in_pieces(scene, size, c.k, c.origin, QSize(37, 29));
      const PictureDiff d = compare_pictures(whole, pieces, 0);
      EXPECT_EQ(d.pixels, 0) << "differing within " << d.where.x() << "," << d.where.y() << " "
                             << d.where.width() << "x" << d.where.height();
      EXPECT_EQ(route_gaps(whole, points[0], points[1], c.k, c.origin), 0);
      EXPECT_EQ(route_gaps(pieces, points[0], points[1], c.k, c.origin), 0);
    }
  }
}

// A moving field laid straight into an image's pixels is the painter's picture to the bit:
// overlapping balls, enemies small and grown (the grown ones scaled by the painter), a dying
// one, labels, the HP bar, numbers at every stage of their shrink and the routes, at scale 1
// and at a scale and corner between pixels, whole and in pieces.
TEST_F(FieldViewTest, LaidIntoTheImageAsThePainterDrawsIt) {
  for (QPointF p : {QPointF(750, 1150), QPointF(1150, 1600), QPointF(750, 2050)}) fight().add_player_point(p);
  fight().replay_level = 1;
  view->set_show_enemy_line(true);
  fight().has_selected_fuzhuan.base = {QStringLiteral("金气符")};
  fight().start_fight();
  ASSERT_TRUE(world->needs_time());
  const char* names[] = {"金", "木", "水", "火", "土", "风", "雷"};
  for (int i = 0; i < 60; ++i) {
    BattleBall& b = ball_at(300 + 17 * i, 1000 + 23 * (i % 9), QString::fromUtf8(names[i % 7]));
    b.scale = 0.03 + 0.01 * (i % 5);
  }
  for (int i = 0; i < 12; ++i) {
    BattleEnemy& e = enemy_at(250 + 90 * i, 1100 + 40 * (i % 4), QString::fromUtf8(names[i % 7]), 30 + i);
    e.work = false;
    if (i == 3) e.size = 1.7;  // wider than kExactSide at scale 1: a scaled picture
  }
  world->enemies()[5].shrink_left = BattleWorld::kShrinkSeconds / 2;  // dying
  for (int i = 0; i < 24; ++i) {
    BattleEnemy& e = world->enemies()[std::size_t(i % 12)];
    if (!e.dying()) world->get_hurt(e, 1 + i % 3, 1 + i % 2, QStringLiteral("金"));
    world->step();  // numbers of every age
  }
  fight().player_hp = 7;
  ASSERT_GE(world->float_texts().size(), 10u);
  QGraphicsScene* scene = window->stage()->scene();
  window->stage()->graphicsProxyWidget()->hide();  // the field alone: the stage is not ours here
  struct Case {
    double k;
    QPointF origin;
    QSize piece;
  };
  for (const Case& c : {Case{1.0, {0, 0}, {1500, 3200}}, Case{1.0, {0, 0}, {83, 61}}, Case{0.4137, {0.37, 0.61}, {37, 29}},
                        Case{0.6, {3, 0}, {900, 1920}}}) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.k << ", pieces " << c.piece.width() << "x" << c.piece.height());
    view->item()->changed();
    const QSize size(int(std::ceil(1500 * c.k + c.origin.x())), int(std::ceil(3200 * c.k + c.origin.y())));
    const int64_t direct = view->item()->direct_paints();
    const QImage laid = drawn_in_pieces<QPixmap>(scene, size, c.k, c.origin, c.piece);
    EXPECT_GE(view->item()->direct_paints() - direct, (size.width() / c.piece.width()) * (size.height() / c.piece.height()))
        << "a piece was drawn through the painter";
    view->item()->lay_into_images = false;
    const QImage painted = drawn_in_pieces<QImage>(scene, size, c.k, c.origin, c.piece);
    view->item()->lay_into_images = true;
    const PictureDiff d = compare_pictures(laid, painted, 0);
    EXPECT_EQ(d.pixels, 0) << "differing within " << d.where.x() << "," << d.where.y() << " " << d.where.width() << "x"
                           << d.where.height();
  }
}

// The pixels laid over an image are the painter's own blend of the same picture, to the bit:
// clear, opaque and partly covered pixels, over opaque and over translucent ones, in runs of
// every length the blend takes in groups and one by one, by eight and by four.
TEST(SourceOverTest, BlendsAsThePainterBlends) {
  std::mt19937 rng(21);
  auto premultiplied = [&](int alpha) {
    const int a = alpha >= 0 ? alpha : int(rng() % 256);
    auto c = [&] { return a ? int(rng() % uint32_t(a + 1)) : 0; };
    return qRgba(c(), c(), c(), a);
  };
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (int n : {1, 3, 4, 5, 8, 13, 64}) {
      SCOPED_TRACE(::testing::Message() << "format " << int(format) << ", " << n << " pixels");
      for (int round = 0; round < 20; ++round) {
        QImage src(n, 1, QImage::Format_ARGB32_Premultiplied), dst(n, 1, format);
        for (int x = 0; x < n; ++x) {
          // Runs of clear, opaque and mixed pixels, so whole groups of each are met.
          const int kind = (x / 4 + round) % 4;
          src.setPixel(x, 0, premultiplied(kind == 0 ? 0 : kind == 1 ? 255 : -1));
          dst.setPixel(x, 0, format == QImage::Format_RGB32 ? qRgb(int(rng() % 256), int(rng() % 256), int(rng() % 256))
                                                             : premultiplied(-1));
        }
        QImage by_painter = dst.copy();
        {
          QPainter p(&by_painter);
          p.drawImage(QPoint(0, 0), src);
        }
        for (auto* blend : {&source_over, &source_over_by_four}) {
          QImage laid = dst.copy();
          blend(reinterpret_cast<uint32_t*>(laid.bits()), reinterpret_cast<const uint32_t*>(src.constBits()), n);
          const auto* got = reinterpret_cast<const uint32_t*>(laid.constScanLine(0));
          const auto* want = reinterpret_cast<const uint32_t*>(by_painter.constScanLine(0));
          for (int x = 0; x < n; ++x)
            ASSERT_EQ(got[x], want[x]) << "pixel " << x << (blend == &source_over ? "" : ", four at a time");
        }
      }
    }
  }
}

// A shown window's frames lay the moving bodies straight into its backing store, placed once
// for all the pieces of a paint; what it holds then is the painter's drawing of the field.
TEST_F(FieldViewTest, TheWindowsFramesLayTheBodiesIntoItsPicture) {
  window->resize(900, 1920);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Stage* stage = window->stage();
  stage->stop_frames();
  for (QPointF p : {QPointF(750, 1150), QPointF(1150, 1600), QPointF(750, 2050)}) fight().add_player_point(p);
  fight().has_selected_fuzhuan.base = {QStringLiteral("金气符")};
  fight().start_fight();
  for (int i = 0; i < 30; ++i) fight().all_bullet.push_back({QStringLiteral("金"), 4, 5, 6});
  for (int i = 0; i < 8; ++i) enemy_at(300 + 120 * i, 1000 + 90 * i, QStringLiteral("木"), 50).speed = 0;
  QCoreApplication::processEvents();
  const int64_t direct = view->item()->direct_paints(), placed = view->item()->frames_placed();
  for (int i = 0; i < 90; ++i) {
    advance(std::chrono::milliseconds(16));
    stage->on_frame_timer();
    QCoreApplication::processEvents();
  }
  ASSERT_GT(world->balls().size(), 3u);
  ASSERT_GT(world->float_texts().size(), 0u);
  const int64_t paints = view->item()->direct_paints() - direct;
  const int64_t frames = view->item()->frames_placed() - placed;
  EXPECT_GT(frames, 30);
  EXPECT_GT(paints, frames) << "each frame's pieces share its placing";
  const QImage seen = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
  view->item()->lay_into_images = false;
  const PictureDiff d = compare_pictures(seen.copy(window->viewport()->geometry()), fresh_picture(*window), 0);
  EXPECT_EQ(d.pixels, 0) << "stale or differing pixels in (" << d.where.x() << "," << d.where.y() << " "
                         << d.where.width() << "x" << d.where.height() << ")";
}

// A slot of the text pool is drawn once per text and taken again once its text left the field;
// a new picture is made only when more texts show at once than ever before, or the scale moves.
TEST(TextPicturePoolTest, ReusesItsSlots) {
  style::load_game_font();
  TextPicturePool pool({QSizeF(100, 50), 30, true});
  int64_t frame = 0;
  auto show = [&](std::initializer_list<int64_t> numbers, double scale = 1.0) {
    ++frame;
    for (int64_t n : numbers) pool.picture(QString(), n, 0, scale, frame);
  };
  show({1, 2, 3});
  EXPECT_EQ(pool.pictures_made(), 3);
  show({1, 2, 3});
  EXPECT_EQ(pool.texts_drawn(), 3) << "a text on the field was drawn again";
  show({4, 5, 6});  // the first three left: their slots take the new ones
  EXPECT_EQ(pool.pictures_made(), 3);
  EXPECT_EQ(pool.texts_drawn(), 6);
  show({4, 5, 6, 7});
  EXPECT_EQ(pool.pictures_made(), 4);
  // Two texts that differ only in colour are two pictures.
  ++frame;
  const QImage gold = pool.picture(QStringLiteral("-3"), 0, 0, 1.0, frame).pixmap.toImage();
  const QImage wood = pool.picture(QStringLiteral("-3"), 0, 1, 1.0, frame).pixmap.toImage();
  EXPECT_NE(gold, wood);
  show({4}, 0.5);
  const TextPicturePool::Picture& half = pool.picture(QString(), 4, 0, 0.5, frame);
  EXPECT_EQ(half.pixmap.size(), QSize(50, 25));
  EXPECT_TRUE(half.pixmap.rect().contains(half.ink));
  EXPECT_LT(half.ink.width(), 50) << "the ink of one digit is narrower than its slot";
}

// Through a fight's hits: each text is drawn once into a slot, and the pool holds no more
// pictures than texts ever float at once.
TEST_F(FieldViewTest, FloatingNumbersComeFromThePool) {
  window->resize(450, 960);
  enemy_at(750, 600, QStringLiteral("木"), 1000000).work = false;
  size_t most = 0;
  const int hits = 100;
  for (int i = 0; i < hits; ++i) {
    BattleEnemy& e = world->enemies()[0];
    world->get_hurt(e, 1 + i % 5, 2, QStringLiteral("金"));  // a stack more each hit: a new text
    e.size = 0.5;  // a hit it survives makes it grow: kept to its size
    world->step();
    most = std::max(most, world->float_texts().size());
    view->item()->changed();
    window->viewport()->grab();
  }
  const TextPicturePool& pool = view->item()->float_pool();
  EXPECT_EQ(pool.texts_drawn(), hits);
  EXPECT_LE(pool.pictures_made(), int64_t(most));
  EXPECT_GE(most, 40u) << "the texts float for 0.8 s";
  // Turned off, none are drawn.
  view->item()->changed();
  const QImage with = window->viewport()->grab().toImage();
  view->set_float_texts_shown(false);
  EXPECT_NE(window->viewport()->grab().toImage(), with);
}

// The stage's frames run while the fight moves and sleep before it, once it is frozen and
// everything stopped shrinking, and the item is not drawn again meanwhile.
TEST_F(FieldViewTest, FramesSleepWhenTheFightStands) {
  window->resize(450, 960);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Stage* stage = window->stage();
  stage->stop_frames();
  QCoreApplication::processEvents();
  auto frame = [&] {
    advance(std::chrono::milliseconds(16));
    stage->on_frame_timer();
    QCoreApplication::processEvents();
  };
  frame();
  EXPECT_EQ(stage->frames_per_wake(), Stage::kMaxSleepFrames) << "before the start";

  fight().add_player_point(QPointF(750, 1000));
  fight().has_selected_fuzhuan.base = {QStringLiteral("金气符")};
  fight().start_fight();
  fight().all_bullet.push_back({QStringLiteral("金"), 4, 5, 6});
  const int64_t painted = view->item()->paints();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(stage->frames_per_wake(), 1) << "while the fight moves";
  EXPECT_GT(view->item()->paints(), painted);

  fight().pause();
  advance(std::chrono::seconds(2));  // the shrinks and texts end; the step stops
  frame();
  ASSERT_FALSE(world->needs_time());
  EXPECT_EQ(stage->frames_per_wake(), Stage::kMaxSleepFrames) << "frozen";
  const int64_t frozen = view->item()->paints();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(view->item()->paints(), frozen);
  // Standing, the field is one picture, made once and kept; moving, it is drawn body by body.
  window->viewport()->grab();
  EXPECT_TRUE(view->item()->layer_kept());

  fight().resume();
  frame();
  frame();
  EXPECT_EQ(stage->frames_per_wake(), 1) << "moving again";
  EXPECT_FALSE(view->item()->layer_kept());
}

// --- Sound

// Each element's sound is a clip of its own, made by our code, and the committed files are those
// bytes.
TEST(BattleSoundTest, ElementSoundsAreOursAndDistinct) {
  QSet<QByteArray> seen;
  for (const Element& e : elements()) {
    SCOPED_TRACE(e.key.toStdString());
    const QByteArray wav = make_element_sound_wav(e.index);
    ASSERT_GT(wav.size(), 44);
    EXPECT_TRUE(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE");
    // Heard: the loudest sample is well above silence, and the clip ends quiet.
    const auto* pcm = reinterpret_cast<const qint16*>(wav.constData() + 44);
    const int n = int((wav.size() - 44) / 2);
    int loudest = 0;
    for (int i = 0; i < n; ++i) loudest = std::max(loudest, std::abs(int(pcm[i])));
    EXPECT_GT(loudest, 8000);
    EXPECT_LT(std::abs(int(pcm[n - 1])), 200);
    seen.insert(wav);
    QFile f(QStringLiteral(LINGFU_SOURCE_DIR "/assets/sounds/%1.wav").arg(e.key));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), wav) << "assets/sounds differ from what tools/make_sounds writes";
    EXPECT_TRUE(QFile::exists(BattleSound::sound_url(e.index).toString().mid(3)));  // qrc:/x -> :/x
  }
  EXPECT_EQ(seen.size(), kElementCount);
}

// The battle air plays while the field is open; an entering enemy asks for its element's sound
// only while the music setting is on; under LINGFU_SILENT no device opens.
TEST_F(FieldViewTest, SoundFollowsTheMusicSetting) {
  MusicPlayer* music = window->shell().music();
  ASSERT_EQ(music->air(), Air::Main);
  auto sound = std::make_unique<BattleSound>(*world, t.game->global, music);
  EXPECT_EQ(music->air(), Air::Battle);
  ASSERT_TRUE(t.game->global.music_state);
  enemy_at(100, 100, QStringLiteral("金"), 3);
  enemy_at(100, 100, QStringLiteral("灭"), 3);
  EXPECT_EQ(sound->asked(), 2);
  t.game->global.change_music_state();
  enemy_at(100, 100, QStringLiteral("金"), 3);
  EXPECT_EQ(sound->asked(), 2);
  EXPECT_FALSE(sound->device_opened());
  sound.reset();
  EXPECT_EQ(music->air(), Air::Main);
  EXPECT_FALSE(make_battle_music_wav().isEmpty());
}

// --- Pictures for looking at

// Stage 1 as the headless replay plays it, in a window 900 wide with nothing over the field.
TEST(FieldPictures, PicturesOnlyBeforeAndDuringAFight) {
  style::load_game_font();
  HeadlessStage stage(7, 1);
  stage.game.fight.replay_level = 1;
  GameWindow window(stage.game);
  window.shell().show_base(new QWidget);
  window.resize(900, 1920);
  FieldView view(window.stage()->scene(), *stage.world, stage.game.fight);
  QCoreApplication::processEvents();
  snapshot(window, QStringLiteral("field_before_fight"));
  FightFuzhuanEntry entry = *FightFuzhuanEntry::base(HeadlessStage::kTalisman, 200);
  // On until a few enemies walk among the balls and numbers float off them.
  auto busy = [&] { return stage.world->enemies().size() >= 4 && stage.world->float_texts().size() >= 2; };
  while (!busy() && stage.clock.now() < std::chrono::seconds(90)) {
    if (stage.game.fight.all_bullet.empty()) use_fight_fuzhuan(stage.game.fight, entry);
    stage.clock.advance(std::chrono::milliseconds(50));
  }
  snapshot(window, QStringLiteral("field_during_fight"));
}

}  // namespace
}  // namespace lingfu::testing
