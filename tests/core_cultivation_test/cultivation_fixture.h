#pragma once
#include <gtest/gtest.h>

#include <QJsonObject>
#include <memory>
#include <vector>

#include "core/tools/xiulian_tick.h"
#include "support/cultivation.h"

namespace lingfu {

class CultivationTest : public CultivationFixture {
 protected:
  CultivationTest() : CultivationFixture(false) {}

  std::optional<QJsonObject> saved(const QString& path) { return game().io.load_event(path); }
  static QString stone_path(const LingshiPtr& s) { return QStringLiteral("lingshi/") + s->lingshi_save_name; }
};

}  // namespace lingfu
