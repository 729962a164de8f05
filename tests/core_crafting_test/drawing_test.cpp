#include "crafting_fixture.h"

namespace lingfu {
namespace {

using DrawingTest = CraftingFixture;

TEST_F(DrawingTest, StrokePastTheEdgeSpendsEveryEventAndCountsOnlyPointsInside) {
  stock(1);
  choose_all(1);
  QSignalSpy locked(canvas.get(), &DrawCanvas::zhiju_locked);
  canvas->pointer_press({1100, 100});
  for (int i = 1; i <= 9; ++i) canvas->pointer_move({1100.0 + 10 * i, 100});
  canvas->pointer_move({1250, 100});  // past the right edge
  EXPECT_EQ(locked.count(), 1);
  EXPECT_EQ(canvas->wait_less_ink, 11);
  EXPECT_EQ(canvas->wait_less_pen, 11);
  ASSERT_EQ(canvas->strokes().size(), 1u);
  const auto& pts = canvas->strokes()[0].line.line_points;
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_EQ(pts.back(), QPointF(1200, 100));
  EXPECT_EQ(pts[9], QPointF(1190, 100));
  EXPECT_EQ(canvas->wait_zhuling_num, 10);
  ASSERT_EQ(canvas->all_draw_info.size(), 1u);
  EXPECT_EQ(canvas->all_draw_info[0].ink_num, 10);

  for (int i = 0; i < 3; ++i) canvas->pointer_move({1300, 100.0 + i});
  EXPECT_EQ(canvas->wait_less_ink, 14);
  EXPECT_EQ(canvas->strokes()[0].line.line_points.size(), 11u);
  EXPECT_EQ(canvas->wait_zhuling_num, 10);

  canvas->pointer_move({1200, 2158});  // the far corner is inside
  ASSERT_EQ(canvas->strokes().size(), 2u);
  EXPECT_EQ(canvas->strokes()[1].line.line_points.size(), 1u);
  EXPECT_EQ(canvas->strokes()[1].line.line_width, 7);
  EXPECT_EQ(canvas->wait_zhuling_num, 11);
  canvas->pointer_release();
  EXPECT_EQ(locked.count(), 1);
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 1000 - 15);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{1000 - 15});
  EXPECT_EQ(canvas->wait_less_ink, 0);
}

TEST_F(DrawingTest, ReleaseCommitsEachKindOnceAndTellsTheToolPane) {
  stock(1);
  bag().zhiju_pen["l1"] = {1000, 37};
  choose_all(1);
  QSignalSpy changed(&game().bus, &SignalBus::zhiju_info_changed);
  stroke(20);
  EXPECT_EQ(changed.count(), 2);  // the ink, then the pen
  EXPECT_EQ(bag().zhiju_l1.value("jin"), 980);
  EXPECT_EQ(bag().zhiju_pen.value("l1"), (std::vector<int64_t>{37, 980}));
  EXPECT_EQ(global().select_pen_num, 980);
  EXPECT_EQ(global().select_ink_num, 980);
  // Written through: a restart finds the same stock.
  auto again = tg.reopen();
  again->bag.load_bag_info();
  EXPECT_EQ(again->bag.zhiju_l1.value("jin"), 980);
  EXPECT_EQ(again->bag.zhiju_pen.value("l1"), (std::vector<int64_t>{37, 980}));
}

// The tools running out, one table: pen durability and ink units at the start, what the press,
// one move and a second move bring.
TEST_F(DrawingTest, WornPenAndEmptyInk) {
  struct Case {
    const char* name;
    int64_t pen, units;
    int64_t points;             // points drawn before the tools fail
    const char* message;        // on the event after them
    std::vector<int64_t> pens;  // the level's pen list afterwards
    bool pen_chosen;
    int64_t ink_left;
    const char* again;  // what a further press says
  };
  const Case cases[] = {
      {"pen at 1", 1, 1000, 1, "符笔耐久不足\n请重新选择", {}, false, 999, "制符工具不齐全\n无法制符！"},
      {"pen card at 0", 0, 1000, 0, "符笔耐久不足\n请重新选择", {}, false, 1000, "制符工具不齐全\n无法制符！"},
      {"ink at 1", 1000, 1, 1, "符墨不足\n请重新选择", {999}, true, 0, "符墨不足\n请重新选择"},
      {"ink at 0", 1000, 0, 0, "符墨不足\n请重新选择", {1000}, true, 0, "符墨不足\n请重新选择"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stock(1, c.pen, 50, c.units);
    if (c.pen == 0) bag().zhiju_pen["l1"].clear();  // no pen at all: the card stands in at 0
    canvas = make_canvas();
    global().reset_all_select_info();
    choose_all(1);
    QSignalSpy messages(canvas.get(), &DrawCanvas::message);
    canvas->pointer_press({10, 10});
    if (c.points > 0) canvas->pointer_move({11, 10});
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages[0][0].toString(), QString::fromUtf8(c.message));
    EXPECT_EQ(canvas->wait_zhuling_num, c.points);
    EXPECT_EQ(!global().select_pen_name.isEmpty(), c.pen_chosen);
    EXPECT_EQ(global().select_ink_name, zhiju_data::ye_name_of(QStringLiteral("金"), 1));
    canvas->pointer_release();
    EXPECT_EQ(bag().zhiju_pen.value("l1"), c.pens);
    EXPECT_EQ(bag().zhiju_l1.value("jin"), c.ink_left);
    // Every further press repeats the message while the tools stay as they are.
    canvas->pointer_press({10, 10});
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages[1][0].toString(), QString::fromUtf8(c.again));
    EXPECT_EQ(canvas->wait_zhuling_num, c.points);
    canvas->pointer_release();
  }
}

TEST_F(DrawingTest, MissingToolsDrawNothing) {
  stock(1);
  choose_pen(1);
  choose_paper(1);
  QSignalSpy messages(canvas.get(), &DrawCanvas::message);
  canvas->pointer_press({10, 10});
  canvas->pointer_move({12, 10});
  EXPECT_EQ(messages.count(), 2);
  EXPECT_EQ(messages[0][0].toString(), DrawCanvas::kToolsMissingText);
  EXPECT_TRUE(canvas->strokes().empty());
  canvas->pointer_release();
  EXPECT_EQ(bag().zhiju_pen.value("l1"), std::vector<int64_t>{1000});
  EXPECT_FALSE(canvas->level_locked());
}

TEST_F(DrawingTest, PaperChangeAsksAndZeroSheetsAreRefused) {
  stock(1, 1000, 2);
  QSignalSpy asked(&global(), &Global::wait_change_paper);
  choose_all(1);
  EXPECT_EQ(asked.count(), 0);  // the first paper goes into use at once
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 1);
  EXPECT_EQ(canvas->paper_num, 1);
  stroke(5);

  // The same paper again: the question; declining keeps the drawing and spends nothing.
  choose_paper(1);
  EXPECT_EQ(asked.count(), 1);
  EXPECT_EQ(canvas->wait_zhuling_num, 5);
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 1);
  // Confirming discards it and spends another sheet.
  global().reset_select_paper_name();
  EXPECT_EQ(canvas->wait_zhuling_num, 0);
  EXPECT_TRUE(canvas->strokes().empty());
  EXPECT_TRUE(canvas->all_draw_info.empty());
  EXPECT_FALSE(canvas->show_zhuling_button);
  EXPECT_EQ(bag().zhiju_l1.value("paper"), 0);
  stroke(3);

  // No sheet left: refused, the drawing stays.
  QSignalSpy told(&game().bus, &SignalBus::show_draw_info);
  choose_paper(1);
  ASSERT_EQ(told.count(), 1);
  EXPECT_EQ(told[0][0].toString(), QStringLiteral("符纸不足\n选择失败"));
  EXPECT_EQ(asked.count(), 1);
  EXPECT_EQ(canvas->wait_zhuling_num, 3);
}

TEST_F(DrawingTest, PenDroppedWhenWornKeepsTheOthersInOrder) {
  stock(2);
  bag().zhiju_pen["l2"] = {5, 1, 300};
  const auto records = zhiju_data::get_zhiju_data_in_bag_by_level(bag().zhiju_stock(2));
  global().set_select_pen_name(records[1].data_name, records[1]);  // the pen at 1
  choose_ink(2, QStringLiteral("金"));
  choose_paper(2);
  canvas->pointer_press({1, 1});
  canvas->pointer_move({2, 1});
  EXPECT_TRUE(global().select_pen_name.isEmpty());
  EXPECT_EQ(bag().zhiju_pen.value("l2"), (std::vector<int64_t>{5, 300}));
}

}  // namespace
}  // namespace lingfu
