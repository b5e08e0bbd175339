#pragma once
// Opens the box that a BoxsimProcess serves, through the configuration
// program's own transport.
#include <cstdio>

#include "boxsim_process.h"
#include "devicelink/usb_transport.h"

// False, with a message, when quelta-boxsim did not come up.
inline bool OpenBoxsimDevice(const BoxsimProcess& boxsim)
{
    uint32_t index = 0;
    if (boxsim.running() && FindUsbDevice(ApplicationSerial, index) && OpenUsbDevice(index))
        return true;
    std::fprintf(stderr, "quelta-boxsim did not come up\n");
    return false;
}
