/*
 * Builds one opaque window that is in one of two states: controls and close button shown, or a
 * page (or an enlarged talisman) shown above the brand strip. Choosing a page refills it from the
 * services before showing it, so it is a snapshot of that moment and does not follow later
 * changes. A left press leads back to the controls, through mousePressEvent or, for the talisman
 * list, through the event filter. Whether controls_ is hidden is the only record of which state
 * the window is in.
 */
#include "ui/main/share_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/fuzhuan_store.h"
#include "core/state/fight_info.h"
#include "core/state/player_info.h"
#include "ui/fuzhuan_picture.h"
#include "ui/recycler_list.h"
#include "ui/style.h"
#include "ui/widgets/xiulian_widgets.h"

namespace lingfu {

namespace {

constexpr QSize kThumbSize{240, 432};
constexpr QSize kCellSize{400, 560};

// Returns a titled panel, hidden until choose() shows it. The layout is handed back through body
// so the caller can add its content below the title.
QWidget* page_panel(QWidget* parent, const QString& title, QVBoxLayout** body) {
  auto* page = new QWidget(parent);
  style::set_role(page, style::kPanel);
  page->setGeometry(ShareWindow::kPageRect);
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(50, 50, 50, 50);
  v->setSpacing(30);
  auto* t = new QLabel(title, page);
  style::set_role(t, style::kTitle);
  t->setAlignment(Qt::AlignCenter);
  v->addWidget(t);
  *body = v;
  page->hide();
  return page;
}

}  // namespace

ShareWindow::ShareWindow(const Services& services, QWidget* parent)
    : Screen(services, parent),
      controls_(new QWidget(this)),
      close_button_(new QPushButton(QStringLiteral("✕"), this)),
      strip_(new QWidget(this)),
      enlarged_(new QLabel(this)),
      hint_(xiulian_label(
          QStringLiteral(
              "分享修仙之路\n\n选择一页，界面上的按钮会隐去\n便于截图分享\n轻触画面即可重新显示按钮"),
          this, style::kFontTitle, style::kGold, true)) {
  setObjectName(QStringLiteral("share_window"));
  setGeometry(0, 0, 1500, 3200);
  // The window covers the main screen: a page is a clean picture of the player's progress.
  setAutoFillBackground(true);
  // The automatic fill paints with the palette's Window role, so the ink colour has to be set
  // there.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, style::kInk);
  setPalette(pal);

  style::set_role(controls_, style::kPanel);
  controls_->setGeometry(kControlsRect);
  auto* h = new QHBoxLayout(controls_);
  h->setContentsMargins(40, 40, 40, 40);
  h->setSpacing(40);
  // The labels stand in the order of the Page enum, because the loop casts the index straight to a
  // Page; reordering one means reordering the other.
  const QString labels[] = {QStringLiteral("修炼"), QStringLiteral("符篆"), QStringLiteral("战斗")};
  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new QPushButton(labels[i], controls_);
    buttons_[i]->setMinimumHeight(160);
    h->addWidget(buttons_[i]);
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] { choose(static_cast<Page>(i)); });
  }
  style::set_role(close_button_, style::kCloseButton);
  close_button_->setGeometry(1360, 60, 100, 100);
  connect(close_button_, &QPushButton::clicked, this, &Screen::close_screen);

  style::set_role(strip_, style::kPanel);
  // The strip (y 2800 to 3000) lies inside the area of the controls (y 2720 to 3020), so only one
  // of the two may be shown at a time.
  strip_->setGeometry(kStripRect);
  auto* sv = new QVBoxLayout(strip_);
  auto* brand = xiulian_label(QStringLiteral("灵符 · 修仙路上，与君同行"), strip_, style::kFontBody, style::kGold, true);
  brand->setAlignment(Qt::AlignCenter);
  sv->addWidget(brand);
  strip_->hide();

  QVBoxLayout* body = nullptr;
  xiulian_page_ = page_panel(this, QStringLiteral("修炼之路"), &body);
  xiulian_rows_box_ = new QWidget(xiulian_page_);
  auto* rows = new QVBoxLayout(xiulian_rows_box_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(14);
  body->addWidget(xiulian_rows_box_);
  body->addStretch(1);

  fuzhuan_page_ = page_panel(this, QStringLiteral("所制符篆"), &body);
  fuzhuan_list_ = new RecyclerList(fuzhuan_page_);
  fuzhuan_list_->setAccessibleName(QStringLiteral("已制符篆"));
  fuzhuan_list_->set_columns(3, kCellSize);
  fuzhuan_list_->set_spacing(20);
  // The first function makes an empty button and the second fills it for a given item. Since a
  // button is made without an index, its click asks the list which item it stands for at that
  // moment.
  fuzhuan_list_->set_rows(
      [this](QWidget* content) {
        auto* b = new QToolButton(content);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The icon box is 256 by 448, which leaves at most 112 of the cell's 560 pixels of height
        // for the caption.
        b->setIconSize(kThumbSize + QSize(16, 16));
        b->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }") +
                         style::text_sheet(style::kFontSmall, true, style::kTextLight));
        connect(b, &QToolButton::clicked, this, [this, b] { enlarge(fuzhuan_list_->item_of(b)); });
        return b;
      },
      [this](QWidget* w, int item) {
        auto* b = static_cast<QToolButton*>(w);
        const ShareFuzhuanEntry& e = entries_.at(static_cast<std::size_t>(item));
        b->setIcon(fuzhuan_thumbnail(services_.fuzhuan_store, *e.record, kThumbSize));
        b->setText(e.caption);
      });
  body->addWidget(fuzhuan_list_, 1);
  // The list takes its presses (a drag scrolls it): a touch on it must still bring the controls.
  fuzhuan_list_->viewport()->installEventFilter(this);
  // Viewport and content can each receive a press, so both are watched. If one press reaches both,
  // the second finds the controls already shown and does nothing.
  fuzhuan_list_->content()->installEventFilter(this);

  fight_page_ = page_panel(this, QStringLiteral("仙途战绩"), &body);
  // fill_fight() reads one line for each label made here with a checked at(), so
  // share_fight_page() must return at least four lines.
  for (int i = 0; i < 4; ++i) {
    auto* l = xiulian_label({}, fight_page_, style::kFontTitle, style::kTextLight, true);
    l->setAlignment(Qt::AlignCenter);
    body->addWidget(l);
    fight_lines_.append(l);
  }
  body->addStretch(1);

  // Until a page is chosen the window says what it is for.
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setGeometry(kPageRect);

  enlarged_->setGeometry(kPageRect);
  enlarged_->setAlignment(Qt::AlignCenter);
  enlarged_->installEventFilter(this);
  enlarged_->hide();
  controls_->raise();
  close_button_->raise();
}

QPushButton* ShareWindow::page_button(Page page) const { return buttons_[static_cast<int>(page)]; }

// Hides every page first and then shows one, so it works from any state, including an enlarged
// picture.
void ShareWindow::choose(Page page) {
  hint_->hide();
  controls_->hide();
  close_button_->hide();
  xiulian_page_->hide();
  fuzhuan_page_->hide();
  fight_page_->hide();
  enlarged_->hide();
  strip_->show();
  switch (page) {
    case Page::Xiulian:
      fill_xiulian();
      xiulian_page_->show();
      break;
    case Page::Fuzhuan:
      fill_fuzhuan();
      fuzhuan_page_->show();
      break;
    case Page::Fight:
      fill_fight();
      fight_page_->show();
      break;
  }
}

void ShareWindow::fill_xiulian() {
  // The old rows are deleted later, from the event loop, but xiulian_rows_ is emptied at once so
  // that it keeps no pointers to them.
  for (QWidget* w : xiulian_rows_box_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->deleteLater();
  xiulian_rows_.clear();
  auto* layout = static_cast<QVBoxLayout*>(xiulian_rows_box_->layout());
  for (const ShareXiulianRow& r : share_xiulian_page(services_.player)) {
    auto* row = new QWidget(xiulian_rows_box_);
    style::set_role(row, style::kCard);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(30, 12, 30, 12);
    XiulianRow out;
    out.name = xiulian_label(r.name, row, style::kFontSmall, style::kTextDark, true);
    // A fixed name width makes the bars of all rows start at the same place.
    out.name->setFixedWidth(380);
    out.progress = xiulian_label(r.progress, row, style::kFontSmall, style::kTextDark);
    out.bar = new QProgressBar(row);
    h->addWidget(out.name);
    // The progress label never enters the layout and is hidden in both cases; it only carries the
    // text for xiulian_rows(). A filled row hands the same text to its bar, an unfilled one shows
    // just the name.
    if (r.filled) {
      xiulian_show_bar(out.bar, r.maximum, r.value, r.color, r.progress, 50);
      out.progress->hide();
      h->addWidget(out.bar, 1);
    } else {
      out.bar->hide();
      out.progress->hide();
      h->addStretch(1);
    }
    layout->addWidget(row);
    xiulian_rows_.append(out);
  }
}

void ShareWindow::fill_fuzhuan() {
  // The entries must be in place before the count is set, because the list's fill function looks
  // items up in entries_.
  entries_ = share_fuzhuan_page(services_.fuzhuan_store);
  fuzhuan_list_->set_count(static_cast<int>(entries_.size()));
}

void ShareWindow::fill_fight() {
  const std::vector<QString> lines = share_fight_page(share_fight_figures(services_.fight));
  for (int i = 0; i < fight_lines_.size(); ++i) fight_lines_[i]->setText(lines.at(static_cast<std::size_t>(i)));
}

void ShareWindow::enlarge(int item) {
  if (item < 0 || item >= static_cast<int>(entries_.size())) return;
  const ShareFuzhuanEntry& e = entries_.at(static_cast<std::size_t>(item));
  // The page less its allowance is 1280 by 2380. Full height would need a width of 1323, so the
  // width decides and the picture becomes 1280 by 2301.
  const QSize fit = QSize(1200, 2158).scaled(kPageRect.size() - QSize(40, 40), Qt::KeepAspectRatio);
  enlarged_->setPixmap(fuzhuan_thumbnail(services_.fuzhuan_store, *e.record, fit, 12));
  xiulian_page_->hide();
  fuzhuan_page_->hide();
  fight_page_->hide();
  controls_->hide();
  close_button_->hide();
  strip_->show();
  enlarged_->show();
  enlarged_->raise();
}

// Leaves the page widgets alone, so a page that was showing stays in view above the controls.
void ShareWindow::show_controls() {
  controls_->show();
  close_button_->show();
  enlarged_->hide();
  strip_->hide();
  controls_->raise();
  close_button_->raise();
}

void ShareWindow::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && controls_->isHidden()) show_controls();
  // Accepted whatever the button, so a press does not travel on to the widget behind this window.
  e->accept();
}

bool ShareWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == enlarged_ && e->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    // Back to the talisman page it was chosen from.
    enlarged_->hide();
    fuzhuan_page_->show();
    // Consumes the press. Passed on, it would reach mousePressEvent, which would find the controls
    // hidden and bring them back over the talisman page.
    return true;
  }
  if ((watched == fuzhuan_list_->viewport() || watched == fuzhuan_list_->content()) &&
      e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
      controls_->isHidden())
    show_controls();
  // The press is not consumed here, so the list can still begin a drag with it.
  return Screen::eventFilter(watched, e);
}

}  // namespace lingfu
