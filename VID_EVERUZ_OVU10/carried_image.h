#pragma once
// The firmware image that the updater carries, and its Intel HEX parse
// straight into a run's page image.
#include <cstddef>
#include <cstdint>

#include "update_session.h"

namespace updater {

// Generated at build time from the repository's HEX file, scrambled.
extern char CarriedImageText[];
extern const size_t CarriedImageLength;

uint8_t HexPairToByte(char first, char second);
// One pass over `length` characters into `image` and `pageFlags`.
bool ParseHexText(const char* text, size_t length, UpdateSession& session);
// Unscrambles the carried text the first time in the process, then parses it.
bool ParseEmbeddedImage(UpdateSession& session);

}  // namespace updater
