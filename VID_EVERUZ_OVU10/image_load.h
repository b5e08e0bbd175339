#pragma once
#include "update_session.h"

namespace updater {

// Fills the session's image from the carried text and checks it against the
// opened box; clears UpdateOk after showing why it does not fit.
void LoadFirmwareImage(UpdateSession& session);
// The same checks on an already parsed image, for any text.
void CheckLoadedImage(UpdateSession& session, bool parsed);

}  // namespace updater
