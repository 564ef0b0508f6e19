#include "panels/clips/ClipIconCache.h"

#include "foundation/tables/FileFormats.h"
#include "panels/clips/ClipLibFolder.h"
#include "pictures/ICO.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/FileIcon.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/sys/Files.h"

namespace {

// The largest icon file whose own picture is read.
constexpr Int64 MaxIconFileBytes = Int64(1) << 20;
// The size an icon file is tried at before it is taken for its own.
constexpr int ProbeIconSide = 16;

// The picture of an icon file of the given bytes, or null when it is none.
std::unique_ptr<TBitmap> ReadIconPicture(const std::vector<Byte>& bytes, int size, COLORREF background) {
    try {
        return ReadIco(bytes, size, background);
    } catch (const Exception&) {
        return nullptr;
    }
}

// An icon file's bytes, when it can be read and holds a picture; else empty.
std::vector<Byte> ReadIconFile(const AnsiString& file) {
    if (GetFileSize(file) > MaxIconFileBytes) return {};
    std::vector<Byte> bytes;
    try {
        TMemoryStream stream;
        stream.LoadFromFile(file);
        bytes.assign(stream.Memory(), stream.Memory() + stream.Size());
    } catch (const Exception&) {
        return {};
    }
    if (!ReadIconPicture(bytes, ProbeIconSide, 0xFFFFFF)) return {};
    return bytes;
}

}  // namespace

TClipIcon::~TClipIcon() = default;

bool TClipIcon::Draw(HDC dc, int x, int y, int size, COLORREF background) const {
    if (!OwnPicture()) return DrawFileTypeIcon(dc, typeOf_, x, y, size);
    auto [it, added] = drawn_.try_emplace({size, background});
    if (added) it->second = ReadIconPicture(bytes_, size, background);
    if (!it->second) return false;
    TBitmap& picture = *it->second;
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, size, size, picture.Canvas().Handle(), 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    return true;
}

TClipIconCache::TClipIconCache() = default;
TClipIconCache::~TClipIconCache() = default;

const TClipIcon& TClipIconCache::GetIcon(const AnsiString& file) {
    const AnsiString key = ClipFileKey(file);
    for (const TEntry& entry : entries_)
        if (entry.Key == key) return *entry.Icon;
    const AnsiString extension = LowerFileExt(file);
    const bool iconFile = extension == ".ico";
    // One picture per file type; icon files each have their own.
    if (!iconFile)
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->Extension == extension) return *it->Icon;
    auto icon = std::make_unique<TClipIcon>();
    icon->typeOf_ = file;
    if (iconFile) icon->bytes_ = ReadIconFile(file);
    entries_.push_back(TEntry{key, extension, std::move(icon)});
    return *entries_.back().Icon;
}

void TClipIconCache::Clear() { entries_.clear(); }
