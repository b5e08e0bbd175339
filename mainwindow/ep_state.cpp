/*
 * Defines the settings mirror; every byte starts at 0 until written.
 */
#include "ep_state.h"

uint8_t EpState[kEpStateSize] = {};
