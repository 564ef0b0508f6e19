#pragma once
// Square previews of clips for the Clip Library page's thumbnails: a
// picture clip shrunk into the square (with a margin in "Symbols"), a
// document clip's first character drawn large in its own format. Each
// preview is made once and kept, under the clip's full name and its
// last-write time of day, until that time changes or the cache is cleared
// (the colours changed); one that cannot be made is a white square and is
// tried again next time.

#include <memory>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TBitmap;
class TClipLibFolder;

// The size a picture is shown at in a preview area of that many pixels
// each way: unchanged when it fits, else shrunk to fit keeping its
// proportions (rounded, at least 2 pixels each way).
SIZE PreviewPictureSize(SIZE picture, int area);

class TInlinePreviewCache {
public:
    TInlinePreviewCache();
    ~TInlinePreviewCache();
    TInlinePreviewCache(const TInlinePreviewCache&) = delete;
    TInlinePreviewCache& operator=(const TInlinePreviewCache&) = delete;

    // 40 pixels at 96 dots per inch, scaled to the screen.
    static int PreviewSize();

    // The clip's preview (the clip a file of the folder) drawn into the
    // bitmap, which is sized to the square.
    void GetPreview(const AnsiString& file, const TClipLibFolder& folder, TBitmap& bitmap);
    // "name\rSize: HxW pixels" for a clip with a preview, else empty.
    AnsiString GetPreviewHint(const AnsiString& file) const;
    void Clear();
    // Forgets the previews whose files' times changed in the tree.
    void DropStalePreviews(const TClipLibFolder& root);
    // The number of previews kept.
    std::size_t Count() const { return entries_.size(); }

private:
    struct TEntry;
    // False when no preview could be made (the bitmap is white then).
    bool Make(const AnsiString& file, const TClipLibFolder& folder, TBitmap& bitmap, Integer& packedSize);
    int IndexOf(const AnsiString& key) const;

    std::vector<std::unique_ptr<TEntry>> entries_;
};

TInlinePreviewCache& GetInlinePreviewCache();
