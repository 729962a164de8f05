#pragma once
// Whether a screen's texts fit their widgets and its controls keep clear of each other: what a
// larger text size could break.
#include <QAbstractButton>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <string>
#include <vector>

#include "support/click.h"

namespace lingfu::testing {

inline std::string size_text(const QSize& s) {
  return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// Where a label's text stands within it, or an empty rectangle for a label without text.
inline QRect text_rect(const QLabel* l) {
  if (l->text().isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text())) return {};
  const QRect box = l->contentsRect();
  const QFontMetrics fm(l->font());
  const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
  const QRect need = fm.boundingRect(QRect(box.x(), box.y(), box.width(), 1 << 20), flags, l->text());
  return QStyle::alignedRect(l->layoutDirection(), l->alignment(), need.size(), box);
}

// Every shown text under `root` that its widget cuts (by more than a pixel), and every pair of
// shown siblings whose texts or buttons overlap, described.
inline std::vector<std::string> cut_or_overlapping(const QWidget* root) {
  std::vector<std::string> found;
  std::vector<std::pair<const QWidget*, QRect>> parts;  // in root's coordinates
  for (const QWidget* w : root->findChildren<const QWidget*>()) {
    if (!w->isVisibleTo(root) || w->isWindow()) continue;
    const QPoint at = w->mapTo(root, QPoint(0, 0));
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
      const QRect r = text_rect(l);
      if (r.isEmpty()) continue;
      // The line's height less the room a CJK font keeps above and below its ink.
      const QFontMetrics fm(l->font());
      const int leading = fm.height() - fm.tightBoundingRect(l->text()).height();
      if (r.width() > l->contentsRect().width() + 1 || r.height() - leading > l->contentsRect().height() + 1)
        found.push_back("cut: " + describe(l) + " needs " + size_text(r.size()) + " in " +
                        size_text(l->contentsRect().size()));
      parts.emplace_back(w, r.translated(at) & QRect(at, w->size()));
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
      if (!b->text().isEmpty()) {
        // Across, the text and the padding of its look (the size it asks for); down, its ink.
        const QFontMetrics fm(b->font());
        const QSize need(b->sizeHint().width(), fm.tightBoundingRect(b->text()).height() + 8);
        if (need.width() > b->width() + 1 || need.height() > b->height())
          found.push_back("cut: " + describe(b) + " needs " + size_text(need) + " in " + size_text(b->size()));
      }
      parts.emplace_back(w, QRect(at, w->size()));
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    for (size_t j = i + 1; j < parts.size(); ++j) {
      const QWidget* a = parts[i].first;
      const QWidget* b = parts[j].first;
      // A control inside another (a label on a button, a card's own button) is not in its way.
      if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      if (parts[i].second.adjusted(1, 1, -1, -1).intersects(parts[j].second.adjusted(1, 1, -1, -1)))
        found.push_back("overlap: " + describe(a) + " and " + describe(b));
    }
  }
  return found;
}

}  // namespace lingfu::testing
