/*
 * Plays a session with the fuzzer's bytes as the fight document.
 */
#include "play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return lingfu::fuzz::play_document(lingfu::fuzz::Slot::Fight, data, size);
}
