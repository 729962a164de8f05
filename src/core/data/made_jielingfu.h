#pragma once
#include <QString>
#include <cstdint>

namespace lingfu {

// The unsealing talismans the player made by hand, as the made-talisman store counts and spends
// them by name ("一级解灵符" ...). Unsealing reaches the store only through this.
class MadeJielingfu {
 public:
  virtual ~MadeJielingfu() = default;
  virtual int64_t made_count(const QString& name) const = 0;
  // Spends one; false when none is left.
  virtual bool use_one_made(const QString& name) = 0;
};

// No made talismans at all.
class NoMadeJielingfu final : public MadeJielingfu {
 public:
  int64_t made_count(const QString&) const override { return 0; }
  bool use_one_made(const QString&) override { return false; }
};

}  // namespace lingfu
