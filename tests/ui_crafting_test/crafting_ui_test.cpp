#include <QFileInfo>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "core/data/zhiju_data.h"
#include "core/tools/color_tool.h"
#include "core/tools/elements.h"
#include "support/pictures.h"
#include "ui/element_gem.h"

#include <cmath>

#include "crafting_ui_fixture.h"

namespace lingfu {
namespace {

// A new player with energy buys a level-1 pen, paper and the 金 and 土 inks, unlocks 金气符,
// draws 600 金 and 300 土 points by hand, infuses them and forms the talisman; after a restart it
// is still there.
TEST_F(CraftingUiTest, NewPlayerDrawsInfusesAndFormsAJinQiFu) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  for (const ZhijuRecord& offer : zhiju_data::get_zhiju_data_by_level(1)) {
    if (offer.is_pen() || offer.is_paper() || offer.ye_name == QStringLiteral("金") ||
        offer.ye_name == QStringLiteral("土")) {
      ASSERT_TRUE(bag().buy_zhiju(offer)) << offer.data_name.toStdString();
    }
  }
  open_zhifu();
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(zhifu->strip_offset(), 0);
  shot(QStringLiteral("zhifu_tool_pane"));

  use(QStringLiteral("一级符笔"));
  use(QStringLiteral("金灵液：一级"));
  use(QStringLiteral("一级符纸"));
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 49);
  EXPECT_TRUE(zhifu->tools()->brush_row()->isVisible());
  EXPECT_EQ(zhifu->tools()->brush_label()->text(), QStringLiteral("当前选择符笔笔触大小：15"));
  shot(QStringLiteral("zhifu_tool_pane_chosen"));

  right();
  EXPECT_TRUE(zhifu->draw()->paper_view()->isVisible());
  draw_stroke(600, 120);
  EXPECT_EQ(canvas().wait_zhuling_num, 600);
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 400);
  EXPECT_TRUE(zhifu->tools()->panel()->is_locked());

  left();
  EXPECT_FALSE(zhifu->tools()->panel()->lower_button()->isVisible());
  use(QStringLiteral("土灵液：一级"));
  right();
  draw_stroke(300, 1400);
  EXPECT_EQ(canvas().wait_zhuling_num, 900);
  EXPECT_EQ(bag().zhiju_l1.value("tu"), 700);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{100});
  const auto& bar = zhifu->draw()->tally_bar()->entries();
  ASSERT_EQ(bar.size(), 2);
  EXPECT_EQ(bar[0].width, 533);
  EXPECT_EQ(bar[1].width, 266);
  {
    // Each segment is as high as the bar: down a column of the 土 segment, right of the chips.
    const QImage drawn = zhifu->draw()->tally_bar()->grab().toImage();
    const QColor tu = color_tool::get_attr_color(QStringLiteral("土"));
    int rows = 0;
    for (int y = 0; y < drawn.height(); ++y) rows += drawn.pixelColor(700, y) == tu;
    EXPECT_GE(rows, has_draw_info::kBarHeight - 8);
  }
  shot(QStringLiteral("zhifu_canvas_pane"));

  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  press(bottom->toggle_button());
  EXPECT_TRUE(bottom->expanded());
  EXPECT_FALSE(zhifu->left_arrow()->isVisible());
  EXPECT_EQ(bottom->composition(), (QVector<QPair<QString, int64_t>>{{"金", 100}, {"土", 50}}));
  EXPECT_EQ(bottom->ratio_label()->text(), QStringLiteral("注灵比例：1:1"));
  EXPECT_EQ(bottom->level_label()->text(), QStringLiteral("制符等级：一级"));
  EXPECT_EQ(bottom->energy_bar()->format(), QStringLiteral("灵气值：5000/5000"));
  shot(QStringLiteral("zhifu_bottom_panel"));
  press(bottom->zhuling_button());
  EXPECT_TRUE(canvas().start_zhuling);
  // Halfway, as the player watches it burn in.
  game().game_clock.advance(std::chrono::milliseconds(450 * DrawCanvas::kZhulingMs));
  EXPECT_EQ(canvas().has_zhuling_num, 450);
  shot(QStringLiteral("zhifu_infusing"));
  // The last point, then the tick that finds nothing left.
  game().game_clock.advance(std::chrono::milliseconds(450 * DrawCanvas::kZhulingMs));
  EXPECT_TRUE(canvas().start_zhuling);
  game().game_clock.advance(std::chrono::milliseconds(DrawCanvas::kZhulingMs));
  EXPECT_FALSE(canvas().start_zhuling);
  EXPECT_EQ(canvas().has_zhuling_num, 900);
  EXPECT_EQ(game().player.player_used_lingqi, 900);
  press(bottom->toggle_button());

  right();
  show_has_fuzhuan_control* recipes = zhifu->recipes();
  EXPECT_EQ(recipes->title()->text(), QStringLiteral("可能绘制的符篆"));
  EXPECT_TRUE(recipes->recipe_buttons().isEmpty());
  // Unlocking draws 金气符 (the tenth key) and asks whether to look at it.
  tg.random.push(9);
  tg.random.push(2);
  press(recipes->unlock_button());
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::NewRecipe);
  EXPECT_EQ(zhifu->check_label()->text(), QStringLiteral("恭喜获得《金气符》制作方法\n是否查看符篆信息？"));
  shot(QStringLiteral("zhifu_question_new_recipe"));
  press(zhifu->cancel_button());
  press(recipes->recipe_button(QStringLiteral("金气符")));
  EXPECT_EQ(recipes->success_label()->text(), QStringLiteral("制符成功率：100%"));
  EXPECT_EQ(recipes->build_button()->text(), QStringLiteral("成符"));
  shot(QStringLiteral("zhifu_recipe_pane"));
  press(recipes->build_button());
  EXPECT_EQ(zhifu->message_label()->text(), QStringLiteral("制符成功\n恭喜获得极品金气符！"));
  shot(QStringLiteral("zhifu_formed"));

  const MadeFuzhuanList* made = game().fuzhuan_store.get_all_maked_fuzhuan_by_name(QStringLiteral("金气符"));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->size(), 1u);
  const MadeFuzhuanPtr record = made->front();
  EXPECT_EQ(record->save_name, QStringLiteral("金气符"));
  EXPECT_EQ(record->fuzhuan_level, QStringLiteral("极品"));
  ASSERT_EQ(record->fuzhuan_all_line_info.size(), 2u);
  EXPECT_EQ(record->fuzhuan_all_line_info[0].line_points.size(), 600u);
  const QImage picture(record->fuzhuan_img_save_path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(1200, 2158));
  // The stamps are in it: the first point of the 金 stroke no longer shows the paper.
  EXPECT_NE(picture.pixelColor(60, 120), DrawCanvas::kPaperColor);
  EXPECT_EQ(picture.pixelColor(1150, 2100), DrawCanvas::kPaperColor);
  picture.save(testing::snapshot_dir() + QStringLiteral("/zhifu_formed_picture.png"));
  // Spent exactly what was drawn and infused.
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 400);
  EXPECT_EQ(bag().zhiju_l1.value("tu"), 700);
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 49);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{100});
  EXPECT_EQ(game().player.player_used_lingqi, 900);
  EXPECT_TRUE(game().global.select_pen_name.isEmpty());
  EXPECT_EQ(recipes->title()->text(), QStringLiteral("所有已解锁符篆"));

  // Pressing the recipe again, now without a drawing, replaces the comparison by the
  // composition.
  press(recipes->recipe_button(QStringLiteral("金气符")));
  EXPECT_EQ(recipes->name_label()->text(), QStringLiteral("金气符"));
  EXPECT_EQ(shown_bars(recipes->detail()), 2);
  // The made talisman: its picture, large enough to make out, set off the button by a frame.
  ASSERT_EQ(recipes->made_buttons().size(), 1);
  QPushButton* made_button = recipes->made_buttons().front();
  EXPECT_TRUE(made_button->isVisible());
  EXPECT_EQ(made_button->text(), QStringLiteral("金气符·极品\n已有：1"));
  EXPECT_GE(made_button->iconSize().width(), 200);
  const QImage icon = made_button->icon().pixmap(made_button->iconSize()).toImage();
  const int f = show_has_fuzhuan_control::kMadeFrame;
  EXPECT_LT(qGray(icon.pixel(f / 2, icon.height() / 2)), 60) << "no frame round the picture";
  EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() - f - 20), DrawCanvas::kPaperColor);
  const QPoint first_stamp(f + 60 * 200 / 1200, f + 120 * 360 / 2158);
  EXPECT_NE(icon.pixelColor(first_stamp), DrawCanvas::kPaperColor) << "the strokes do not show";
  EXPECT_GE(made_button->height(), icon.height());
  shot(QStringLiteral("zhifu_recipe_made"));

  // Leaving: the question, then the main screen again.
  press(zhifu->close_button());
  EXPECT_EQ(zhifu->check_label()->text(), ZhifuScreen::kCloseQuestion);
  press(zhifu->confirm_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main->isVisible());
  EXPECT_EQ(window->stage()->findChild<ZhifuScreen*>(), nullptr);

  // A restart keeps the talisman, its picture and the spent stock.
  close_window();
  tg.game = tg.reopen();
  tg.confirm_clock();
  game().global.load_game_info();
  const MadeFuzhuanList* again = game().fuzhuan_store.get_all_maked_fuzhuan_by_name(QStringLiteral("金气符"));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->size(), 1u);
  EXPECT_EQ(again->front()->save_name, QStringLiteral("金气符"));
  EXPECT_FALSE(game().fuzhuan_store.load_picture(*again->front()).isNull());
  EXPECT_EQ(game().bag.zhiju_l1.value("jin"), 400);
  EXPECT_EQ(game().player.player_used_lingqi, 900);
}

// A stroke sends more pointer events than the window shows frames: the paper follows each one,
// the labels and the tally bar a frame later, the bottom panel when the finger lifts; then all
// of them show exactly what was drawn.
TEST_F(CraftingUiTest, LabelsAndTalliesFollowAStrokeOnceAFrame) {
  ready_to_draw_jin(2);
  Draw* draw = zhifu->draw();
  const QString pen_before = draw->pen_label()->text();
  ASSERT_TRUE(pen_before.endsWith(QStringLiteral("耐久：1000")));
  ASSERT_TRUE(draw->tally_bar()->isHidden());

  mouse(QEvent::MouseButtonPress, {100, 100});
  for (int i = 1; i <= 10; ++i) mouse(QEvent::MouseMove, {100.0 + 4 * i, 100});
  EXPECT_EQ(canvas().pen_left(), 989);
  EXPECT_TRUE(draw->following());
  EXPECT_EQ(draw->pen_label()->text(), pen_before);
  // A frame later the labels and the bar have caught up, mid-stroke.
  game().game_clock.advance(std::chrono::milliseconds(Stage::kFrameMs));
  EXPECT_TRUE(draw->pen_label()->text().endsWith(QStringLiteral("耐久：989"))) << draw->pen_label()->text().toStdString();
  ASSERT_EQ(draw->tally_bar()->entries().size(), 1);
  EXPECT_EQ(draw->tally_bar()->entries()[0].num, 11);
  // The bottom panel's summary waits for the stroke's end.
  EXPECT_EQ(draw->bottom_panel()->progress()->format(), QStringLiteral("总进度：0 - 0"));

  for (int i = 11; i <= 15; ++i) mouse(QEvent::MouseMove, {100.0 + 4 * i, 100});
  mouse(QEvent::MouseButtonRelease, {160, 100});
  EXPECT_FALSE(draw->following());
  EXPECT_TRUE(draw->pen_label()->text().endsWith(QStringLiteral("耐久：984")));
  EXPECT_TRUE(draw->ink_label()->text().endsWith(QStringLiteral("984")));
  EXPECT_EQ(draw->tally_bar()->entries()[0].num, 16);
  EXPECT_EQ(draw->bottom_panel()->progress()->format(), QStringLiteral("总进度：0 /16"));
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 984);
}

// WCAG's relative luminance of a colour, and the contrast ratio of two.
double luminance(const QColor& c) {
  const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every ink drawn at the default brush stands out from the yellow paper as a 1366 x 768 screen
// shows it (3:1, what a drawn shape needs to be seen); the paper picture holds no edge.
TEST_F(CraftingUiTest, EveryInkReadsOnThePaper) {
  ready_to_draw_jin(2);
  window->resize(338, 720);
  QCoreApplication::processEvents();
  const auto y_of = [](const Element& e) { return 150.0 + e.index * 180; };
  for (const Element& e : elements()) {
    choose_ink(e);
    draw_line(y_of(e));
  }
  ASSERT_EQ(canvas().strokes().size(), 11u);
  EXPECT_EQ(game().global.select_pen, 15);
  PaperView* view = zhifu->draw()->paper_view();
  // How far the most visible pixel across each stroke stands out from the paper, as shown.
  const auto expect_readable = [&](const char* state) {
    SCOPED_TRACE(state);
    QCoreApplication::processEvents();
    const QImage shown = window->viewport()->grab().toImage();
    for (const Element& e : elements()) {
      SCOPED_TRACE(e.name.toStdString());
      const QPoint far = window_point(view, {400, y_of(e) + 80});
      const QColor paper = shown.pixelColor(far);
      EXPECT_LT(contrast(paper, DrawCanvas::kPaperColor), 1.05);
      double best = 1;
      const int top = window_point(view, {400, y_of(e) - 15}).y();
      const int bottom = window_point(view, {400, y_of(e) + 15}).y();
      for (int y = top; y <= bottom; ++y) best = std::max(best, contrast(shown.pixelColor(far.x(), y), paper));
      EXPECT_GE(best, 3.0);
    }
  };
  expect_readable("drawn");
  // The ink itself still fills the stroke's middle, and the paper picture is bare until infused.
  const QImage full = view->grab().toImage();
  for (const Element& e : elements()) {
    EXPECT_EQ(full.pixelColor(400, static_cast<int>(y_of(e))), e.color) << e.name.toStdString();
    EXPECT_EQ(canvas().paper().pixelColor(400, static_cast<int>(y_of(e))), DrawCanvas::kPaperColor);
  }

  // Infused, the strokes are stamps in the paper picture; they read as well, and the picture
  // holds no edge.
  canvas().real_start_zhuling();
  while (canvas()._on_into_timer_timeout()) {
  }
  ASSERT_TRUE(canvas().strokes().empty());
  expect_readable("infused");
  const QImage& picture = canvas().paper();
  for (const Element& e : elements()) {
    SCOPED_TRACE(e.name.toStdString());
    EXPECT_NE(picture.pixelColor(400, static_cast<int>(y_of(e))), DrawCanvas::kPaperColor);
    for (int y = static_cast<int>(y_of(e)) - 15; y <= y_of(e) + 15; ++y)
      EXPECT_NE(picture.pixelColor(400, y), PaperView::kEdgeColor);
  }
}

// A stroke of far-apart points (a quick hand) burns in along its segments: the line the screen
// showed between them is the line the picture holds, on the screen and in the paper alike.
TEST_F(CraftingUiTest, InfusionKeepsALongSegmentOnScreenAndInThePaper) {
  ready_to_draw_jin(2);
  mouse(QEvent::MouseButtonPress, {100, 300});
  mouse(QEvent::MouseMove, {700, 300});
  mouse(QEvent::MouseButtonRelease, {700, 300});
  ASSERT_EQ(canvas().strokes().size(), 1u);
  ASSERT_EQ(canvas().strokes().front().line.line_points.size(), 2u);
  PaperView* view = zhifu->draw()->paper_view();
  const QPoint middle = window_point(view, {400, 300});
  QCoreApplication::processEvents();
  ASSERT_NE(window->viewport()->grab().toImage().pixelColor(middle), DrawCanvas::kPaperColor);
  canvas().real_start_zhuling();
  while (canvas()._on_into_timer_timeout()) {
  }
  QCoreApplication::processEvents();
  EXPECT_NE(window->viewport()->grab().toImage().pixelColor(middle), DrawCanvas::kPaperColor);
  EXPECT_NE(canvas().paper().pixelColor(400, 300), DrawCanvas::kPaperColor);
  const QImage seen = testing::painted_picture(*window);
  EXPECT_EQ(testing::compare_pictures(seen, testing::fresh_picture(*window)).pixels, 0);
}

// A dense scribble crossed again and again by long moves, painted point by point as the
// window shows it, looks as the same strokes drawn whole do (the paper keeps its strokes as
// pictures at the window's pixels, adding each new segment); infusion's burn takes its part
// out of them again.
TEST_F(CraftingUiTest, StrokesPaintedPointByPointLookAsDrawnWhole) {
  ready_to_draw_jin(2);
  window->resize(900, 1920);
  QCoreApplication::processEvents();
  PaperView* view = zhifu->draw()->paper_view();
  const auto point = [](int i) { return QPointF(100 + (i * 7 % 900), 300 + (i / 130 % 40) + (i % 2) * 8); };
  mouse(QEvent::MouseButtonPress, point(0));
  mouse(QEvent::MouseMove, point(1));
  // The scene's dirty items first, then the window's paint.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_GE(view->layer_rebuilds(), 1);
  const int rebuilt = view->layer_rebuilds();
  for (int i = 2; i < 600; ++i) {
    mouse(QEvent::MouseMove, point(i));
    QCoreApplication::processEvents();
  }
  mouse(QEvent::MouseButtonRelease, point(599));
  QCoreApplication::processEvents();
  // Each point was added, not the whole drawing drawn again.
  EXPECT_EQ(view->layer_rebuilds(), rebuilt);
  const auto expect_as_drawn_whole = [&](const char* state, int tolerance) {
    SCOPED_TRACE(state);
    QCoreApplication::processEvents();
    // The paper less its outer pixels, where the clouds behind it show through.
    const QRect paper = QRect(window_point(view, {0, 0}), window_point(view, {DrawCanvas::kPaperWidth, DrawCanvas::kPaperHeight}))
                            .adjusted(1, 1, -2, -2);
    const QImage seen = testing::painted_picture(*window).copy(paper);
    // Another size and back: the stroke pictures are drawn anew from the strokes.
    window->resize(901, 1920);
    QCoreApplication::processEvents();
    window->resize(900, 1920);
    QCoreApplication::processEvents();
    const QImage whole = testing::fresh_picture(*window).copy(paper);
    const testing::PictureDiff d = testing::compare_pictures(seen, whole, tolerance);
    EXPECT_EQ(d.pixels, 0) << "(" << d.where.x() << "," << d.where.y() << " " << d.where.width() << "x"
                           << d.where.height() << ")";
  };
  // Added segment by segment as they are drawn whole: the same pixels.
  expect_as_drawn_whole("drawn", testing::kPictureTolerance);
  canvas().real_start_zhuling();
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(canvas()._on_into_timer_timeout());
    QCoreApplication::processEvents();
  }
  // Where the burn cleared its part, soft borders at the edge of the cleared pixels may blend
  // a little differently; a stroke left behind or missing differs by far more.
  expect_as_drawn_whole("half infused", 80);
}

// The energy bar's text reads on its fill and on its empty groove: full, half spent, and spent
// beyond what the techniques hold (infusion may take more than there is).
TEST_F(CraftingUiTest, EnergyTextReadsInEveryState) {
  ready_to_draw_jin(2);
  draw_line(200);
  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  press(bottom->toggle_button());
  ASSERT_TRUE(bottom->expanded());
  bottom->energy_timer().stop();  // the bar shows what each case sets, nothing in between
  QProgressBar* bar = bottom->energy_bar();
  struct Case {
    int64_t used;
    QString text;
  };
  const Case cases[] = {{0, "灵气值：5000/5000"}, {2500, "灵气值：2500/5000"}, {8693, "灵气值：-3693/5000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    game().player.player_used_lingqi = c.used;
    bottom->show_player_info();
    ASSERT_EQ(bar->format(), c.text);
    QCoreApplication::processEvents();
    const QRect on_stage(bar->mapTo(window->stage(), QPoint(0, 0)), bar->size());
    const QImage with = window->render_game_pixels().copy(on_stage);
    bar->setFormat(QString());
    QCoreApplication::processEvents();
    const QImage without = window->render_game_pixels().copy(on_stage);
    const int fill_end = static_cast<int>(int64_t(bar->width()) * std::max<int64_t>(0, 5000 - c.used) / 5000);
    // The strongest contrast of the text's pixels with what lies under them, over the fill and
    // over the groove apart.
    double over_fill = 0, over_groove = 0;
    int fill_pixels = 0, groove_pixels = 0;
    for (int y = 0; y < with.height(); ++y) {
      for (int x = 0; x < with.width(); ++x) {
        if (with.pixel(x, y) == without.pixel(x, y)) continue;
        const double k = contrast(with.pixelColor(x, y), without.pixelColor(x, y));
        if (x < fill_end - 8) {
          over_fill = std::max(over_fill, k);
          ++fill_pixels;
        } else if (x > fill_end + 8) {
          over_groove = std::max(over_groove, k);
          ++groove_pixels;
        }
      }
    }
    ASSERT_GT(fill_pixels + groove_pixels, 100) << "no text drawn";
    if (fill_pixels > 50) {
      EXPECT_GE(over_fill, 4.5);
    }
    if (groove_pixels > 50) {
      EXPECT_GE(over_groove, 4.5);
    }
    if (c.used >= 5000) {
      EXPECT_GT(groove_pixels, 100);
    }
  }
}

// The collapsed bottom panel holds everything it shows inside it, two inks drawn, after the
// expanded panel showed their rows and while a point is infused.
TEST_F(CraftingUiTest, CollapsedBottomPanelCutsNothing) {
  ready_to_draw_jin(2);
  draw_line(200);
  choose_ink(elements()[4]);  // 土
  draw_line(400);
  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  const auto inside = [bottom](const char* state) {
    SCOPED_TRACE(state);
    QCoreApplication::processEvents();
    ASSERT_FALSE(bottom->expanded());
    for (QWidget* w : bottom->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(bottom)) continue;
      const QRect r(w->mapTo(bottom, QPoint(0, 0)), w->size());
      EXPECT_TRUE(bottom->rect().contains(r)) << w->metaObject()->className() << " at " << r.y() << "+"
                                              << r.height() << " in " << bottom->height();
    }
  };
  inside("drawn");
  press(bottom->toggle_button());
  ASSERT_EQ(bottom->composition().size(), 2);
  press(bottom->toggle_button());
  inside("after the expanded panel");
  bottom->show_zhuling_info(elements()[0].color, QStringLiteral("金"), 1);
  inside("infusing");
}

// Behind the screen its own clouds drift as the main screen's sky does, one of eight sets every
// 3500 frames; they leave the scene with the screen, and the main screen's sky shows again.
TEST_F(CraftingUiTest, CloudsDriftBehindTheScreenAndChangeEvery3500Frames) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  SkyItem* clouds = zhifu->sky_item();
  ASSERT_NE(clouds, nullptr);
  EXPECT_EQ(clouds->scene(), window->stage()->scene());
  EXPECT_TRUE(clouds->isVisible());
  EXPECT_FALSE(main->sky_item()->isVisible());
  EXPECT_LT(clouds->zValue(), 0);
  EXPECT_GT(clouds->zValue(), main->sky_item()->zValue());
  EXPECT_EQ(zhifu->sky().picture, 1);

  tg.random.push(6);
  const double start = zhifu->sky().offset;
  const int counted = zhifu->sky().frame_counter;
  for (int i = counted; i < SkyDrift::kFramesPerPicture - 1; ++i) zhifu->advance_frame(1.0 / 3499);
  EXPECT_NEAR(zhifu->sky().offset - start, SkyDrift::kSpeed * (SkyDrift::kFramesPerPicture - 1 - counted) / 3499, 1e-6);
  EXPECT_EQ(zhifu->sky().picture, 1);
  zhifu->advance_frame(0);
  EXPECT_EQ(zhifu->sky().frame_counter, 0);
  EXPECT_EQ(zhifu->sky().picture, 6);
  ASSERT_FALSE(tg.random.asked.empty());
  EXPECT_EQ(tg.random.asked.back(), std::make_pair(int64_t(1), int64_t(kCloudSets)));
  shot(QStringLiteral("zhifu_clouds_6"));

  press(zhifu->close_button());
  press(zhifu->confirm_button());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window->stage()->scene()->items().contains(clouds));
  EXPECT_TRUE(main->sky_item()->isVisible());
}

// Every ink's chip reads: its text is light on the chip's dark ground, whatever the ink
// (阴 and 灭 are nearly as dark as the ground), and the ink's colour shows in the chip's rim.
TEST_F(CraftingUiTest, EveryTallyChipReads) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  right();
  has_draw_info* bar = zhifu->draw()->tally_bar();
  for (const Element& el : elements()) {
    SCOPED_TRACE(el.name.toStdString());
    bar->set_draw_info({DrawTally{zhiju_data::ye_name_of(el.name, 1), el.color, 7, 0}});
    QCoreApplication::processEvents();
    const QImage shown = bar->grab().toImage();
    const QRect chip = bar->chip_rects().front();
    const double scale = static_cast<double>(shown.width()) / bar->width();
    const QRect inner(QPoint(static_cast<int>((chip.left() + 20) * scale), static_cast<int>((chip.top() + 20) * scale)),
                      QPoint(static_cast<int>((chip.right() - 20) * scale), static_cast<int>((chip.bottom() - 20) * scale)));
    int light = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x)
        if (qGray(shown.pixel(x, y)) > 200) ++light;
    EXPECT_GT(light, inner.width() * inner.height() / 50) << "the chip's text does not show";
    const QPoint rim(static_cast<int>((chip.left() + has_draw_info::kChipRim / 2) * scale), static_cast<int>(chip.center().y() * scale));
    const QColor seen = shown.pixelColor(rim);
    EXPECT_LT(std::abs(seen.red() - el.color.red()) + std::abs(seen.green() - el.color.green()) +
                  std::abs(seen.blue() - el.color.blue()),
              90)
        << "the rim does not show the ink";
  }
}

// Five inks (an unsealing talisman) give more chips than the bar is wide: dragged sideways
// they scroll, no further than the last chip's end, and back.
TEST_F(CraftingUiTest, TallyChipsScrollWhenDragged) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  right();
  DrawTallies tallies;
  for (const char* element : {"金", "木", "水", "火", "土"}) {
    const QString e = QString::fromUtf8(element);
    tallies.push_back(DrawTally{zhiju_data::ye_name_of(e, 1), color_tool::get_attr_color(e), 123456, 0});
  }
  has_draw_info* bar = zhifu->draw()->tally_bar();
  bar->set_draw_info(tallies);
  QCoreApplication::processEvents();
  const QVector<QRect> chips = bar->chip_rects();
  ASSERT_EQ(chips.size(), 5);
  ASSERT_GT(chips.back().right(), has_draw_info::kBarWidth + 150) << "the last chips do not fit";
  EXPECT_EQ(bar->chip_offset(), 0);

  const auto drag = [&](double from, double to) {
    const double y = chips[0].center().y();
    const auto send = [&](QEvent::Type type, double x) {
      const QPoint at = window_point(bar, QPointF(x, y));
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, QPointF(at), window->viewport()->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(window->viewport(), &e);
    };
    send(QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 10; ++i) send(QEvent::MouseMove, from + (to - from) * i / 10);
    send(QEvent::MouseButtonRelease, to);
  };
  drag(700, 600);
  const int moved = bar->chip_offset();
  EXPECT_GT(moved, 60);  // about 100 game pixels, as the window maps them
  EXPECT_LT(moved, 140);
  drag(750, 0);
  EXPECT_EQ(bar->chip_offset(), bar->max_chip_offset());
  EXPECT_EQ(bar->chip_rects().back().right() + 1, has_draw_info::kBarWidth);
  shot(QStringLiteral("zhifu_tally_chips_scrolled"));
  drag(0, 790);
  EXPECT_EQ(bar->chip_offset(), 0);
}

TEST_F(CraftingUiTest, ArrowsStopAtBothEnds) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 5000;
  open_zhifu();
  zhifu->press_left();
  EXPECT_EQ(zhifu->strip_offset(), 0);
  right();
  EXPECT_EQ(zhifu->strip_offset(), -1500);
  EXPECT_EQ(zhifu->draw()->missing_label()->text(), Draw::kMissingText);
  EXPECT_TRUE(zhifu->draw()->missing_label()->isVisible());
  shot(QStringLiteral("zhifu_canvas_empty"));
  right();
  EXPECT_EQ(zhifu->strip_offset(), -3000);
  zhifu->press_right();
  EXPECT_EQ(zhifu->strip_offset(), -3000);
  EXPECT_EQ(zhifu->recipes()->title()->text(), QStringLiteral("所有已解锁符篆"));
  EXPECT_TRUE(zhifu->recipes()->no_recipe_label()->isVisible());
  shot(QStringLiteral("zhifu_recipe_pane_empty"));
  left();
  left();
  EXPECT_EQ(zhifu->strip_offset(), 0);
}

// A drawing on a paper of a level where nothing is unlocked says so instead of an empty list.
TEST_F(CraftingUiTest, DrawingWithoutPossibleRecipeIsToldWhy) {
  ready_to_draw_jin(3);
  draw_stroke(20, 200);
  right();
  EXPECT_EQ(zhifu->recipes()->title()->text(), QStringLiteral("可能绘制的符篆"));
  EXPECT_TRUE(zhifu->recipes()->no_recipe_label()->isVisible());
  EXPECT_EQ(zhifu->recipes()->no_recipe_label()->text(), show_has_fuzhuan_control::kNoPossibleText);
  shot(QStringLiteral("zhifu_recipe_pane_none_possible"));
}

// One recipe after another, and back: each shows its own composition, nothing of the one
// before stays.
TEST_F(CraftingUiTest, RecipesPressedOneAfterAnother) {
  placed_gongfa(1, kHuang)->gongfa_curr_total_num = 5000;
  bag().has_fuzhuan_info = Fuzhuan_data::all_fuzhuan_fnn();
  open_zhifu();
  right();
  right();
  show_has_fuzhuan_control* recipes = zhifu->recipes();
  for (const char* name : {"金气符", "木气符", "金气符", "一级解灵符"}) {
    const QString n = QString::fromUtf8(name);
    const FuzhuanRecord* r = Fuzhuan_data::get_fuzhuan_data_by_real_name(n);
    ASSERT_NE(r, nullptr) << name;
    recipes->list_area()->ensureWidgetVisible(recipes->recipe_button(n), 0, 40);
    press(recipes->recipe_button(n));
    EXPECT_EQ(recipes->name_label()->text(), n);
    EXPECT_EQ(shown_bars(recipes->detail()), static_cast<int>(Fuzhuan_data::get_fuzhuan_info(*r).size())) << name;
    for (QPushButton* b : recipes->recipe_buttons()) EXPECT_EQ(b->isChecked(), b->text() == n);
  }
  shot(QStringLiteral("zhifu_recipe_second_press"));

  // A finger that slides over the list means the list: a light touch of 3 window pixels, and a
  // drag of 120 that scrolls it, press no recipe.
  QPushButton* other = recipes->recipe_button(QStringLiteral("木气符"));
  recipes->list_area()->ensureWidgetVisible(other, 0, 300);
  QCoreApplication::processEvents();
  QScrollBar* bar = recipes->list_area()->verticalScrollBar();
  for (const int dy : {3, -3, -120}) {
    SCOPED_TRACE(dy);
    const int from = bar->value();
    testing::drag(other, dy);
    QCoreApplication::processEvents();
    EXPECT_EQ(recipes->name_label()->text(), QStringLiteral("一级解灵符"));
    EXPECT_FALSE(other->isChecked());
    if (dy == -120) {
      EXPECT_NEAR(bar->value() - from, 120 / window->transform().m22(), 8);
    }
  }
  // A plain press still chooses.
  recipes->list_area()->ensureWidgetVisible(other, 0, 300);
  press(other);
  EXPECT_EQ(recipes->name_label()->text(), QStringLiteral("木气符"));
}

// The arrows stand beside each pane's controls, never over them, and the recipe pane's title
// and notice read on ink, not on the light clouds.
TEST_F(CraftingUiTest, ArrowsCoverNothingAndTheRecipeHeadReads) {
  placed_gongfa(1, kHuang)->gongfa_curr_total_num = 5000;
  bag().zhiju_pen["l1"] = {1000};
  bag().zhiju_l1["paper"] = 5;
  open_zhifu();
  const auto covered = [&](QWidget* pane) {
    QStringList out;
    for (QWidget* w : pane->findChildren<QWidget*>()) {
      if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                               qobject_cast<ElementGem*>(w) || qobject_cast<PaperView*>(w) ||
                               qobject_cast<QProgressBar*>(w)))
        continue;
      const QRect shown = w->visibleRegion().boundingRect();
      if (shown.isEmpty()) continue;
      const QRect on_screen(w->mapTo(zhifu, shown.topLeft()), shown.size());
      for (QPushButton* arrow : {zhifu->left_arrow(), zhifu->right_arrow()})
        if (arrow->isVisible() && arrow->geometry().intersects(on_screen)) out << testing::describe(w).c_str();
    }
    return out;
  };
  EXPECT_EQ(covered(zhifu->tools()), QStringList{});
  use(QStringLiteral("一级符纸"));
  right();
  EXPECT_EQ(covered(zhifu->draw()), QStringList{});
  right();
  EXPECT_EQ(covered(zhifu->recipes()), QStringList{});

  show_has_fuzhuan_control* recipes = zhifu->recipes();
  ASSERT_TRUE(recipes->no_recipe_label()->isVisible());
  // The pane drawn over white, the lightest cloud that may drift behind it.
  QImage over_cloud(recipes->size(), QImage::Format_ARGB32_Premultiplied);
  over_cloud.fill(Qt::white);
  {
    QPainter p(&over_cloud);
    recipes->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  for (QLabel* l : {recipes->title(), recipes->no_recipe_label()}) {
    SCOPED_TRACE(l->text().toStdString());
    // A corner of the label, clear of its centred words: what the words stand on.
    const QPoint corner = l->mapTo(recipes, QPoint(8, 8));
    EXPECT_LT(qGray(over_cloud.pixel(corner)), 90);
    EXPECT_TRUE(recipes->head()->geometry().contains(l->geometry()));
  }
}

// Every question the screen asks, answered both ways where it matters.
TEST_F(CraftingUiTest, Questions) {
  GongfaPtr g = placed_gongfa(1, kHuang);
  g->gongfa_curr_total_num = 1000;
  bag().zhiju_pen["l3"] = {1000};
  bag().zhiju_l3["paper"] = 3;
  bag().zhiju_l3["jin"] = 1000;
  bag().ad_icon = 0;
  open_zhifu();
  draw_zhiju_panel* panel = zhifu->tools()->panel();
  press(panel->raise_button());
  press(panel->raise_button());
  use(QStringLiteral("三级符笔"));
  use(QStringLiteral("金灵液：三级"));
  use(QStringLiteral("三级符纸"));
  right();
  draw_stroke(20, 200);

  // Paper change: declined keeps the drawing and the sheets.
  left();
  use(QStringLiteral("三级符纸"));
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::PaperChange);
  EXPECT_EQ(zhifu->check_label()->text(), ZhifuScreen::kPaperQuestion);
  shot(QStringLiteral("zhifu_question_paper"));
  press(zhifu->cancel_button());
  EXPECT_EQ(canvas().wait_zhuling_num, 20);
  EXPECT_EQ(bag().zhiju_l3.value("paper"), 2);

  // Energy: 20 points at 100 need 2000 of a total 1000.
  right();
  info_in_buttom_panel* bottom = zhifu->draw()->bottom_panel();
  press(bottom->toggle_button());
  press(bottom->zhuling_button());
  EXPECT_EQ(zhifu->question(), ZhifuScreen::Question::Energy);
  EXPECT_FALSE(bottom->expanded());
  EXPECT_FALSE(canvas().start_zhuling);
  shot(QStringLiteral("zhifu_question_energy"));
  press(zhifu->cancel_button());
  EXPECT_FALSE(bottom->expanded());
  EXPECT_FALSE(canvas().start_zhuling);
  press(bottom->toggle_button());
  press(bottom->zhuling_button());
  press(zhifu->confirm_button());
  EXPECT_TRUE(bottom->expanded());
  EXPECT_TRUE(canvas().start_zhuling);
  game().game_clock.advance(std::chrono::seconds(10));
  EXPECT_FALSE(canvas().start_zhuling);
  EXPECT_EQ(game().player.player_used_lingqi, 2000);
  press(bottom->toggle_button());

  // Ad coins short: the ad flow is offered.
  right();
  int ads = 0;
  zhifu->set_ad_request([&] { ++ads; });
  press(zhifu->recipes()->unlock_button());
  EXPECT_EQ(zhifu->check_label()->text(), ZhifuScreen::kAdQuestion);
  shot(QStringLiteral("zhifu_question_ad"));
  press(zhifu->confirm_button());
  EXPECT_EQ(ads, 1);

  // Everything unlocked.
  bag().ad_icon = 5;
  bag().has_fuzhuan_info = Fuzhuan_data::all_fuzhuan_fnn();
  press(zhifu->recipes()->unlock_button());
  EXPECT_EQ(zhifu->check_label()->text(), BagInfo::kAllFuzhuanOpen);
  shot(QStringLiteral("zhifu_question_all_unlocked"));
  press(zhifu->confirm_button());
  EXPECT_FALSE(zhifu->check_panel()->isVisible());

  // The level-3 list, and a comparison that cannot form.
  zhifu->recipes()->set_has_fuzhuan_data();
  EXPECT_EQ(zhifu->recipes()->recipe_buttons().size(), 12);
  QCoreApplication::processEvents();
  press(zhifu->recipes()->recipe_button(QStringLiteral("御金符")));
  EXPECT_EQ(zhifu->recipes()->success_label()->text(), QStringLiteral("制符成功率：0%"));
  EXPECT_EQ(zhifu->recipes()->build_button()->text(), QStringLiteral("无法成符"));
  EXPECT_FALSE(zhifu->recipes()->build_button()->isEnabled());
  shot(QStringLiteral("zhifu_recipe_cannot_form"));

  // Closing: declined stays, confirmed leaves.
  press(zhifu->close_button());
  shot(QStringLiteral("zhifu_question_close"));
  press(zhifu->cancel_button());
  EXPECT_TRUE(zhifu->isVisible());
  EXPECT_FALSE(main->isVisible());
}

}  // namespace
}  // namespace lingfu
