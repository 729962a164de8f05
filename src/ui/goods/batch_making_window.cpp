/*
 * Runs one batch job in two stages on a single frame: a choosing panel, then a plan panel that
 * replaces it. The constructor works out the plan from the record and fills the first panel; the
 * slider feeds set_quantity, which holds the number asked for and gates the start button. start
 * swaps the panels, builds one bar per cost at zero, then either shows a refusal or makes the
 * batch and fills the bars from its result. Both outcomes start the close timer. Without a plan
 * the choosing panel is disabled and start returns at once.
 */
#include "ui/goods/batch_making_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <climits>

#include "core/data/fuzhuan_store.h"
#include "core/state/bag_info.h"
#include "core/state/global.h"
#include "core/state/player_info.h"
#include "core/state/signal_bus.h"
#include "core/tools/elements.h"
#include "ui/element_gem.h"
#include "ui/fuzhuan_picture.h"
#include "ui/recycler_list.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

constexpr QSize kPictureSize{300, 540};
// The slider reaches at least this far, further when the stocks allow more.
constexpr int64_t kSliderMin = 99;

}  // namespace

// Members initialise in the order the class declares them, not the order written here. record_
// must therefore stay declared before plan_, which is made from it, and frame_ and the two panels
// before the widgets that take them as parent.
BatchMakingWindow::BatchMakingWindow(const Services& services, MadeFuzhuanPtr record, QWidget* parent)
    : Screen(services, parent),
      record_(std::move(record)),
      plan_(BatchPlan::of(record_)),
      frame_(new QWidget(this)),
      choose_panel_(new QWidget(frame_)),
      picture_(new QLabel(choose_panel_)),
      title_(xiulian_label({}, frame_, style::kFontTitle, style::kGold, true)),
      liquids_(new RecyclerList(choose_panel_)),
      slider_(new QSlider(Qt::Horizontal, choose_panel_)),
      quantity_(xiulian_label({}, choose_panel_, style::kFontBody, style::kTextLight, true)),
      start_(new QPushButton(kStartText, choose_panel_)),
      info_(new QPushButton(QStringLiteral("符篆详情"), choose_panel_)),
      close_button_(new QPushButton(QStringLiteral("✕"), frame_)),
      plan_panel_(new QWidget(frame_)),
      making_(xiulian_label({}, plan_panel_, style::kFontBody, style::kGold, true)),
      info_line_(xiulian_label({}, plan_panel_, style::kFontBody, style::kTextLight, true)) {
  QVBoxLayout* v = sheet_window("batch_making_window", frame_, kFrameRect, {60, 50, 60, 60}, 30);
  title_->setAlignment(Qt::AlignCenter);
  v->addWidget(title_);
  v->addWidget(choose_panel_, 1);
  v->addWidget(plan_panel_, 1);
  plan_panel_->hide();

  // The choosing panel: picture beside the liquids, then the quantity and the buttons.
  auto* cv = new QVBoxLayout(choose_panel_);
  cv->setContentsMargins(0, 0, 0, 0);
  cv->setSpacing(30);
  auto* top = new QHBoxLayout;
  top->setSpacing(30);
  top->addWidget(picture_, 0, Qt::AlignTop);
  liquids_->set_spacing(14);
  liquids_->set_rows(
      [](QWidget* content) {
        // The object names "name" and "points" tie this builder to the filler below, which finds
        // the labels by them; renaming one side alone makes findChild return null.
        auto* row = new QWidget(content);
        style::set_role(row, style::kCard);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(24, 14, 24, 14);
        h->addWidget(new ElementGem(row, 70));
        auto* name = xiulian_label({}, row, style::kFontSmall, style::kTextDark, true);
        name->setObjectName(QStringLiteral("name"));
        h->addWidget(name, 1);
        auto* points = xiulian_label({}, row, style::kFontSmall, style::kTextDark);
        points->setObjectName(QStringLiteral("points"));
        h->addWidget(points);
        return row;
      },
      [this](QWidget* row, int item) {
        // plan_ is read without a check because the list gets its count only after the constructor
        // has made sure of a plan. Gem, name and points are all written on each call, so nothing
        // from an earlier item can stay in the row.
        const BatchPlan::Liquid& l = plan_->liquids.at(static_cast<std::size_t>(item));
        row->findChild<ElementGem*>()->set_color(l.color.isValid() ? l.color : QColor(128, 128, 128));
        row->findChild<QLabel*>(QStringLiteral("name"))->setText(l.name);
        row->findChild<QLabel*>(QStringLiteral("points"))->setText(QString::number(l.points));
      });
  top->addWidget(liquids_, 1);
  cv->addLayout(top, 1);
  cv->addWidget(quantity_);
  slider_->setMinimumHeight(100);
  // On the dark sheet the shared ink groove would not show.
  slider_->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 24px; background: #a87834; "
                                        "border-radius: 12px; }"));
  cv->addWidget(slider_);
  auto* buttons = new QHBoxLayout;
  start_->setFixedHeight(150);
  info_->setFixedHeight(150);
  buttons->addWidget(info_);
  buttons->addWidget(start_);
  cv->addLayout(buttons);

  // The plan panel: what is being made, one bar per cost, the info line.
  auto* pv = new QVBoxLayout(plan_panel_);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->setSpacing(24);
  pv->addWidget(making_);
  info_line_->setWordWrap(true);
  info_line_->setAlignment(Qt::AlignCenter);

  style::set_role(close_button_, style::kCloseButton);
  // Placed by hand, outside the layout: in a frame 1300 wide its left edge is at 1160, which
  // leaves 40 free on the right. raise keeps it above the laid-out widgets.
  close_button_->setGeometry(kFrameRect.width() - 140, 40, 100, 100);
  close_button_->raise();
  connect(close_button_, &QPushButton::clicked, this, &Screen::close_screen);
  connect(slider_, &QSlider::valueChanged, this, &BatchMakingWindow::set_quantity);
  connect(start_, &QPushButton::clicked, this, &BatchMakingWindow::start);
  connect(info_, &QPushButton::clicked, this,
          [this] { emit services_.bus.show_fuzhuan_main_info_with_create_info(record_); });

  // No plan: only the title can be shown, from the record if there is one. asked_ stays 0, and
  // disabling the panel also disables the slider and both buttons inside it.
  if (!plan_) {
    title_->setText(record_ ? record_->fuzhuan_name : QString());
    choose_panel_->setEnabled(false);
    return;
  }
  title_->setText(plan_->title);
  picture_->setPixmap(fuzhuan_thumbnail(services_.fuzhuan_store, *record_, kPictureSize));
  liquids_->set_count(static_cast<int>(plan_->liquids.size()));
  // The slider range is not a promise that the stocks suffice: 12 possible copies still give 0 to
  // 99, while 250 give 0 to 250. The number asked for can thus exceed what can be made.
  const int64_t possible = batch_copies_possible(*plan_, services_.bag, services_.player, INT_MAX);
  slider_->setRange(0, static_cast<int>(std::max(possible, kSliderMin)));
  // The slider already stands at 0, so setRange emits no valueChanged; without this call the
  // quantity label would stay empty and the start button enabled.
  set_quantity(0);
}

void BatchMakingWindow::set_quantity(int n) {
  asked_ = n;
  quantity_->setText(QStringLiteral("制作数量：") + QString::number(n));
  start_->setEnabled(n > 0 && plan_);
}

// Appends a row at the end of the plan panel's layout and of plan_rows_, so call order fixes both
// the place on screen and the index that start uses later. The bar begins at 0 of 1 until show_row
// gives it real figures. The fixed caption width lines the bars up.
BatchMakingWindow::PlanRow BatchMakingWindow::add_plan_row(const QString& caption, const QColor& color) {
  auto* row = new QHBoxLayout;
  PlanRow r{xiulian_label(caption, plan_panel_, style::kFontSmall, style::kTextLight, true),
            new QProgressBar(plan_panel_), xiulian_label({}, plan_panel_, style::kFontSmall, style::kTextLight)};
  r.caption->setFixedWidth(330);
  xiulian_show_bar(r.bar, 1, 0, color, QString(), 56);
  r.count->setMinimumWidth(300);
  r.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(r.caption);
  row->addWidget(r.bar, 1);
  row->addWidget(r.count);
  static_cast<QVBoxLayout*>(plan_panel_->layout())->addLayout(row);
  plan_rows_.append(r);
  return r;
}

void BatchMakingWindow::show_row(const PlanRow& row, int64_t maximum, int64_t value) {
  // A range of 0 to 0 would turn QProgressBar into a busy indicator, so a cost of zero is drawn as
  // 0 of 1 while the text still reads 0/0.
  xiulian_set_bar(row.bar, std::max<int64_t>(maximum, 1), value);
  row.count->setText(QString::number(value) + QStringLiteral("/") + QString::number(maximum));
}

void BatchMakingWindow::start() {
  // A held result_ means the batch was already made, so a second call cannot spend the stocks
  // again.
  if (!plan_ || asked_ <= 0 || result_) return;
  choose_panel_->hide();
  plan_panel_->show();
  making_->setText(QStringLiteral("正在制作：") + plan_->record->fuzhuan_name);
  const int64_t n = asked_;
  // Multiplies without overflow: the division tests the limit before the product is formed, and a
  // larger total is held at kMaxExact. With 4 copies, 30 per copy gives 120 and 0 per copy gives
  // 0.
  const auto times = [n](int64_t per) { return per > 0 && n > json_fields::kMaxExact / per ? json_fields::kMaxExact : per * n; };
  struct Want {
    QString caption;
    QColor color;
    int64_t maximum;
  };
  // The order here is a contract with spent below, which is matched by index. With two liquids
  // there are six rows: energy, paper and pen at 0 to 2, the liquids at 3 and 4, progress at 5.
  std::vector<Want> wants{{QStringLiteral("灵气消耗:"), style::kJade, times(plan_->energy_per_copy)},
                          {numeral(plan_->paper_level) + QStringLiteral("级符纸:"), style::kParchmentDeep, n},
                          {numeral(plan_->pen_level) + QStringLiteral("级符笔:"), style::kGoldDeep, times(plan_->total_num)}};
  for (const BatchPlan::Liquid& l : plan_->liquids)
    wants.push_back({l.name + QStringLiteral(":"), l.color.isValid() ? l.color : QColor(128, 128, 128), times(l.points)});
  wants.push_back({QStringLiteral("制作进度:"), style::kCinnabar, n});
  for (const Want& w : wants) show_row(add_plan_row(w.caption, w.color), w.maximum, 0);
  // Added only now because the rows are appended as they are made; placed in the constructor, the
  // info line would stand above them.
  static_cast<QVBoxLayout*>(plan_panel_->layout())->addWidget(info_line_);
  static_cast<QVBoxLayout*>(plan_panel_->layout())->addStretch(1);

  // Checked before make_batch, so a refusal leaves the bars at zero beside their full amounts and
  // shows the reason until the timer closes the window.
  if (const auto refused = batch_refusal(services_.global)) {
    info_line_->setText(*refused);
    close_timer_.start();
    return;
  }
  result_ = make_batch(*plan_, n, services_.fuzhuan_store, services_.bag, services_.player);
  // A bar advances by the whole amount at once.
  std::vector<int64_t> spent{result_->energy, result_->sheets, result_->pen};
  // The result's liquids must come in the plan's order and number, or amounts would land on the
  // wrong bars.
  spent.insert(spent.end(), result_->liquids.begin(), result_->liquids.end());
  spent.push_back(result_->made);
  for (std::size_t i = 0; i < spent.size(); ++i)
    show_row(plan_rows_[static_cast<int>(i)], wants[i].maximum, spent[i]);
  info_line_->setText(result_->info);
  // Listeners are told only when at least one copy was made.
  if (result_->made > 0) emit services_.bus.zhiju_info_changed();
  close_timer_.start();
}

}  // namespace lingfu
