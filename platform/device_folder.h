#pragma once
// The socket files that stand for attached devices.
#include <string>
#include <vector>

namespace usb {

// False for the /tmp fallback of DeviceFolder() unless it is a real folder of
// this user that nobody else may write into: any user could have made it
// first and served a box of their own there. Other folders are the user's
// own choice and always count.
bool TrustedDeviceFolder(const std::string& folder);
// A real folder (not a link) of this user, writable by nobody else.
bool IsPrivateFolder(const std::string& folder);

// Full paths of the sockets `*.sock` in DeviceFolder(), in byte order of
// their file names: index 0 first. None in a folder that is not trusted.
std::vector<std::string> ListDeviceSockets();

}  // namespace usb
