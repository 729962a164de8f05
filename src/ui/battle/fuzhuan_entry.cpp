/*
 * Shows one fight talisman as a fixed-size card and reports taps on it. The four public setters
 * end in set(), which copies the entry and redraws picture, texts and button label from that copy.
 * The tile never shows its action button itself: it starts hidden, and the owner decides on its
 * visibility after picture_pressed. Both signals carry the tile's own pointer, so one slot can
 * serve many tiles.
 */
#include "ui/battle/fuzhuan_entry.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/fuzhuan_fight_data.h"
#include "core/tools/color_tool.h"
#include "ui/fuzhuan_picture.h"
#include "ui/style.h"

namespace lingfu {

namespace {

// A stock talisman has no drawing of its own: a paper slip with its element's seal.
QPixmap stock_picture(const QString& name, const QString& element, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset of 6 leaves room for the outer half of the 8 wide pen, so the border is not cut off.
  // At 200 x 290 the slip is 188 x 278, the ring's radius about 60 and the font size 67.
  const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(6, 6, -6, -6);
  p.setPen(QPen(style::kInk, 8));
  p.setBrush(QColor(236, 210, 120));
  p.drawRoundedRect(r, 14, 14);
  const QColor c = color_tool::get_attr_color(element);
  p.setPen(QPen(c, 10));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r.center(), r.width() * 0.32, r.width() * 0.32);
  QFont f = style::game_font(int(r.width() * 0.36), true);
  p.setFont(f);
  p.setPen(c.darker(130));
  // With no element the first character of the name stands in, so the seal is not left blank.
  p.drawText(r, Qt::AlignCenter, element.isEmpty() ? name.left(1) : element);
  return pm;
}

// Mouse events pass through the label, so a press on the text reaches the tile beneath it.
QLabel* line(QWidget* parent, const char* name, int size, const QColor& color) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setStyleSheet(style::text_sheet(size, false, color));
  l->setAlignment(Qt::AlignCenter);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

}  // namespace

// The store is kept by reference and read whenever a made talisman is set, so it has to outlive
// the tile.
FuzhuanEntry::FuzhuanEntry(const FuzhuanStore& store, QWidget* parent)
    : QWidget(parent),
      store_(store),
      picture_(new QPushButton(this)),
      name_(line(this, "entry_name", 40, style::kTextDark)),
      count_(line(this, "entry_count", 34, style::kTextDark)),
      lingqi_(line(this, "entry_lingqi", 34, style::kTextDark)),
      action_(new QPushButton(this)) {
  setObjectName(QStringLiteral("fuzhuan_entry"));
  style::set_role(this, style::kCard);
  setFixedSize(kSize);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 14, 14, 14);
  v->setSpacing(4);
  picture_->setObjectName(QStringLiteral("entry_picture"));
  picture_->setFlat(true);
  picture_->setFixedSize(kPictureSize);
  picture_->setIconSize(kPictureSize);
  picture_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
  v->addWidget(picture_, 0, Qt::AlignHCenter);
  v->addWidget(name_);
  v->addWidget(count_);
  v->addWidget(lingqi_);
  action_->setObjectName(QStringLiteral("entry_action"));
  style::set_role(action_, style::kBarButton);
  action_->setFixedHeight(86);
  action_->setStyleSheet(style::text_sheet(36, true));
  v->addWidget(action_);
  // Hidden, it keeps its room: the tile does not jump when it shows.
  QSizePolicy keep = action_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  // sizePolicy() returns a copy, so the flag counts only once the policy is set back.
  action_->setSizePolicy(keep);
  action_->hide();
  connect(picture_, &QPushButton::clicked, this, [this] { emit picture_pressed(this); });
  connect(action_, &QPushButton::clicked, this, [this] { emit action_pressed(this); });
}

// entry_ is assigned first because refresh_count() reads it, not the argument. The caller's entry
// is not watched afterwards: a new count has to be written through entry() and followed by
// refresh_count(). The button's visibility is left as it was, but its text starts over, so an
// earlier "已选" is lost.
void FuzhuanEntry::set(const FightFuzhuanEntry& entry, bool on_select) {
  entry_ = entry;
  on_select_ = on_select;
  name_->setText(entry.title());
  lingqi_->setText(entry.lingqi_text());
  refresh_count();
  // A made entry without its record falls through to the drawn slip, which keeps the dereference
  // valid.
  if (entry.made && entry.made_record)
    picture_->setIcon(fuzhuan_thumbnail(store_, *entry.made_record, kPictureSize));
  else
    picture_->setIcon(stock_picture(entry.fuzhuan_name, entry.row ? entry.row->fight_attr : QString(), kPictureSize));
  picture_->setAccessibleName(entry.title());
  action_->setText(on_select ? kChooseText : kUseText);
  // kChooseText and kUseText read the same on screen; the accessible name is what tells the two
  // uses apart.
  action_->setAccessibleName((on_select ? QStringLiteral("选择：") : QStringLiteral("使用：")) + entry.title());
}

void FuzhuanEntry::refresh_count() { count_->setText(entry_.count_text()); }

void FuzhuanEntry::set_fuzhuan_base(const FightFuzhuanEntry& entry) { set(entry, false); }
void FuzhuanEntry::set_fuzhuan_by_dict(const FightFuzhuanEntry& entry) { set(entry, false); }
void FuzhuanEntry::set_base_on_select_pane(const FightFuzhuanEntry& entry) { set(entry, true); }
void FuzhuanEntry::set_dict_on_select_panel(const FightFuzhuanEntry& entry) { set(entry, true); }

}  // namespace lingfu
