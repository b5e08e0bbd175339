#include "device_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "usb_backend.h"

namespace usb {
namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool EndsWithSock(const std::string& name)
{
    static const std::string suffix = ".sock";
    return name.size() > suffix.size()
           && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string DeviceFolder()
{
    const std::string own = Env("QUELTA_USB_DIR");
    if (!own.empty())
        return own;
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/quelta-usb";
    return "/tmp/quelta-usb-" + std::to_string(getuid());
}

std::vector<std::string> ListDeviceSockets()
{
    const std::string folder = DeviceFolder();
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat info {};
            if (EndsWithSock(name) && stat((folder + "/" + name).c_str(), &info) == 0
                && S_ISSOCK(info.st_mode))
                names.push_back(name);
        }
        closedir(dir);
    }
    // std::string compares its chars as unsigned: byte order.
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
        name = folder + "/" + name;
    return names;
}

}  // namespace usb
