/*
 * Checks how paths map to drives on Linux: the drive's root and type, the device behind it, the
 * list of drives and the free space. Results depend on the machine, so some tests look for a
 * suitable mount or device first and skip without one. A removable drive is simulated by naming a
 * sandbox folder in an environment variable. The two parsing helpers, for mount table fields and
 * device paths, are tested on fixed text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/sys/Drives.h"
#include "platform/sys/Files.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// A tmpfs mount point of this machine that the test can read, or "".
std::string FindTmpfsMount() {
    // Each line has five leading fields, the fifth being the mount point, then options and a
    // varying number of optional fields closed by a lone "-". The file system type follows that
    // dash, so the inner loop reads up to it.
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field, type;
        fields >> id >> parent >> device >> root >> mountPoint;
        while (fields >> field && field != "-") {
        }
        fields >> type;
        if (type == "tmpfs" && (mountPoint == "/dev/shm" || mountPoint == "/run")) return mountPoint;
    }
    return "";
}

// Makes a folder count as a removable drive for the lifetime of this object. The variable belongs
// to the whole process and is removed, not restored, at the end, so two of these must not overlap.
class ForcedRemovable {
public:
    explicit ForcedRemovable(const std::string& folder) { setenv("QRV_REMOVABLE_DRIVE", folder.c_str(), 1); }
    ~ForcedRemovable() { unsetenv("QRV_REMOVABLE_DRIVE"); }
};

}  // namespace

TEST(Drives, RootFileSystemIsFixed) {
    EXPECT_EQ(GetDriveRoot("/"), "/");
    EXPECT_EQ(GetDriveType("/"), DRIVE_FIXED);
}

TEST(Drives, TmpfsIsARamDiskAndItsMountPointTheRoot) {
    const std::string mount = FindTmpfsMount();
    if (mount.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm or /run";
    EXPECT_EQ(GetDriveType(mount), DRIVE_RAMDISK);
    EXPECT_EQ(GetDriveRoot(mount), mount);
    // A path that does not exist yet belongs to the drive of its existing part.
    EXPECT_EQ(GetDriveRoot(mount + "/qrv-missing/deeper"), mount);
    EXPECT_EQ(GetDriveType(mount + "/qrv-missing/deeper"), DRIVE_RAMDISK);
    TStorageDeviceInfo info;
    // A tmpfs lives in memory and has no block device to describe, so the query reports failure.
    EXPECT_FALSE(QueryStorageDevice(mount, info));
}

TEST(Drives, ForcedRemovableFolderIsAUsbDriveOfItsOwn) {
    const std::string stick = SandboxFile("stick");
    ASSERT_TRUE(CreateDirectory(stick));
    ASSERT_TRUE(CreateDirectory(stick + "/Quorvane"));
    // Taken before the folder is forced, because the sandbox's own drive type differs between
    // machines. Paths outside the stick must still give this type afterwards.
    const Cardinal outsideType = GetDriveType(SandboxFile(""));
    ForcedRemovable forced(stick);
    // "stickier" begins with the same letters as the forced folder but lies outside it, so the
    // match has to end at a path separator and not at a plain prefix. The missing file inside the
    // stick belongs to it all the same.
    struct Case {
        std::string path;
        bool removable;
    } cases[] = {
        {stick, true},
        {stick + "/Quorvane", true},
        {stick + "/Quorvane/missing.exe", true},
        {SandboxFile("stickier"), false},
        {SandboxFile(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TStorageDeviceInfo info;
        if (c.removable) {
            EXPECT_EQ(GetDriveType(c.path), DRIVE_REMOVABLE);
            EXPECT_EQ(GetDriveRoot(c.path), stick);
            ASSERT_TRUE(QueryStorageDevice(c.path, info));
            EXPECT_EQ(info.BusType, BusTypeUsb);
            EXPECT_TRUE(info.RemovableMedia);
        } else {
            EXPECT_EQ(GetDriveType(c.path), outsideType);
            EXPECT_NE(GetDriveRoot(c.path), stick);
        }
    }
}

TEST(Drives, TheDriveListHoldsTheRootAndAPluggedStickOnce) {
    const std::string stick = SandboxFile("listed");
    ASSERT_TRUE(CreateDirectory(stick));
    // The list from before serves as the baseline, since the machine may have any number of other
    // drives.
    const std::vector<AnsiString> before = ListDriveRoots();
    EXPECT_EQ(std::count(before.begin(), before.end(), "/"), 1);
    EXPECT_EQ(std::count(before.begin(), before.end(), stick), 0);
    EXPECT_TRUE(std::is_sorted(before.begin(), before.end()));
    ForcedRemovable forced(stick);
    const std::vector<AnsiString> plugged = ListDriveRoots();
    EXPECT_EQ(std::count(plugged.begin(), plugged.end(), stick), 1);
    // Exactly one more entry: the forced folder is added and no existing root is lost or repeated.
    EXPECT_EQ(plugged.size(), before.size() + 1);
}

TEST(Drives, FixedRootDeviceIsNotRemovable) {
    TStorageDeviceInfo info;
    if (!QueryStorageDevice("/", info)) GTEST_SKIP() << "the root file system has no block device";
    // Assumes that the machine running the tests doesn't have its root file system on a USB drive.
    EXPECT_FALSE(info.RemovableMedia);
    EXPECT_NE(info.BusType, BusTypeUsb);
}

TEST(Drives, MountTableEscapesAreUndone) {
    // The mount table writes special characters as a backslash and three octal digits: \040 is 4 *
    // 8 = 32, a blank, and \134 is 64 + 24 + 4 = 92, the backslash itself. A sequence cut short,
    // or one with a digit above 7 such as \089, stays as it is.
    struct Case {
        const char* field;
        const char* text;
    } cases[] = {
        {"/media/user/My\\040Stick", "/media/user/My Stick"},
        {"/mnt/a\\011b\\012c\\134d", "/mnt/a\tb\nc\\d"},
        {"/plain", "/plain"},
        {"/cut\\04", "/cut\\04"},
        {"/not\\089octal", "/not\\089octal"},
    };
    for (const Case& c : cases) EXPECT_EQ(qrv::UnescapeMountField(c.field), c.text) << c.field;
}

TEST(Drives, BusOfABlockDeviceFromItsDevicePath) {
    // The bus shows in the names of the parent devices along the path: usb1 means USB and fw1
    // means FireWire. "fwcfg" starts with the same letters but has no number after them, so it
    // must not match. SATA, NVMe and virtio disks are reported as unknown.
    struct Case {
        const char* path;
        Cardinal bus;
    } cases[] = {
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host2/target2:0:0/2:0:0:0/block/sdb", BusTypeUsb},
        {"/sys/devices/pci0000:00/0000:00:1e.0/0000:05:00.0/fw1/fw1.0/host6/target6:0:0/6:0:0:0/block/sdc",
         BusType1394},
        {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", BusTypeUnknown},
        {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", BusTypeUnknown},
        {"/sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda", BusTypeUnknown},
        {"/sys/devices/platform/fwcfg/block/x", BusTypeUnknown},
    };
    for (const Case& c : cases) EXPECT_EQ(qrv::StorageBusOfDevice(c.path), c.bus) << c.path;
}

TEST(Drives, DiskSpaceOfTheSandbox) {
    TDiskSpace space;
    ASSERT_TRUE(GetDiskFreeSpace(SandboxFile(""), space));
    EXPECT_GT(space.TotalBytes, 0);
    // The space open to the caller can be smaller than the total free space, for example when the
    // file system reserves blocks for root.
    EXPECT_LE(space.FreeBytesAvailable, space.TotalFreeBytes);
    EXPECT_LE(space.TotalFreeBytes, space.TotalBytes);
    EXPECT_GT(space.BytesPerCluster, 0u);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0. Zero would pass
    // this test too, so the line above rules it out.
    EXPECT_EQ(space.BytesPerCluster & (space.BytesPerCluster - 1), 0u);
}
