#pragma once
// The body of every document target: the world of a short session, one document replaced by
// the fuzzed bytes, a fresh game loaded over it and played for a few ticks.
#include <QString>
#include <cstddef>
#include <cstdint>

namespace lingfu::fuzz {

enum class Slot { Global, Player, Bag, Shop, Gongfa, Lingshi, FuzhuanStore, Fight };

// The save path the slot names in the session's world.
QString path_of(Slot slot);

int play_document(Slot slot, const uint8_t* data, size_t size);

// A scratch directory for a target's files: in memory when the system has /dev/shm.
QString scratch_dir(const char* name);

}  // namespace lingfu::fuzz
