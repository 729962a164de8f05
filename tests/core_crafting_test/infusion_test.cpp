#include "core/data/fuzhuan_store.h"
#include "crafting_fixture.h"

namespace lingfu {
namespace {

using InfusionTest = CraftingFixture;

// Infusion burns one point per period of the game clock, however the time comes: ten seconds
// in the window's 16 ms frames are 2500 points, and so is one advance of ten seconds.
TEST_F(InfusionTest, TenSecondsOfFramesBurnTwoThousandFiveHundredPoints) {
  for (const auto frame : {std::chrono::milliseconds(16), std::chrono::milliseconds(10000)}) {
    SCOPED_TRACE(frame.count());
    stock(1, 100000, 50, 100000);
    global().reset_all_select_info();
    canvas = make_canvas();
    choose_all(1);
    for (int y = 100; y <= 400; y += 100) stroke(1000, y);
    ASSERT_EQ(canvas->wait_zhuling_num - canvas->has_zhuling_num, 4000);
    const int64_t used = player().player_used_lingqi;
    canvas->real_start_zhuling();
    for (auto passed = std::chrono::milliseconds(0); passed < std::chrono::seconds(10); passed += frame)
      game().game_clock.advance(frame);
    EXPECT_EQ(canvas->has_zhuling_num, 2500);
    EXPECT_EQ(player().player_used_lingqi - used, 2500);
    EXPECT_TRUE(canvas->start_zhuling);
  }
}

TEST_F(InfusionTest, RatioByPaperLevel) {
  const struct {
    int level;
    int64_t ratio;
    const char* text;
  } cases[] = {{1, 1, "1:1"},         {2, 10, "10:1"},           {3, 100, "100:1"},
               {4, 1000, "1000:1"},   {5, 10000, "1万:1"},       {6, 100000, "10万:1"},
               {7, 1000000, "100万:1"}, {8, 10000000, "1000万:1"}, {9, 100000000, "1亿:1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DrawCanvas::zhuling_ratio(c.level), c.ratio) << c.level;
    EXPECT_EQ(DrawCanvas::zhuling_ratio_text(c.level), QString::fromUtf8(c.text)) << c.level;
  }
  // Charged per point at the paper's level.
  for (int level : {1, 5, 9}) {
    SCOPED_TRACE(level);
    stock(level);
    global().reset_all_select_info();
    canvas = make_canvas();
    choose_all(level);
    const int64_t used = player().player_used_lingqi;
    stroke(3);
    infuse_all();
    EXPECT_EQ(player().player_used_lingqi - used, 3 * DrawCanvas::zhuling_ratio(level));
  }
}

// 900 points on a level-3 paper need 90 000: a total of exactly that starts at once, one less
// asks first; confirming runs the whole infusion and charges the whole need.
TEST_F(InfusionTest, NeedEqualToTheTotalStartsOneAboveAsks) {
  for (const int64_t total : {int64_t{90000}, int64_t{89999}}) {
    SCOPED_TRACE(total);
    tg.game = tg.reopen();
    tg.confirm_clock();
    canvas = make_canvas();
    energy(total);
    stock(3);
    choose_all(3);
    stroke(600, 100);
    stroke(300, 200);
    EXPECT_EQ(canvas->zhuling_need(), 90000);
    const bool started = canvas->press_zhuling();
    EXPECT_EQ(started, total == 90000);
    EXPECT_EQ(canvas->start_zhuling, started);
    if (!started) canvas->real_start_zhuling();
    EXPECT_FALSE(canvas->show_zhuling_button);
    while (canvas->start_zhuling) game().game_clock.advance(std::chrono::milliseconds(DrawCanvas::kZhulingMs));
    EXPECT_EQ(player().player_used_lingqi, 90000);
    EXPECT_EQ(canvas->has_zhuling_num, 900);
    EXPECT_TRUE(canvas->strokes().empty());
    EXPECT_EQ(canvas->copy_line.size(), 2u);
    EXPECT_EQ(canvas->copy_line[0].line_points.size(), 600u);
    // Charged to the save as well.
    auto again = tg.reopen();
    again->player.load_player_info();
    EXPECT_EQ(again->player.player_used_lingqi, 90000);
  }
}

TEST_F(InfusionTest, EdgePointsAreStampedCreditedAndCharged) {
  stock(1);
  choose_all(1);
  canvas->pointer_press({1190, 50});
  canvas->pointer_move({1195, 50});
  canvas->pointer_move({1300, 50});  // edge point
  canvas->pointer_move({1300, 60});
  canvas->pointer_move({1190, 70});  // a new stroke
  canvas->pointer_move({1250, 70});  // its edge point
  canvas->pointer_release();
  EXPECT_EQ(canvas->wait_zhuling_num, 3);
  infuse_all();
  EXPECT_EQ(canvas->has_zhuling_num, 5);
  EXPECT_EQ(canvas->all_draw_info[0].has_into_ling, 5);
  EXPECT_EQ(player().player_used_lingqi, 5);
  // The edge was burnt into the paper's last column.
  EXPECT_NE(canvas->paper().pixelColor(1199, 50), DrawCanvas::kPaperColor);

  // The next infusion counts the edge points as paid: 10 new points need 8.
  stroke(10, 500);
  EXPECT_EQ(canvas->zhuling_need(), 8);
  infuse_all();
  EXPECT_EQ(player().player_used_lingqi, 15);
  EXPECT_EQ(canvas->copy_line.size(), 3u);
}

// A fast finger: 31 events far apart, each a point, and the picture formed from them holds
// the line the screen drew through them, not 31 dots. Still one tick and one charge a point.
TEST_F(InfusionTest, FastStrokeIsInfusedAsTheLineTheScreenShowed) {
  stock(1);
  choose_all(1);
  const auto at = [](int i) { return QPointF(50 + i * 35, 300 + (i % 2) * 120); };
  canvas->pointer_press(at(0));
  for (int i = 1; i <= 30; ++i) canvas->pointer_move(at(i));
  canvas->pointer_release();
  ASSERT_EQ(canvas->strokes().size(), 1u);
  EXPECT_EQ(canvas->strokes().front().line.line_points.size(), 31u);
  EXPECT_EQ(canvas->wait_zhuling_num, 31);
  infuse_all();
  EXPECT_EQ(canvas->has_zhuling_num, 31);
  EXPECT_EQ(player().player_used_lingqi, 31);
  // Every place along every segment is inked, the midpoints most of all.
  const QImage& paper = canvas->paper();
  int bare = 0;
  for (int i = 0; i < 30; ++i) {
    for (int k = 1; k < 8; ++k) {
      const QPointF m = at(i) + (at(i + 1) - at(i)) * (k / 8.0);
      bare += paper.pixelColor(m.toPoint()) == DrawCanvas::kPaperColor;
    }
  }
  EXPECT_EQ(bare, 0) << "places of the line left bare";
  // And only there: far from the line the paper is untouched.
  EXPECT_EQ(paper.pixelColor(600, 1500), DrawCanvas::kPaperColor);
}

TEST_F(InfusionTest, PointerIsIgnoredWhileInfusing) {
  stock(1);
  choose_all(1);
  stroke(5);
  canvas->real_start_zhuling();
  canvas->pointer_press({100, 100});
  canvas->pointer_move({101, 100});
  canvas->pointer_release();
  EXPECT_EQ(canvas->wait_zhuling_num, 5);
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 995);
}

TEST_F(InfusionTest, PaperChangeDuringARunEndsIt) {
  stock(1);
  choose_all(1);
  stroke(5);
  canvas->real_start_zhuling();
  game().game_clock.advance(std::chrono::milliseconds(DrawCanvas::kZhulingMs));
  EXPECT_EQ(canvas->has_zhuling_num, 1);
  choose_paper(1);
  global().reset_select_paper_name();
  // The next period finds no stroke and ends the run.
  game().game_clock.advance(std::chrono::milliseconds(DrawCanvas::kZhulingMs));
  EXPECT_FALSE(canvas->start_zhuling);
  EXPECT_FALSE(canvas->zhuling_timer().isActive());
  EXPECT_EQ(player().player_used_lingqi, 1);
}

}  // namespace
}  // namespace lingfu
