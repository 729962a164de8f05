/*
 * Builds one technique card and rebinds it to different techniques and modes. The setters all go
 * through show_book, which turns a record and a mode into a GongfaCardView, keeps the technique
 * unless the view is sold, and has apply_view copy the view into the widgets. Those widgets are
 * created once in the constructor and afterwards only filled, shown or hidden. Presses lead back
 * out: buying to the shop, info to the bus, selecting to the player. Bus ticks turn the page of
 * the info window, and player changes refresh the select controls.
 */
#include "ui/widgets/gongfa_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/state/player_info.h"
#include "core/state/shop_info.h"
#include "core/state/signal_bus.h"
#include "ui/scoll_tool.h"
#include "ui/style.h"

namespace lingfu {

namespace {

constexpr int kCardMargin = 36;
constexpr int kSoldHeight = 760;  // about the height of a shelf card, so the list does not jump

// The name is plain #rrggbb without alpha, so see-through colours are written as rgba() in the
// sheets.
QString css(const QColor& c) { return c.name(); }

// The card's own pieces; it sits on parchment, so everything here is dark ink and gold.
QString card_sheet() {
  // Only the unscaled sheet is kept between calls. Scaling stays outside the static, so a card
  // built after a change of text size gets the new sizes.
  static const QString sheet =
      QStringLiteral(
          "QLabel#name { font-size: 64px; font-weight: bold; }\n"
          "QLabel#level { font-size: 38px; font-weight: bold; color: %1; background-color: %2; "
          "border-radius: 22px; padding: 4px 22px; }\n"
          "QWidget[chip=\"true\"] { background-color: rgba(255,255,255,90); border: 3px solid %3; "
          "border-radius: 24px; }\n"
          "QLabel#caption { font-size: 34px; color: %4; }\n"
          "QLabel#value { font-size: 50px; font-weight: bold; }\n"
          "QLabel#fight { font-size: 42px; color: %5; }\n"
          "QLabel#price { font-size: 44px; font-weight: bold; color: %6; }\n"
          "QLabel#wait { font-size: 38px; color: %4; }\n"
          "QWidget#detail_box { background-color: rgba(70,46,22,26); border: 4px solid %3; "
          "border-radius: 28px; }\n"
          "QLabel#detail_title { font-size: 44px; font-weight: bold; color: %6; }\n"
          "QLabel#detail_battle { font-size: 56px; font-weight: bold; color: %5; }\n"
          "QPushButton#info { font-size: 38px; padding: 8px 28px; border-radius: 28px; }\n"
          "QPushButton#buy, QPushButton#select { background-color: qlineargradient(x1:0,y1:0,x2:0,y2:1, "
          "stop:0 #7fe0c4, stop:1 %7); color: %8; border-color: %6; }\n"
          "QPushButton#buy:pressed, QPushButton#select:pressed { background-color: #2c7a66; }\n")
          .arg(css(style::kParchment), css(style::kGoldDeep), css(style::kGoldDeep), css(QColor(128, 96, 60)),
               css(style::kCinnabar), css(style::kGoldDeep), css(style::kJade), css(style::kTextLight));
  return style::scaled(sheet);
}

// Light element colours read on ink, dark ones on pale parchment.
QString pill_sheet(const QColor& c) {
  // Weighted brightness from 0 to 255. The palette's gold (232, 190, 104) gives about 193 and gets
  // the ink back; cinnabar (196, 58, 44) gives about 98 and gets the pale one.
  const double lum = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
  const QColor back = lum > 140 ? style::kInk : QColor(255, 250, 238);
  return style::scaled(QStringLiteral("font-size: 40px; font-weight: bold; color: %1; background-color: %2; "
                                      "border: 3px solid %3; border-radius: 22px; padding: 2px 22px;")
                           .arg(css(c), css(back), css(style::kGoldDeep)));
}

// Ten corners, alternately on the outer radius and on 0.45 of it, make a five-pointed star around
// c.
QPainterPath star_path(const QPointF& c, double r) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    // Starts at -90 degrees, which is straight up because y grows downwards, and turns 36 degrees
    // per corner.
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double rr = (i % 2 == 0) ? r : r * 0.45;
    const QPointF p(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    if (i == 0) {
      path.moveTo(p);
    } else {
      path.lineTo(p);
    }
  }
  path.closeSubpath();
  return path;
}

// A figure that keeps to its chip: capacities of the high levels run to 14 digits, and a long
// number is drawn smaller rather than cut off.
class FitLabel : public QLabel {
 public:
  explicit FitLabel(QWidget* parent) : QLabel(parent) {}
  // A minimum width of zero lets a layout make the label narrower than its text, which paintEvent
  // then shrinks to fit. The height stays QLabel's own, so a shrunken figure does not lower its
  // row.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  // Replaces QLabel's painting altogether and draws the text as plain text. The font is changed on
  // a copy, so the label's size hints do not move with the figure.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    const QRect r = contentsRect();
    const int need = QFontMetrics(f).horizontalAdvance(text());
    // Scales in proportion: a 50 px font needing 400 px in a 200 px label is drawn at 25 px. The
    // floor of 20 px wins over the fit. A font sized in points reports a pixel size of -1 and is
    // left as it is, and the test on need keeps the division from zero.
    if (need > r.width() && need > 0 && f.pixelSize() > 0)
      f.setPixelSize(std::max(kMinFontPx, f.pixelSize() * r.width() / need));
    p.setFont(f);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(r, static_cast<int>(alignment()), text());
  }

 private:
  static constexpr int kMinFontPx = 20;
};

}  // namespace

StarRow::StarRow(int star_size, QWidget* parent) : QWidget(parent), star_size_(star_size) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // No star is shown yet, so the row begins with no width and takes room only after set_shown.
  setFixedSize(sizeHint());
}

// Only the shown stars take room, so a row centred by its layout centres the stars themselves.
QSize StarRow::sizeHint() const {
  // The max keeps an empty row from counting -1 gaps. Three stars of 52 take 3 * 52 + 2 * 13 = 182
  // px.
  const int gaps = std::max(shown_ - 1, 0);
  return {star_size_ * shown_ + star_size_ / 4 * gaps, star_size_};
}

// Counts outside 0 to 4 are pulled to the nearer end. The fixed size has to be set again with each
// count, since it holds the row to its width in the layout.
void StarRow::set_shown(int n) {
  shown_ = std::clamp(n, 0, 4);
  setFixedSize(sizeHint());
  update();
}

void StarRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The same star and quarter-star gap as in sizeHint; the two must change together or the last
  // star leaves the widget. With 52 px stars the step is 65, so the third star is centred at 26 +
  // 130 = 156 and its cell ends at 182.
  const int step = star_size_ + star_size_ / 4;
  for (int i = 0; i < shown_; ++i) {
    const QPointF c(star_size_ / 2.0 + i * step, star_size_ / 2.0);
    // The radius gives up 3 px to leave room for the outline.
    const QPainterPath path = star_path(c, star_size_ / 2.0 - 3);
    QLinearGradient g(c.x(), 0, c.x(), star_size_);
    g.setColorAt(0, QColor(255, 236, 150));
    g.setColorAt(1, QColor(226, 150, 40));
    p.fillPath(path, g);
    p.setPen(QPen(style::kGoldDeep.darker(130), 3));
    p.drawPath(path);
  }
}

SoldSeal::SoldSeal(QWidget* parent) : QWidget(parent) {}

// The bottom 90 px belong to the note; the ruled lines and the seal share the field above it.
void SoldSeal::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  constexpr double kNoteHeight = 90;
  const QRectF field = r.adjusted(0, 0, 0, -kNoteHeight);
  // Faint ruled lines of an emptied shelf place.
  p.setPen(QPen(QColor(168, 120, 52, 60), 4, Qt::DashLine));
  // For a height of 688 the field is 598 high, and the lines fall at 90, 180 and so on to 540. The
  // 30 px at the end keep a line from crowding the note.
  for (double y = field.top() + 90; y < field.bottom() - 30; y += 90)
    p.drawLine(QPointF(60, y), QPointF(r.right() - 60, y));
  // The seal: a square cinnabar stamp, tilted as if pressed by hand; it keeps clear of the note.
  const double side = std::min(field.height() * 0.7, 340.0);
  // The tilt applies only up to the restore, so the note below is drawn level.
  p.save();
  // With the origin at the middle of the field, the rotation turns the seal about its own centre
  // and the seal's rectangle can be laid out around zero.
  p.translate(field.center());
  p.rotate(-12);
  const QRectF seal(-side / 2, -side / 2, side, side);
  QColor ink = style::kCinnabar;
  ink.setAlpha(220);
  p.setPen(QPen(ink, 14));
  p.setBrush(QColor(196, 58, 44, 28));
  p.drawRoundedRect(seal, 28, 28);
  p.setPen(QPen(ink, 4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(seal.adjusted(22, 22, -22, -22), 16, 16);
  p.setPen(ink);
  // The lettering follows the seal: a side of 340 asks for 115 px, before the player's text size
  // is applied.
  p.setFont(style::game_font(static_cast<int>(side * 0.34), true));
  p.drawText(seal, Qt::AlignCenter, kSoldText);
  p.restore();
  p.setPen(QColor(128, 96, 60));
  p.setFont(style::game_font(style::kFontSmall));
  p.drawText(QRectF(r.left(), r.bottom() - kNoteHeight, r.width(), kNoteHeight), Qt::AlignCenter, kNoteText);
}

// Returns a chip without a parent and hands its value label back through `value`. The caller must
// add the chip to a layout that is already installed on a widget, which then owns it.
QWidget* GongfaCard::make_figure(const QString& caption, QLabel** value) {
  auto* chip = new QWidget;
  // The sheet picks chips by this property. It is set before the chip is first styled, because Qt
  // does not restyle a widget when a property changes later.
  chip->setProperty("chip", true);
  // Chips share their row equally, so the two rows line up whatever the figures.
  chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  chip->setAttribute(Qt::WA_StyledBackground, true);
  auto* l = new QVBoxLayout(chip);
  l->setContentsMargins(20, 10, 20, 10);
  l->setSpacing(0);
  auto* cap = new QLabel(caption, chip);
  cap->setObjectName("caption");
  cap->setAlignment(Qt::AlignCenter);
  *value = new FitLabel(chip);
  (*value)->setObjectName("value");
  (*value)->setAlignment(Qt::AlignCenter);
  l->addWidget(cap);
  l->addWidget(*value);
  return chip;
}

// Used once for the card's body and once for the detail box, so each rate has two labels, which
// apply_view fills together. The equal stretches keep the three chips the same width.
QWidget* GongfaCard::make_rates(QLabel** tupo, QLabel** xiulian, QLabel** huifu, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(20);
  l->addWidget(make_figure(QStringLiteral("突破吸收"), tupo), 1);
  l->addWidget(make_figure(QStringLiteral("修炼吸收"), xiulian), 1);
  l->addWidget(make_figure(QStringLiteral("恢复吸收"), huifu), 1);
  return row;
}

// The initialisers follow the order of the members in the class, which matters here: content_,
// detail_box_ and footer_ must exist before the widgets that name them as parent. The two rate
// rows stay null until make_rates builds them further down.
GongfaCard::GongfaCard(SignalBus& bus, PlayerInfo& player, ShopInfo& shop, QWidget* parent)
    : QWidget(parent),
      bus_(bus),
      player_(player),
      shop_(shop),
      content_(new QWidget(this)),
      sold_view_(new SoldSeal(this)),
      gem_(new ElementGem(content_)),
      name_label_(new QLabel(content_)),
      attr_label_(new QLabel(content_)),
      compact_stars_(new StarRow(52, content_)),
      level_label_(new QLabel(content_)),
      info_button_(new QPushButton(QStringLiteral("详情"), content_)),
      figures_(new QWidget(content_)),
      rates_(nullptr),
      fight_label_(new QLabel(content_)),
      detail_box_(new QWidget(content_)),
      detail_stars_(new StarRow(96, detail_box_)),
      detail_title_(new QLabel(detail_box_)),
      detail_rates_(nullptr),
      detail_battle_label_(new QLabel(detail_box_)),
      footer_(new QWidget(content_)),
      price_label_(new QLabel(footer_)),
      buy_button_(new QPushButton(QStringLiteral("购买"), footer_)),
      select_button_(new QPushButton(QStringLiteral("选择修炼"), footer_)),
      select_wait_label_(new QLabel(GongfaCardView::kSelectWaitText, footer_)) {
  setAttribute(Qt::WA_StyledBackground, true);  // its card look is drawn from the stylesheet
  style::set_role(this, style::kCard);
  // Set on the card, the sheet reaches its children as well. It is read once here, so a card
  // already built keeps its text sizes.
  setStyleSheet(card_sheet());
  // The fixed vertical policy holds the card to the height its content asks for, so a list with
  // spare room does not stretch it.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  // These object names are the selectors of card_sheet; a name changed here must be changed there
  // too, or the widget loses its look.
  name_label_->setObjectName("name");
  level_label_->setObjectName("level");
  info_button_->setObjectName("info");
  fight_label_->setObjectName("fight");
  fight_label_->setWordWrap(true);
  price_label_->setObjectName("price");
  buy_button_->setObjectName("buy");
  select_button_->setObjectName("select");
  select_wait_label_->setObjectName("wait");
  detail_box_->setObjectName("detail_box");
  detail_box_->setAttribute(Qt::WA_StyledBackground, true);
  detail_title_->setObjectName("detail_title");
  detail_battle_label_->setObjectName("detail_battle");
  detail_battle_label_->setAlignment(Qt::AlignCenter);
  detail_battle_label_->setWordWrap(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kCardMargin, kCardMargin - 8, kCardMargin, kCardMargin - 8);
  // Both views share one layout. A hidden widget takes no room in it, so the one that apply_view
  // leaves visible fills the card.
  outer->addWidget(content_);
  outer->addWidget(sold_view_);
  // 760 - 2 * 36 = 688 px for the seal; the layout's 28 px above and below bring the place to 744.
  sold_view_->setMinimumHeight(kSoldHeight - 2 * kCardMargin);

  auto* body = new QVBoxLayout(content_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(22);

  auto* header = new QHBoxLayout;
  header->setSpacing(28);
  header->addWidget(gem_, 0, Qt::AlignTop);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  titles->addWidget(name_label_);
  auto* tags = new QHBoxLayout;
  tags->setSpacing(20);
  tags->addWidget(attr_label_);
  tags->addWidget(compact_stars_);
  tags->addWidget(level_label_);
  // Takes the spare width, so the tags stay together at the left when the stars or the level are
  // hidden.
  tags->addStretch(1);
  titles->addLayout(tags);
  header->addLayout(titles, 1);
  header->addWidget(info_button_, 0, Qt::AlignTop);
  body->addLayout(header);

  auto* figs = new QHBoxLayout(figures_);
  figs->setContentsMargins(0, 0, 0, 0);
  figs->setSpacing(20);
  figs->addWidget(make_figure(QStringLiteral("基础灵气"), &base_value_), 1);
  figs->addWidget(make_figure(QStringLiteral("突破时间"), &time_value_), 1);
  figs->addWidget(make_figure(QStringLiteral("灵石栏位"), &slot_value_), 1);
  body->addWidget(figures_);
  rates_ = make_rates(&tupo_value_, &xiulian_value_, &huifu_value_, content_);
  body->addWidget(rates_);
  body->addWidget(fight_label_);

  auto* box = new QVBoxLayout(detail_box_);
  box->setContentsMargins(36, 28, 36, 36);
  box->setSpacing(24);
  box->addWidget(detail_stars_, 0, Qt::AlignHCenter);
  box->addWidget(detail_title_, 0, Qt::AlignHCenter);
  detail_rates_ = make_rates(&detail_tupo_, &detail_xiulian_, &detail_huifu_, detail_box_);
  box->addWidget(detail_rates_);
  box->addWidget(detail_battle_label_);
  // Keeps a short battle text from collapsing the box when the page turns.
  detail_battle_label_->setMinimumHeight(150);
  body->addWidget(detail_box_);

  auto* foot = new QHBoxLayout(footer_);
  foot->setContentsMargins(0, 6, 0, 0);
  foot->setSpacing(24);
  // The stretch gives the price the spare width and so pushes the buttons to the right.
  foot->addWidget(price_label_, 1);
  foot->addWidget(select_wait_label_);
  foot->addWidget(select_button_);
  foot->addWidget(buy_button_);
  body->addWidget(footer_);

  connect(buy_button_, &QPushButton::clicked, this, &GongfaCard::press_buy);
  connect(info_button_, &QPushButton::clicked, this, &GongfaCard::press_info);
  connect(select_button_, &QPushButton::clicked, this, &GongfaCard::press_select);
  // Passing `this` as context ends the connection with the card. Cards in other modes ignore the
  // tick.
  connect(&bus_, &SignalBus::time_changed, this, [this] {
    if (mode_ == GongfaCardMode::Detail && !view_.sold) flip_detail();
  });
  // A candidate's select control appears once the current technique has filled.
  connect(&player_, &PlayerInfo::player_info_changed, this, [this] {
    if (mode_ == GongfaCardMode::Select && gongfa_) {
      view_ = gongfa_card_view(gongfa_.get(), mode_, player_);
      select_button_->setVisible(view_.show_select);
      select_wait_label_->setVisible(view_.show_select_wait);
    }
  });
  // Must stay last: apply_view writes through label pointers that make_figure and make_rates have
  // only just filled.
  show_book(nullptr, GongfaCardMode::Shop);
}

// These setters differ only in the mode they pass on.
void GongfaCard::set_book_info(const GongfaPtr& g) { show_book(g, GongfaCardMode::Shop); }
void GongfaCard::set_book_in_bag(const GongfaPtr& g) { show_book(g, GongfaCardMode::Bag); }
void GongfaCard::set_book_in_xiulian(const GongfaPtr& g) { show_book(g, GongfaCardMode::Xiulian); }
void GongfaCard::set_book_wait_select(const GongfaPtr& g) { show_book(g, GongfaCardMode::Select); }
void GongfaCard::show_info_in_alert_panel(const GongfaPtr& g) { show_book(g, GongfaCardMode::Detail); }

void GongfaCard::follow_scroll(QWidget* area) { Scoll_tool::follow(this, area); }

// mode_ and view_ must be set before apply_view, which reads both. Each call starts again on the
// rates page, even for the technique already shown.
void GongfaCard::show_book(const GongfaPtr& g, GongfaCardMode mode) {
  mode_ = mode;
  view_ = gongfa_card_view(g.get(), mode, player_);
  // A sold place holds no technique (and so no price).
  gongfa_ = view_.sold ? nullptr : g;
  detail_battle_ = false;
  apply_view();
}

void GongfaCard::apply_view() {
  const GongfaCardView& v = view_;
  // Exactly one of the two views is visible. For a sold place the work ends here, and the hidden
  // labels keep their earlier text.
  content_->setVisible(!v.sold);
  sold_view_->setVisible(v.sold);
  if (v.sold) {
    // The place keeps its width in the shelf's layout; only the height may follow the seal.
    updateGeometry();
    return;
  }
  gem_->set_color(v.attr_color);
  name_label_->setText(v.name);
  attr_label_->setText(v.attr);
  attr_label_->setStyleSheet(pill_sheet(v.attr_color));
  compact_stars_->set_shown(v.stars);
  detail_stars_->set_shown(v.stars);
  level_label_->setText(v.level_label);
  base_value_->setText(v.base_total);
  time_value_->setText(v.tupo_time);
  slot_value_->setText(v.slot_num);
  // Both grids are filled in each mode, so changing between them is only a matter of visibility.
  for (QLabel* l : {tupo_value_, detail_tupo_}) l->setText(v.tupo_rate);
  for (QLabel* l : {xiulian_value_, detail_xiulian_}) l->setText(v.xiulian_rate);
  for (QLabel* l : {huifu_value_, detail_huifu_}) l->setText(v.huifu_rate);
  fight_label_->setText(v.fight_info);
  detail_battle_label_->setText(v.fight_info);
  price_label_->setText(v.price);

  compact_stars_->setVisible(v.show_compact_stars);
  level_label_->setVisible(v.show_level_label);
  info_button_->setVisible(v.show_info_button);
  price_label_->setVisible(v.show_price);
  buy_button_->setVisible(v.show_buy);
  select_button_->setVisible(v.show_select);
  select_wait_label_->setVisible(v.show_select_wait);
  // Inside the detail box the rates and the battle text take turns; elsewhere both show.
  detail_box_->setVisible(v.show_detail_box);
  rates_->setVisible(!v.show_detail_box);
  fight_label_->setVisible(!v.show_detail_box);
  // In select mode the footer stays even when neither control shows, because the
  // player_info_changed handler switches those controls alone and would not bring back a hidden
  // footer.
  footer_->setVisible(v.show_price || v.show_buy || mode_ == GongfaCardMode::Select);
  apply_detail_page();
  // Comes after all the visibility changes, so the card takes the height of what is now shown.
  adjustSize();
}

// Depends on detail_battle_ alone, so it can run while the box is hidden and leaves the right page
// ready.
void GongfaCard::apply_detail_page() {
  detail_rates_->setVisible(!detail_battle_);
  detail_battle_label_->setVisible(detail_battle_);
  detail_title_->setText(detail_battle_ ? QStringLiteral("战斗加成") : QStringLiteral("吸收灵气"));
}

void GongfaCard::flip_detail() {
  detail_battle_ = !detail_battle_;
  apply_detail_page();
}

void GongfaCard::press_buy() {
  // Once the card shows its sold view gongfa_ is empty, so a second press buys nothing.
  if (!gongfa_ || mode_ != GongfaCardMode::Shop) return;
  // A refused purchase leaves the card as it was, with its technique and its button.
  if (!shop_.buy_gongfa(*gongfa_)) return;
  show_book(nullptr, GongfaCardMode::Shop);
}

void GongfaCard::press_info() {
  if (gongfa_) bus_.show_book_info(gongfa_);
}

void GongfaCard::press_select() {
  if (!gongfa_ || mode_ != GongfaCardMode::Select) return;
  // The path of cultivation draws itself anew on the realm change.
  // The redraw may take this card away before the advance returns.
  const GongfaPtr g = gongfa_;
  // The QPointer turns null if the card is deleted during the call. The technique is held in a
  // local copy for the same reason: gongfa_ would go with the card.
  const QPointer<GongfaCard> self(this);
  // The order of the test matters: self is looked at only after the call, when the card may be
  // gone, and a refused selection sends no signal.
  if (player_.select_xiulian_gongfa(g) && self) emit selected();
}

}  // namespace lingfu
