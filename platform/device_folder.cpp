/*
 * Finds the folder whose socket files stand for simulated devices and lists those sockets. The
 * folder comes from a dedicated environment variable if it is set and non-empty, else from a
 * subfolder of XDG_RUNTIME_DIR, else from a per-user /tmp path named by the numeric user id. Only
 * that last path has its ownership and permissions checked before listing.
 */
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
    // The name must be longer than the suffix, so a file called just ".sock" is not taken.
    return name.size() > suffix.size()
           && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string SharedFallback()
{
    return "/tmp/quelta-usb-" + std::to_string(getuid());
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
    return SharedFallback();
}

bool TrustedDeviceFolder(const std::string& folder)
{
    // The path is compared as text, so the check applies only when the folder equals the fallback
    // path exactly.
    return folder != SharedFallback() || IsPrivateFolder(folder);
}

bool IsPrivateFolder(const std::string& folder)
{
    struct stat info {};
    // lstat does not follow a link, so a symlink at the path fails S_ISDIR.
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
           && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::string> ListDeviceSockets()
{
    const std::string folder = DeviceFolder();
    std::vector<std::string> names;
    if (!TrustedDeviceFolder(folder))
        return names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat info {};
            // stat follows links, so a link to a socket counts as one. "." and ".." fail the
            // suffix test.
            if (EndsWithSock(name) && stat((folder + "/" + name).c_str(), &info) == 0
                && S_ISSOCK(info.st_mode))
                names.push_back(name);
        }
        closedir(dir);
    }
    // std::string compares its chars as unsigned: byte order.
    std::sort(names.begin(), names.end());
    // Paths are joined only after sorting, so order depends on file names alone: "B.sock" before
    // "a.sock", since uppercase bytes are smaller.
    for (std::string& name : names)
        name = folder + "/" + name;
    return names;
}

}  // namespace usb
