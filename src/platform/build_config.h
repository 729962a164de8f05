#pragma once
#include <string>

// Values fixed by the build settings. The pass phrase must never be printed or logged.
namespace lingfu::build_config {
std::string save_passphrase();
std::string time_endpoint();
}  // namespace lingfu::build_config
