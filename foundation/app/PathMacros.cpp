/*
 * Converts paths between their real form and a stored form that begins with a macro.
 * EncodePortablePath tries the data folder first and then the program's drive, and
 * DecodePortablePath reverses either. RetargetToProgramDrive works on real paths, swapping the
 * leading folders for the drive's root when the file is found there.
 */
#include "foundation/app/PathMacros.h"

#include <vector>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/sys/Files.h"

bool ExportingSettingsToFixedDrive = false;

namespace {

bool StartsWithNoCase(const AnsiString& text, const AnsiString& prefix) {
    // An empty prefix matches nothing; otherwise an empty data folder would put "%" before every
    // path.
    if (prefix.empty() || text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[i]);
        unsigned char b = static_cast<unsigned char>(prefix[i]);
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (a != b) return false;
    }
    return true;
}

// The path's folders from the root on ("/a/b/c" gives a, b, c).
std::vector<AnsiString> LeadingParts(const AnsiString& path) {
    std::vector<AnsiString> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == PathDelim) ++i;
        std::size_t end = path.find(PathDelim, i);
        if (end == AnsiString::npos) end = path.size();
        if (end > i) parts.push_back(path.substr(i, end - i));
        i = end;
    }
    return parts;
}

}  // namespace

AnsiString EncodePortablePath(const AnsiString& path) {
    if (path.empty()) return path;
    AnsiString dataFolder = GetAppFolder(4);
    if (StartsWithNoCase(path, dataFolder)) return "%" + path.substr(dataFolder.size());
    if (IsPortableMode() && !ExportingSettingsToFixedDrive) {
        // The drive is its mount root without a trailing delimiter, so the
        // rest begins with one ("%%/Docs/b.rtf").
        AnsiString drive = AppExeDrive();
        // The delimiter check keeps the match to whole folder names: with drive /media/usb,
        // /media/usb/a becomes "%%/a" while /media/usb2/a stays as it is.
        if (path.size() > drive.size() && path.compare(0, drive.size(), drive) == 0 &&
            path[drive.size()] == PathDelim)
            return "%%" + path.substr(drive.size());
    }
    return path;
}

AnsiString DecodePortablePath(const AnsiString& stored) {
    // Must come before the single "%" test, which would match this form too.
    if (stored.size() >= 2 && stored[0] == '%' && stored[1] == '%') return AppExeDrive() + stored.substr(2);
    if (!stored.empty() && stored[0] == '%') return GetAppFolder(4) + stored.substr(1);
    return stored;
}

void RetargetToProgramDrive(AnsiString& path) {
    if (!IsPortableMode() || path.empty() || path[0] != PathDelim) return;
    if (FileExists(path) || DirectoryExists(path)) return;
    std::vector<AnsiString> driveParts = LeadingParts(AppExeDrive());
    std::vector<AnsiString> pathParts = LeadingParts(path);
    // Something must remain after the drive's folders are replaced, so a drive two folders deep
    // needs a path of at least three.
    if (driveParts.empty() || pathParts.size() <= driveParts.size()) return;
    bool sameDrive = true;
    // Prefix match plus equal length amounts to whole-name equality without regard to ASCII case.
    for (std::size_t i = 0; i < driveParts.size(); ++i)
        if (!StartsWithNoCase(pathParts[i], driveParts[i]) || pathParts[i].size() != driveParts[i].size())
            sameDrive = false;
    if (sameDrive) return;
    AnsiString moved = AppExeDrive();
    // With drive /media/usb, /mnt/old/Docs/a.rtf becomes /media/usb/Docs/a.rtf.
    for (std::size_t i = driveParts.size(); i < pathParts.size(); ++i) moved += PathDelim + pathParts[i];
    if (FileExists(moved) || DirectoryExists(moved)) path = moved;
}
