#pragma once
#include "update_session.h"

namespace updater {

// Asks where the versions call for it, then flashes; clears UpdateOk when
// the user declines or the flash fails.
void ConfirmAndFlash(UpdateSession& session);
// Unlock, erase the signature page, write and check every used page, write
// and verify the signature, lock. Shows the first failure and stops there.
bool FlashImage(UpdateSession& session);

}  // namespace updater
