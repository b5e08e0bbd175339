#include "bootloader.h"

namespace boxsim {

bool Bootloader::handle(const uint8_t*, size_t, std::vector<uint8_t>*) { return false; }

}  // namespace boxsim
