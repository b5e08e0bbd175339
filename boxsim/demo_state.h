#pragma once
// The built-in state of quelta-boxsim: a plausible, self-consistent box.
#include "box_state.h"

namespace boxsim {

BoxState DemoState();

}  // namespace boxsim
