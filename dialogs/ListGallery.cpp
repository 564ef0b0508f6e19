/*
 * Keeps the preset lists as the list definitions of one document and tells which entry of a kind
 * is the default. Load fills the document from the stored setting or the built-in resource, and
 * RebuildKinds then sorts its lists into kinds_, whose pointers are borrowed from the document.
 * The default indices live in the global options, so an edit that shifts entries notes the default
 * entry by pointer before it rebuilds kinds_ and writes that entry's new index back afterwards.
 * Free drops the document, the pointers and the save hook together.
 */
#include "dialogs/ListGallery.h"

#include <algorithm>
#include <memory>

#include "document/model/AutoList.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/rtf/RtfSettingText.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "panels/clips/ClipLibrary.h"
#include "pictures/ColorReduction.h"
#include "pictures/PNG.h"
#include "platform/res/Resources.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"

namespace {


// The picture of the file as a PNG picture of the gallery document, pixel for
// pixel at 15 twips a pixel; one of 256 colours or fewer keeps them as a
// palette, so that the stored gallery stays small. nullptr when the file is
// no picture. The file is read through scratch, a document of its own.
TShape* MakeBulletPicture(TDoc& gallery, TDoc& scratch, const AnsiString& file) {
    TShape* source = scratch.CreateShapeFromFile(file, pkDetect, cfSilent);
    if (!source) return nullptr;
    std::unique_ptr<TBitmap> bitmap = source->Graphic->GetBitmap();
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
    ConvertToPalettedBitmap(*bitmap);
    // The gallery shape is created from a file, so the reduced bitmap takes a detour through a
    // temporary PNG. The stream's scope ends with the try block, so it is gone before the file is
    // deleted or read.
    const AnsiString png = MakeTempFileName("png");
    try {
        TFileStream out(png, fmCreate);
        WritePng(*bitmap, out);
    } catch (const Exception&) {
        DeleteFile(png);
        return nullptr;
    }
    TShape* picture = gallery.CreateShapeFromFile(png, pkPng, cfSilent);
    DeleteFile(png);
    if (!picture) return nullptr;
    // A picture 16 pixels wide becomes 240 twips, its size at 96 pixels an inch.
    picture->Props->Width = bitmap->Width() * 15;
    picture->Props->Height = bitmap->Height() * 15;
    return picture;
}

// Returns a reference into the global options, so assigning to the result changes the setting.
// Kinds other than 0 and 1 fall to the outline index, so a caller must have ruled out a bad kind
// before it writes.
Integer& DefaultIndex(Integer kind) {
    switch (kind) {
        case 0: return Options.Internal.DefBulList;
        case 1: return Options.Internal.DefNumList;
        default: return Options.Internal.DefOutlList;
    }
}

// A picture bullet wider than the hanging indent widens it (in steps of 90
// twips) until the label has 105 % of the picture's width, so that the text
// still starts after it.
void WidenHangingIndent(TListLevel& level, Integer pictureWidth) {
    Integer& first = level.ParFormat[psFirstIndent];
    Integer& left = level.ParFormat[psLeftIndent];
    if (first == UndefinedAttr || left == UndefinedAttr) return;
    // With first -360, left 360 and a picture of 480 twips the target is 50400: 36000 and 45000
    // fall short, 54000 passes, and the result is -540 and 540. Their sum stays 0, so the bullet
    // keeps its place while the text moves right. The 64-bit products keep large widths from
    // overflowing.
    while (-Int64(first) * 100 < Int64(pictureWidth) * 105) {
        first -= 90;
        left += 90;
    }
}

}  // namespace

// Defined here because the header only declares TDoc, and unique_ptr needs the complete class to
// destroy it.
TListGallery::TListGallery() = default;
TListGallery::~TListGallery() = default;

bool TListGallery::ReadRtf(const Byte* data, std::size_t size) {
    // The size is handed on as a 32-bit Cardinal, so a larger block is refused before the cast
    // could cut it.
    if (data == nullptr || size == 0 || size > 0xFFFFFFFFu) return false;
    doc_ = std::make_unique<TDoc>(true);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = data;
    opening.DataSize = static_cast<Cardinal>(size);
    if (doc_->Load(opening)) return true;
    // Elsewhere a non-null doc_ means a loaded gallery, so a document that failed to load must not
    // stay.
    doc_.reset();
    return false;
}

void TListGallery::ReadBuiltIn() {
    TResourceData data;
    if (FindProgramResource("LSTGAL", "LSTGAL", data)) ReadRtf(data.Data, data.Size);
    // Reached with no document when the resource is absent or unreadable; an empty one lets the
    // steps below and Load go on without null checks.
    if (!doc_) doc_ = std::make_unique<TDoc>(true);
    AddPictureBullets();
    Options.Internal.Flags &= ~ifListGalleryEdited;
}

void TListGallery::AddPictureBullets() {
    if (Options.ClipLib.Folder.empty() || doc_->Lists.Count() == 0) return;
    TClipLibrary& library = GetClipLibrary();
    if (!library.Root() || library.MaybeChanged) library.Rescan();
    const AnsiString path = TClipLibrary::RootPath() + "Images" + PathDelim + "Bullets" + PathDelim;
    const TClipLibFolder* folder = library.Root() ? library.Root()->FindFolder(path) : nullptr;
    if (!folder) return;
    // After the last simple bulleted entry from the second one on.
    Integer at = 0;
    // For the kinds 0, 0, 1, 2 this gives 2, the place in front of the first numbered list.
    for (Integer i = 1; i < doc_->Lists.Count(); ++i)
        if (doc_->Lists.Get(i)->GetListKind() == 0) at = i + 1;
    const TAutoList& first = *doc_->Lists.Get(0);
    TDoc scratch(true);
    for (const TClipFile& file : folder->Files) {
        // A file that is no picture is left out.
        TShape* picture = MakeBulletPicture(*doc_, scratch, folder->FilePath(file));
        if (!picture) continue;
        auto entry = std::make_unique<TAutoList>();
        entry->Assign(first);
        TListLevel& level = entry->Levels[0];
        level.PictureBullet = picture;
        WidenHangingIndent(level, picture->Props->Width);
        // Objects takes the plain pointer and Lists the ownership, so this must come before the
        // move that empties entry.
        doc_->Objects.Add(entry.get());
        // Counting up after each insertion keeps the pictures in the order of the folder.
        doc_->Lists.Insert(at++, std::move(entry));
    }
}

void TListGallery::Load(bool useDefault) {
    // A loaded gallery stays as it is even with useDefault, which is why Restore calls Free first.
    if (doc_) return;
    bool read = false;
    if (!useDefault) {
        TSettingsStorage& store = GetOptionsHolder().GetStorage();
        store.Prefix = TOptionsHolder::RootPath;
        const AnsiString stored = store.ReadLongString("ListGallery", AnsiString());
        read = !stored.empty() && ReadRtf(reinterpret_cast<const Byte*>(stored.data()), stored.size());
    }
    if (!read) ReadBuiltIn();
    doc_->SetFlag(sfWriteAllLists, true);
    // The options save writes the gallery as it is then.
    GetOptionsHolder().ListGalleryText = [this] { return SettingText(); };
    RebuildKinds();
    for (const std::vector<TAutoList*>& kind : kinds_) {
        if (!kind.empty()) continue;
        // A gallery without a list of some kind is replaced by the built-in one.
        Free();
        for (Integer k = 0; k < KindCount; ++k) DefaultIndex(k) = 0;
        if (useDefault) {
            // The built-in gallery itself lacks a kind: keep it empty.
            doc_ = std::make_unique<TDoc>(true);
            return;
        }
        // Free has emptied doc_, so the nested call gets past its first check. With useDefault
        // true it can't come back to this line, so the recursion is one level deep.
        Load(true);
        return;
    }
}

void TListGallery::RebuildKinds() {
    for (std::vector<TAutoList*>& kind : kinds_) kind.clear();
    for (Integer i = 0; i < doc_->Lists.Count(); ++i) {
        TAutoList* list = doc_->Lists.Get(i);
        const Integer kind = list->GetListKind();
        if (kind >= 0 && kind < KindCount) kinds_[kind].push_back(list);
    }
    // An index from the options may lie outside the list, such as 5 with three entries, and
    // becomes 0. After a deletion this can also hit a valid default, so the editing methods look
    // up the default entry before they rebuild.
    for (Integer k = 0; k < KindCount; ++k) {
        Integer& index = DefaultIndex(k);
        if (index < 0 || index >= static_cast<Integer>(kinds_[k].size())) index = 0;
    }
}

void TListGallery::Free() {
    // These pointers lead into the document's lists and must not outlive it.
    for (std::vector<TAutoList*>& kind : kinds_) kind.clear();
    doc_.reset();
    GetOptionsHolder().ListGalleryText = nullptr;
}

const std::vector<TAutoList*>& TListGallery::EntriesOfKind(Integer kind) const {
    // A lasting empty vector, so that a bad kind still gets a valid reference.
    static const std::vector<TAutoList*> none;
    return kind >= 0 && kind < KindCount ? kinds_[kind] : none;
}

TAutoList* TListGallery::DefaultEntry(Integer kind) const {
    const std::vector<TAutoList*>& entries = EntriesOfKind(kind);
    if (entries.empty()) return nullptr;
    const Integer index = DefaultIndex(kind);
    return index >= 0 && index < static_cast<Integer>(entries.size()) ? entries[static_cast<std::size_t>(index)]
                                                                       : entries.front();
}

// The result counts through all lists of the document, unlike IndexInKind: the first numbered list
// after two bulleted ones is 2 here and 0 there.
Integer TListGallery::FindIdentical(const TAutoList& list) const {
    if (!doc_) return -1;
    for (Integer i = 0; i < doc_->Lists.Count(); ++i)
        if (doc_->Lists.Get(i)->SameAs(list, 0)) return i;
    return -1;
}

TListGallery& GetListGallery() {
    static TListGallery gallery;
    return gallery;
}

void LoadListGallery(bool useDefault) { GetListGallery().Load(useDefault); }

// Can be null even after loading, when the built-in gallery lacks a kind and Load has left the
// gallery empty.
const TAutoList* LoadedDefaultList(bool numbered) {
    LoadListGallery();
    return GetListGallery().DefaultEntry(numbered ? 1 : 0);
}

Integer TListGallery::IndexInKind(const TAutoList& entry) const {
    const Integer kind = entry.GetListKind();
    const std::vector<TAutoList*>& entries = EntriesOfKind(kind);
    // Compares addresses, not contents: an equal copy of an entry is not found.
    const auto it = std::find(entries.begin(), entries.end(), &entry);
    return it == entries.end() ? -1 : Integer(it - entries.begin());
}

namespace {

void MarkGalleryChanged() { Options.Internal.Flags |= ifListGalleryEdited; }

}  // namespace

TAutoList* TListGallery::Add(const TAutoList& list) {
    if (!doc_) Load(false);
    auto copy = std::make_unique<TAutoList>();
    copy->AssignForDoc(list, *doc_);
    const Integer kind = copy->GetListKind();
    // After the last entry of the same or a lower kind.
    Integer at = 0;
    // Adding a numbered list to the kinds 0, 0, 1, 2 gives 3, the place behind the last numbered
    // one.
    for (Integer i = 0; i < doc_->Lists.Count(); ++i)
        if (doc_->Lists.Get(i)->GetListKind() <= kind) at = i + 1;
    TAutoList* added = copy.get();
    doc_->Objects.Add(added);
    doc_->Lists.Insert(at, std::move(copy));
    // kinds_ still shows the state before the insertion, so this finds the old default; it is null
    // when the new entry is the first of its kind.
    const TAutoList* wasDefault = DefaultEntry(kind);
    RebuildKinds();
    if (wasDefault) DefaultIndex(kind) = IndexInKind(*wasDefault);
    MarkGalleryChanged();
    return added;
}

void TListGallery::Replace(TAutoList& entry, const TAutoList& edited) {
    if (!doc_ || doc_->Lists.IndexOf(&entry) < 0) return;
    entry.AssignForDoc(edited, *doc_);
    MarkGalleryChanged();
}

bool TListGallery::Delete(TAutoList& entry) {
    if (!doc_ || doc_->Lists.IndexOf(&entry) < 0) return false;
    const Integer kind = entry.GetListKind();
    const TAutoList* wasDefault = DefaultEntry(kind);
    if (wasDefault == &entry) return false;
    // Lists owns the entry, so Objects lets go of its plain pointer first, while the entry is
    // still alive.
    doc_->Objects.Remove(&entry);
    doc_->Lists.Remove(&entry);
    RebuildKinds();
    // With the default at 2 of three entries, deleting entry 0 leaves two, RebuildKinds resets the
    // index to 0, and this line sets it to 1.
    if (wasDefault) DefaultIndex(kind) = IndexInKind(*wasDefault);
    MarkGalleryChanged();
    return true;
}

bool TListGallery::Move(TAutoList& entry, Integer delta) {
    const Integer kind = entry.GetListKind();
    const Integer index = IndexInKind(entry);
    const std::vector<TAutoList*>& entries = EntriesOfKind(kind);
    const Integer target = index + (delta < 0 ? -1 : 1);
    // An index of -1 means a foreign entry or an unloaded gallery, so doc_ is set beyond this
    // line.
    if (index < 0 || target < 0 || target >= Integer(entries.size())) return false;
    const TAutoList* wasDefault = DefaultEntry(kind);
    // The neighbour within the kind may stand further off in the document; swapping the two leaves
    // lists of other kinds between them in place.
    doc_->Lists.Exchange(doc_->Lists.IndexOf(&entry), doc_->Lists.IndexOf(entries[size_t(target)]));
    RebuildKinds();
    if (wasDefault) DefaultIndex(kind) = IndexInKind(*wasDefault);
    MarkGalleryChanged();
    return true;
}

void TListGallery::SetDefault(TAutoList& entry) {
    const Integer index = IndexInKind(entry);
    if (index < 0) return;
    DefaultIndex(entry.GetListKind()) = index;
    MarkGalleryChanged();
}

void TListGallery::Restore() {
    Free();
    for (Integer k = 0; k < KindCount; ++k) DefaultIndex(k) = 0;
    Load(true);
}

AnsiString TListGallery::SettingText() const {
    return doc_ ? DocumentAsSettingRtf(*doc_) : AnsiString();
}
