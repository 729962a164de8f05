/*
 * Shows one talisman's details from a ready-made view. The recipe and made-talisman constructors
 * only work out that view and delegate to the third, which builds the whole window once: title,
 * texts, levels and two pages under tabs. build_rows fills the drawing page and build_fight the
 * battle page, both reading view_, which is stored before either runs. Afterwards the tabs only
 * switch which page is visible; nothing is recomputed.
 */
#include "ui/goods/fuzhuan_main_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/fuzhuan_data.h"
#include "core/state/fight_info.h"
#include "ui/element_gem.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

// The largest battle figure any talisman has: the bars' common scale.
constexpr int64_t kFigureMax = 45;

// Makes an empty label that wraps, so long descriptions grow downwards instead of widening the
// window. Callers set the text themselves.
QLabel* text(QWidget* parent, int size = style::kFontSmall, const QColor& color = style::kTextLight, bool bold = false) {
  QLabel* l = xiulian_label({}, parent, size, color, bold);
  l->setWordWrap(true);
  return l;
}

// The maximum is raised to at least 1, since a QProgressBar with a range of 0 to 0 shows a busy
// indicator instead of an empty bar.
QProgressBar* share_bar(QWidget* parent, int64_t maximum, int64_t value, const QColor& color, const QString& label) {
  auto* bar = new QProgressBar(parent);
  xiulian_show_bar(bar, std::max<int64_t>(maximum, 1), value, color, label, 56);
  return bar;
}

// The fixed width keeps the bars beside it aligned from row to row; impurity rows get 200 instead
// of 140. Wrapping is turned off so that the name stays on one line next to its gem.
QWidget* swatch(QWidget* parent, const DetailElementRow& row) {
  auto* box = new QWidget(parent);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  auto* gem = new ElementGem(box, 64);
  gem->set_color(row.color);
  h->addWidget(gem);
  QLabel* name = text(box, style::kFontSmall, style::kTextLight, true);
  name->setWordWrap(false);
  name->setText(row.name);
  h->addWidget(name);
  box->setFixedWidth(row.impurity ? 200 : 140);
  return box;
}

}  // namespace

FuzhuanMainInfo::FuzhuanMainInfo(const Services& services, const FuzhuanRecord& recipe, QWidget* parent)
    : FuzhuanMainInfo(services, fuzhuan_detail_view(recipe, fight_figures_of(recipe.fnn)), parent) {}

FuzhuanMainInfo::FuzhuanMainInfo(const Services& services, const MadeFuzhuanPtr& made, QWidget* parent)
    : FuzhuanMainInfo(
          services,
          [&] {
            // A made talisman carries its name, while the battle figures are looked up by fnn, so
            // the recipe is found by name first. If there is none, an empty fnn is passed on.
            const FuzhuanRecord* recipe =
                made ? Fuzhuan_data::get_fuzhuan_data_by_real_name(made->fuzhuan_name) : nullptr;
            auto v = made ? fuzhuan_detail_view(*made, fight_figures_of(recipe ? recipe->fnn : QString()))
                          : std::nullopt;
            // A null talisman, or one that yields no view, opens the window on a default view
            // instead of failing.
            return v ? *v : FuzhuanDetailView{};
          }(),
          parent) {}

// The view is taken by value and moved into view_, so the window keeps its own copy and does not
// depend on the recipe or talisman it came from.
FuzhuanMainInfo::FuzhuanMainInfo(const Services& services, FuzhuanDetailView view, QWidget* parent)
    : Screen(services, parent),
      view_(std::move(view)),
      frame_(new QWidget(this)),
      title_(text(frame_, style::kFontTitle, style::kGold, true)),
      info_(text(frame_)),
      price_(text(frame_, style::kFontBody, style::kGold, true)),
      draw_tab_(new QPushButton(QStringLiteral("制符信息"), frame_)),
      fight_tab_(new QPushButton(QStringLiteral("战斗信息"), frame_)),
      draw_page_(new QWidget(frame_)),
      fight_page_(new QWidget(frame_)),
      close_button_(new QPushButton(QStringLiteral("✕"), frame_)) {
  // Opaque: the window stands over busy screens (the recipe pane, the battle).
  QVBoxLayout* v = sheet_window("fuzhuan_main_info", frame_, kFrameRect, {60, 50, 60, 60}, 24);
  title_->setAlignment(Qt::AlignCenter);
  title_->setText(view_.title);
  v->addWidget(title_);
  info_->setText(view_.info);
  v->addWidget(info_);
  price_->setText(view_.price);
  v->addWidget(price_);
  auto* levels = new QHBoxLayout;
  for (const QString& t : {view_.pen_level, view_.paper_level, view_.ink_level}) {
    QLabel* l = text(frame_);
    l->setText(t);
    levels->addWidget(l);
  }
  v->addLayout(levels);

  auto* tabs = new QHBoxLayout;
  for (QPushButton* t : {draw_tab_, fight_tab_}) {
    t->setCheckable(true);
    style::set_role(t, style::kTab);
    t->setFixedHeight(130);
    tabs->addWidget(t);
  }
  v->addLayout(tabs);
  // Both pages are built now and share the same column of the layout. A hidden widget takes no
  // room there, so the visible page gets all the space left below the tabs.
  auto* dv = new QVBoxLayout(draw_page_);
  dv->setContentsMargins(0, 10, 0, 0);
  dv->setSpacing(18);
  build_rows(dv);
  dv->addStretch(1);
  v->addWidget(draw_page_, 1);
  auto* fv = new QVBoxLayout(fight_page_);
  fv->setContentsMargins(0, 10, 0, 0);
  fv->setSpacing(24);
  build_fight(fv);
  fv->addStretch(1);
  v->addWidget(fight_page_, 1);

  style::set_role(close_button_, style::kCloseButton);
  // Set by geometry, not by the layout: 1380 - 140 puts the left edge at 1240, 40 short of the
  // frame's right side.
  close_button_->setGeometry(kFrameRect.width() - 140, 40, 100, 100);
  close_button_->raise();
  connect(close_button_, &QPushButton::clicked, this, &Screen::close_screen);
  connect(draw_tab_, &QPushButton::clicked, this, &FuzhuanMainInfo::show_draw_tab);
  connect(fight_tab_, &QPushButton::clicked, this, &FuzhuanMainInfo::show_fight_tab);
  // Needed to reach a valid first state: until this call neither tab is checked and neither page
  // is hidden.
  show_draw_tab();
}

// Adds one line per element and one entry to rows_, so rows_ and view_.rows share their indices. A
// made talisman is laid out as a mirror around the swatch, recipe on the left and drawing on the
// right; a plain recipe has swatch, bar and number.
void FuzhuanMainInfo::build_rows(QVBoxLayout* into) {
  QLabel* heading = text(draw_page_, style::kFontBody, style::kGold, true);
  heading->setText(view_.made_mode ? QStringLiteral("所需灵气 · 配方占比 · 元素 · 绘制占比 · 绘制灵气")
                                   : QStringLiteral("元素 · 配方占比 · 所需灵气"));
  into->addWidget(heading);
  for (const DetailElementRow& r : view_.rows) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    Row out;
    out.required_bar = share_bar(draw_page_, r.required_max, r.required, r.color, r.required_percent);
    QLabel* required = text(draw_page_);
    required->setText(QString::number(r.required));
    required->setFixedWidth(110);
    if (view_.made_mode) {
      // Created only in made mode; for a plain recipe drawn_bar stays null, and users of rows()
      // must allow for that.
      out.drawn_bar = share_bar(draw_page_, r.drawn_max, r.drawn, r.color, r.drawn_percent);
      QLabel* drawn = text(draw_page_);
      drawn->setText(QString::number(r.drawn));
      drawn->setFixedWidth(110);
      drawn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      row->addWidget(required);
      row->addWidget(out.required_bar, 1);
      row->addWidget(swatch(draw_page_, r));
      row->addWidget(out.drawn_bar, 1);
      row->addWidget(drawn);
    } else {
      required->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      row->addWidget(swatch(draw_page_, r));
      row->addWidget(out.required_bar, 1);
      row->addWidget(required);
    }
    into->addLayout(row);
    rows_.append(out);
  }
}

// Fills one of two sets of labels: without battle figures only no_fight_ is created, otherwise
// only balls_ and energy_. The others stay null, so their accessors need a null check.
void FuzhuanMainInfo::build_fight(QVBoxLayout* into) {
  const DetailFightBox& f = view_.fight;
  if (!f.shown) {
    no_fight_ = text(fight_page_, style::kFontBody, style::kTextLight, true);
    no_fight_->setAlignment(Qt::AlignCenter);
    no_fight_->setText(kNoFightInfoText);
    into->addWidget(no_fight_);
    return;
  }
  QLabel* base = text(fight_page_, style::kFontBody);
  base->setText(f.info_base);
  into->addWidget(base);
  // The same note follows both the ball count and the energy. When it is empty the brackets go
  // too, so 3 balls read "发射元素球：3 枚" and nothing more.
  const QString note = f.note.isEmpty() ? QString() : QStringLiteral("  （") + f.note + QStringLiteral("）");
  balls_ = text(fight_page_, style::kFontBody, style::kGold, true);
  balls_->setText(QStringLiteral("发射元素球：") + QString::number(f.buttle_num) + QStringLiteral(" 枚") + note);
  into->addWidget(balls_);
  energy_ = text(fight_page_, style::kFontBody, style::kGold, true);
  energy_->setText(QStringLiteral("消耗灵气：") + QString::number(f.use_lingqi) + QStringLiteral(" 点") + note);
  into->addWidget(energy_);
  const struct {
    const char* caption;
    int64_t value;
    QColor color;
  } bars[] = {{"伤害", f.hurt, style::kCinnabar}, {"速度", f.speed, style::kJade}, {"耐久", f.size, style::kGoldDeep}};
  for (const auto& b : bars) {
    auto* row = new QHBoxLayout;
    QLabel* caption = text(fight_page_, style::kFontBody);
    caption->setText(QString::fromUtf8(b.caption));
    caption->setFixedWidth(140);
    row->addWidget(caption);
    // All three bars share one scale, so their lengths can be compared: 15 fills a third of 45.
    // The label gives the figure itself, not a percentage.
    row->addWidget(share_bar(fight_page_, kFigureMax, b.value, b.color, QString::number(b.value)), 1);
    into->addLayout(row);
  }
}

void FuzhuanMainInfo::show_draw_tab() {
  // Checkable buttons flip on a click, so pressing the tab that is already open would uncheck it;
  // setting both states here puts that right. setChecked does not emit clicked, so the handler is
  // not entered again.
  draw_tab_->setChecked(true);
  fight_tab_->setChecked(false);
  draw_page_->show();
  fight_page_->hide();
}

void FuzhuanMainInfo::show_fight_tab() {
  draw_tab_->setChecked(false);
  fight_tab_->setChecked(true);
  draw_page_->hide();
  fight_page_->show();
}

}  // namespace lingfu
