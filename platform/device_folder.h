#pragma once
// The socket files that stand for attached devices.
#include <string>
#include <vector>

namespace usb {

// Full paths of the sockets `*.sock` in DeviceFolder(), in byte order of
// their file names: index 0 first.
std::vector<std::string> ListDeviceSockets();

}  // namespace usb
