#include "dialogs/ListGallery.h"

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "formats/export/DocSavingOptions.h"
#include "formats/import/DocOpeningOptions.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/res/Resources.h"

namespace {

// Set in the "Internal" flags while the gallery differs from the built-in
// one.
constexpr Integer ifListGalleryChanged = 0x200;

Integer& DefaultIndex(Integer kind) {
    switch (kind) {
        case 0: return Options.Internal.DefBulList;
        case 1: return Options.Internal.DefNumList;
        default: return Options.Internal.DefOutlList;
    }
}

}  // namespace

TListGallery::TListGallery() = default;
TListGallery::~TListGallery() = default;

bool TListGallery::ReadRtf(const Byte* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > 0xFFFFFFFFu) return false;
    doc_ = std::make_unique<TDoc>(true);
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = data;
    opening.DataSize = static_cast<Cardinal>(size);
    if (doc_->Load(opening)) return true;
    doc_.reset();
    return false;
}

// The picture bullets of the clip library's "Images\Bullets" folder are
// not added: the clip library is not there yet.
void TListGallery::ReadBuiltIn() {
    TResourceData data;
    if (FindProgramResource("LSTGAL", "LSTGAL", data)) ReadRtf(data.Data, data.Size);
    if (!doc_) doc_ = std::make_unique<TDoc>(true);
    Options.Internal.Flags &= ~ifListGalleryChanged;
}

void TListGallery::Load(bool useDefault) {
    if (doc_) return;
    bool read = false;
    if (!useDefault) {
        TSettingsStorage& store = GetOptionsHolder().GetStorage();
        store.Prefix = TOptionsHolder::RootPath;
        const AnsiString stored = store.ReadLongString("ListGallery", AnsiString());
        read = !stored.empty() && ReadRtf(reinterpret_cast<const Byte*>(stored.data()), stored.size());
    }
    if (!read) ReadBuiltIn();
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
    for (Integer k = 0; k < KindCount; ++k) {
        Integer& index = DefaultIndex(k);
        if (index < 0 || index >= static_cast<Integer>(kinds_[k].size())) index = 0;
    }
}

void TListGallery::Free() {
    for (std::vector<TAutoList*>& kind : kinds_) kind.clear();
    doc_.reset();
}

const std::vector<TAutoList*>& TListGallery::EntriesOfKind(Integer kind) const {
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
