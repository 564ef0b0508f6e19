/*
 * Answers questions about the drive behind a path. The path is first reduced to the canonical form
 * of its nearest existing part, which is then matched against the kernel's mount table. Root, type
 * and device queries look at the forced removable folder before that table, so it wins over the
 * real mount. Device facts come from sysfs, found through the mount's device number, while free
 * space is asked of statvfs directly. Nothing is cached, so each call sees the current mounts.
 */
#include "platform/sys/Drives.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/sys/Files.h"

namespace {

// What is kept of one mount table line; Root is already unescaped, and Major and Minor lead to the
// device in sysfs.
struct TMount {
    AnsiString Root;
    AnsiString FileSystem;
    unsigned Major = 0;
    unsigned Minor = 0;
};

// Symbolic links are resolved, and the whole path must exist; an empty result means it could not
// be resolved.
AnsiString RealPath(const AnsiString& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) != nullptr ? AnsiString(buffer) : AnsiString();
}

// The canonical form of the nearest existing folder or file on the way from
// path up to the root.
AnsiString ExistingCanonical(const AnsiString& path) {
    AnsiString candidate = path;
    if (candidate.empty()) {
        candidate = GetCurrentDirectory();
    } else if (candidate[0] != PathDelim) {
        // A relative path is made absolute so that cutting names off its end leads up to the root.
        candidate = GetCurrentDirectory() + PathDelim + candidate;
    }
    for (;;) {
        AnsiString real = RealPath(candidate);
        if (!real.empty()) return real;
        // The last name is dropped and the rest tried again. If only /mnt/usb exists,
        // /mnt/usb/new/a.txt is tried first, then /mnt/usb/new, then /mnt/usb.
        const auto slash = candidate.find_last_of(PathDelim);
        // With the only slash in front, the parent is the root itself.
        if (slash == AnsiString::npos || slash == 0) return "/";
        candidate.resize(slash);
    }
}

bool IsBelow(const AnsiString& path, const AnsiString& root) {
    // The root needs its own case: the test below would look for a delimiter at index 1, where
    // "/home" has an 'h'.
    if (root == "/") return true;
    // The character after the root must be a delimiter or the end; otherwise /mnt/usb2 would count
    // as lying below /mnt/usb.
    return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == PathDelim);
}

// The mount that holds a canonical path: the longest matching mount point,
// the later of two equal ones (it covers the earlier).
bool FindMount(const AnsiString& canonical, TMount& found) {
    std::ifstream table("/proc/self/mountinfo");
    AnsiString line;
    bool any = false;
    while (std::getline(table, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        AnsiString id, parent, device, root, mountPoint;
        if (!(fields >> id >> parent >> device >> root >> mountPoint)) continue;
        AnsiString field, fileSystem;
        // The number of optional fields varies, so they are skipped up to the lone "-" that comes
        // before the file system type.
        while (fields >> field && field != "-") {
        }
        if (!(fields >> fileSystem)) continue;
        TMount mount;
        // The escapes must go before the comparison, because canonical paths hold the plain bytes.
        mount.Root = qrv::UnescapeMountField(mountPoint);
        mount.FileSystem = fileSystem;
        if (std::sscanf(device.c_str(), "%u:%u", &mount.Major, &mount.Minor) != 2) continue;
        if (!IsBelow(canonical, mount.Root)) continue;
        // Matching roots are all beginnings of the same path, so a longer one is the deeper mount
        // and one of equal length is the same mount point listed again.
        if (!any || mount.Root.size() >= found.Root.size()) {
            found = mount;
            any = true;
        }
    }
    return any;
}

AnsiString ForcedRemovableRoot(const AnsiString& canonical) {
    const char* forced = std::getenv("QRV_REMOVABLE_DRIVE");
    if (forced == nullptr || *forced == '\0') return AnsiString();
    // The folder is resolved like the path it is compared with; a folder that does not exist
    // forces nothing.
    const AnsiString root = RealPath(forced);
    return !root.empty() && IsBelow(canonical, root) ? root : AnsiString();
}

AnsiString ReadFirstLine(const AnsiString& path) {
    std::ifstream file(path);
    AnsiString line;
    // A file that cannot be read leaves the line empty, so a test for "1" simply fails.
    std::getline(file, line);
    return line;
}

// The sysfs folder of the whole disk behind a block device number.
AnsiString DiskFolder(const TMount& mount) {
    // Major 0 marks a mount without a block device number of its own, so there is no sysfs entry
    // to look up.
    if (mount.Major == 0) return AnsiString();
    AnsiString folder = RealPath("/sys/dev/block/" + std::to_string(mount.Major) + ":" + std::to_string(mount.Minor));
    if (folder.empty()) return AnsiString();
    // A partition's folder lies inside that of its disk, so .../block/sdb/sdb1 is cut to
    // .../block/sdb, where the "removable" attribute is found.
    if (FileExists(folder + "/partition")) folder.resize(folder.find_last_of(PathDelim));
    return folder;
}

bool IsOneOf(const AnsiString& value, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (value == name) return true;
    }
    return false;
}

}  // namespace

namespace qrv {

AnsiString UnescapeMountField(const AnsiString& text) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    AnsiString result;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape is a backslash and three octal digits: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a
        // blank. Anything shorter is copied unchanged.
        if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) &&
            octal(text[i + 3])) {
            result += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
            continue;
        }
        result += text[i];
    }
    return result;
}

Cardinal StorageBusOfDevice(const AnsiString& devicePath) {
    // The device's place in the device tree names the bus it hangs on: a
    // USB host or port ("usb1", ...) or a FireWire node ("fw1", ...).
    std::istringstream parts(devicePath);
    AnsiString part;
    while (std::getline(parts, part, PathDelim)) {
        if (part.compare(0, 3, "usb") == 0) return BusTypeUsb;
        // A digit is required after "fw", so that a longer word starting with these letters is not
        // taken for a FireWire node.
        if (part.size() > 2 && part.compare(0, 2, "fw") == 0 && part[2] >= '0' && part[2] <= '9') return BusType1394;
    }
    return BusTypeUnknown;
}

}  // namespace qrv

AnsiString GetDriveRoot(const AnsiString& path) {
    const AnsiString canonical = ExistingCanonical(path);
    AnsiString forced = ForcedRemovableRoot(canonical);
    if (!forced.empty()) return forced;
    TMount mount;
    return FindMount(canonical, mount) ? mount.Root : AnsiString("/");
}

std::vector<AnsiString> ListDriveRoots() {
    // The root is entered by hand because its own mount may have major 0 and be passed over below.
    std::vector<AnsiString> roots{"/"};
    std::ifstream table("/proc/self/mountinfo");
    AnsiString line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        AnsiString id, parent, device, root, mountPoint;
        if (!(fields >> id >> parent >> device >> root >> mountPoint)) continue;
        unsigned major = 0, minor = 0;
        // Memory and virtual file systems have no block device (major 0).
        if (std::sscanf(device.c_str(), "%u:%u", &major, &minor) != 2 || major == 0) continue;
        roots.push_back(qrv::UnescapeMountField(mountPoint));
    }
    if (const char* forced = std::getenv("QRV_REMOVABLE_DRIVE"); forced != nullptr && *forced != '\0') {
        const AnsiString root = RealPath(forced);
        if (!root.empty()) roots.push_back(root);
    }
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

Cardinal GetDriveType(const AnsiString& path) {
    const AnsiString canonical = ExistingCanonical(path);
    if (!ForcedRemovableRoot(canonical).empty()) return DRIVE_REMOVABLE;
    TMount mount;
    if (!FindMount(canonical, mount)) return DRIVE_NO_ROOT_DIR;
    const AnsiString& fs = mount.FileSystem;
    // The file system's name is checked before the device, since memory and network mounts are
    // recognised by name alone.
    if (IsOneOf(fs, {"tmpfs", "ramfs", "devtmpfs"})) return DRIVE_RAMDISK;
    if (IsOneOf(fs, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p",
                     "fuse.sshfs", "fuse.davfs", "davfs", "fuse.rclone", "fuse.s3fs"})) {
        return DRIVE_REMOTE;
    }
    if (IsOneOf(fs, {"iso9660", "udf"})) return DRIVE_CDROM;
    // A mount without a disk folder falls through to DRIVE_FIXED.
    const AnsiString disk = DiskFolder(mount);
    if (!disk.empty()) {
        // Major 11 is the SCSI optical drive.
        if (mount.Major == 11) return DRIVE_CDROM;
        if (ReadFirstLine(disk + "/removable") == "1") return DRIVE_REMOVABLE;
    }
    return DRIVE_FIXED;
}

bool QueryStorageDevice(const AnsiString& path, TStorageDeviceInfo& info) {
    // Resetting first means a false result leaves default values, not those of an earlier call.
    info = TStorageDeviceInfo();
    const AnsiString canonical = ExistingCanonical(path);
    if (!ForcedRemovableRoot(canonical).empty()) {
        info.BusType = BusTypeUsb;
        info.RemovableMedia = true;
        return true;
    }
    TMount mount;
    if (!FindMount(canonical, mount)) return false;
    const AnsiString disk = DiskFolder(mount);
    if (disk.empty()) return false;
    info.BusType = qrv::StorageBusOfDevice(disk);
    info.RemovableMedia = ReadFirstLine(disk + "/removable") == "1";
    return true;
}

bool GetDiskFreeSpace(const AnsiString& path, TDiskSpace& space) {
    space = TDiskSpace();
    struct statvfs vfs {};
    // The nearest existing folder is asked, so space can be checked for a target that has yet to
    // be created.
    if (statvfs(ExistingCanonical(path).c_str(), &vfs) != 0) return false;
    const Int64 unit = vfs.f_frsize != 0 ? static_cast<Int64>(vfs.f_frsize) : static_cast<Int64>(vfs.f_bsize);
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree includes, so
    // this can be less than TotalFreeBytes.
    space.FreeBytesAvailable = static_cast<Int64>(vfs.f_bavail) * unit;
    space.TotalBytes = static_cast<Int64>(vfs.f_blocks) * unit;
    space.TotalFreeBytes = static_cast<Int64>(vfs.f_bfree) * unit;
    space.BytesPerCluster = static_cast<Cardinal>(unit);
    return true;
}
