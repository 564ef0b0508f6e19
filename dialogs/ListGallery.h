#pragma once
// The list gallery: the program-wide preset lists that the bullets,
// numbering and outline commands apply by default (and that the
// bullets-and-numbering dialog will offer). Its entries are the list
// definitions of one window-less document, owned here and kept for the
// rest of the run; it is read from the setting "ListGallery" (RTF text)
// or, when that is missing or unreadable, from the built-in resource
// "LSTGAL" and the picture bullets of the clip library. The entries fall into three kinds (TAutoList::GetListKind:
// simple bulleted, simple numbered, outline), each with a default entry
// whose index in its kind is the option "DefBulList", "DefNumList" or
// "DefOutlList".

#include <memory>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TDoc;

// Bit of the internal options' flags: the gallery differs from the
// built-in one (the user changed it).
constexpr Integer ifListGalleryEdited = 0x200;

class TListGallery {
public:
    static constexpr Integer KindCount = 3;

    TListGallery();
    ~TListGallery();
    TListGallery(const TListGallery&) = delete;
    TListGallery& operator=(const TListGallery&) = delete;

    // Reads the gallery once per run (nothing when it is there);
    // useDefault ignores the setting and reads the built-in gallery.
    void Load(bool useDefault);
    // Drops the gallery (at shutdown, or before the built-in one is read
    // again).
    void Free();
    bool IsLoaded() const { return doc_ != nullptr; }

    // The document whose lists are the entries; nullptr before Load.
    TDoc* Document() const { return doc_.get(); }
    // The entries of a kind (0 bulleted, 1 numbered, 2 outline) in gallery
    // order; observed, owned by the gallery document.
    const std::vector<TAutoList*>& EntriesOfKind(Integer kind) const;
    // The kind's default entry; nullptr when the kind has none or the
    // gallery is not loaded.
    TAutoList* DefaultEntry(Integer kind) const;
    // The index of the first entry equal to the list, -1 for none.
    Integer FindIdentical(const TAutoList& list) const;

    // The editing operations of the bullets-and-numbering dialog. Each
    // change marks the gallery as differing from the built-in one (bit 0x200
    // of the internal "Flags"), and a kind's default stays on the same entry
    // however the entries move.
    // A copy of the list (its picture bullets copied into the gallery
    // document) after the last entry of its kind; the new entry.
    TAutoList* Add(const TAutoList& list);
    void Replace(TAutoList& entry, const TAutoList& edited);
    // False, changing nothing, for a kind's default entry.
    bool Delete(TAutoList& entry);
    // One place towards the start (delta -1) or the end (+1) of its kind;
    // false at the kind's edge.
    bool Move(TAutoList& entry, Integer delta);
    void SetDefault(TAutoList& entry);
    // Reads the built-in gallery again with every default at 0.
    void Restore();
    // The gallery's index of the entry within its kind, -1 when it is none.
    Integer IndexInKind(const TAutoList& entry) const;
    // The gallery as the setting "ListGallery" keeps it: the document as
    // RTF, paragraph ends written as "\par ".
    AnsiString SettingText() const;

private:
    bool ReadRtf(const Byte* data, std::size_t size);
    // The built-in gallery and the picture bullets of the clip library.
    void ReadBuiltIn();
    // An entry for each picture of the clip library's "Images/Bullets"
    // folder: the gallery's first entry with the picture as its bullet,
    // placed after the last simple bulleted entry.
    void AddPictureBullets();
    void RebuildKinds();

    std::unique_ptr<TDoc> doc_;
    std::vector<TAutoList*> kinds_[KindCount];
};

// The one gallery.
TListGallery& GetListGallery();
// GetListGallery().Load(useDefault).
void LoadListGallery(bool useDefault = false);
// The gallery's default bulleted (kind 0) or numbered (kind 1) list, the
// gallery loaded first: the lists typed bullets and numbers copy.
const TAutoList* LoadedDefaultList(bool numbered);
