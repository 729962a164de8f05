/*
 * Base for the cultivation tests: on top of the shared fixture it reads back saved documents,
 * builds the panel's view from the present player and tick, and gives the path a stone is saved
 * under.
 */
#pragma once
#include <gtest/gtest.h>

#include <QJsonObject>
#include <memory>
#include <vector>

#include "core/flow/xiulian_tick.h"
#include "core/view/xiulian_view.h"
#include "support/cultivation.h"

namespace lingfu {

class CultivationTest : public CultivationFixture {
 protected:
  CultivationTest() : CultivationFixture(false) {}

  std::optional<QJsonObject> saved(const QString& path) { return game().io.load_event(path); }
  // What the panel would show now.
  XiulianView view_of(const XiulianTick& t) { return XiulianView::of(player(), t); }
  static QString stone_path(const LingshiPtr& s) { return QStringLiteral("lingshi/") + s->lingshi_save_name; }
};

}  // namespace lingfu
