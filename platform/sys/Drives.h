#pragma once
// Drives: the "drive" of a path is the mount point of the file system that
// holds it. Its type comes from the kernel's mount table and the block
// device's attributes.
//
// Tests force a removable drive with QRV_REMOVABLE_DRIVE=<folder>: paths
// below that folder lie on a removable USB drive whose root is the folder
// (read on every call). Portable mode follows from it.

#include <vector>

#include "platform/rtl/SysTypes.h"

// Drive types (values as the Windows API numbers them).
constexpr Cardinal DRIVE_UNKNOWN = 0;
constexpr Cardinal DRIVE_NO_ROOT_DIR = 1;
constexpr Cardinal DRIVE_REMOVABLE = 2;
constexpr Cardinal DRIVE_FIXED = 3;
constexpr Cardinal DRIVE_REMOTE = 4;
constexpr Cardinal DRIVE_CDROM = 5;
constexpr Cardinal DRIVE_RAMDISK = 6;

// Storage bus kinds of a device (values of the storage property query).
constexpr Cardinal BusTypeUnknown = 0;
constexpr Cardinal BusType1394 = 4;
constexpr Cardinal BusTypeUsb = 7;

// The mount root of the drive that holds path (or would hold it, for a path
// that does not exist yet); an empty path means the current folder.
AnsiString GetDriveRoot(const AnsiString& path);

// The roots of the drives a person can install to: "/" and every mount
// point of a block device (and the forced removable drive's root), sorted,
// each once.
std::vector<AnsiString> ListDriveRoots();

// The type of the drive that holds path.
Cardinal GetDriveType(const AnsiString& path);

// What the block device behind a drive tells about itself.
struct TStorageDeviceInfo {
    Cardinal BusType = BusTypeUnknown;  // BusTypeUsb, BusType1394 or unknown
    bool RemovableMedia = false;
};

// False when the drive has no block device (virtual, remote or memory file
// systems) or the device cannot be asked.
bool QueryStorageDevice(const AnsiString& path, TStorageDeviceInfo& info);

// Space on the drive that holds path.
struct TDiskSpace {
    Int64 FreeBytesAvailable = 0;  // free to this user
    Int64 TotalBytes = 0;
    Int64 TotalFreeBytes = 0;
    Cardinal BytesPerCluster = 0;  // the file system's allocation unit
};

bool GetDiskFreeSpace(const AnsiString& path, TDiskSpace& space);

namespace qrv {

// A field of the kernel's mount table with its octal escapes (\040 for a
// blank, \011 tab, \012 line end, \134 backslash) turned back into bytes.
AnsiString UnescapeMountField(const AnsiString& text);

// The bus of a block device from its place in the sysfs device tree, such
// as /sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/.../block/sdb.
Cardinal StorageBusOfDevice(const AnsiString& devicePath);

}  // namespace qrv
