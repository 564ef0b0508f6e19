#pragma once
// TClipIconCache: the small pictures the Clip Library page draws before
// its clips' names. The desktop's picture of a file type is asked for once
// per type: a file whose type has a picture cached already gets that one.
// An icon file (".ico") shows its own picture instead, each its own; one
// that cannot be read shows the picture of its type. One cache per page,
// emptied when the library's files change.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;

// One picture of the cache.
class TClipIcon {
public:
    ~TClipIcon();
    // Draws it size x size pixels with its top left corner at x, y over
    // the background colour; false when there is nothing to draw.
    bool Draw(HDC dc, int x, int y, int size, COLORREF background) const;
    // True for an icon file's own picture, false for a file type's.
    bool OwnPicture() const { return !bytes_.empty(); }

private:
    friend class TClipIconCache;
    // A file of the type whose picture this is.
    AnsiString typeOf_;
    // The icon file's bytes, for its own picture.
    std::vector<Byte> bytes_;
    // Its own picture as drawn, by size and background (the pixels it
    // leaves transparent take the background).
    mutable std::map<std::pair<int, COLORREF>, std::unique_ptr<TBitmap>> drawn_;
};

class TClipIconCache {
public:
    TClipIconCache();
    ~TClipIconCache();
    TClipIconCache(const TClipIconCache&) = delete;
    TClipIconCache& operator=(const TClipIconCache&) = delete;

    // The picture of a clip file, by its full name.
    const TClipIcon& GetIcon(const AnsiString& file);
    void Clear();

private:
    struct TEntry {
        AnsiString Key;  // ClipFileKey of the file
        AnsiString Extension;
        std::unique_ptr<TClipIcon> Icon;
    };
    // In the order cached.
    std::vector<TEntry> entries_;
};
