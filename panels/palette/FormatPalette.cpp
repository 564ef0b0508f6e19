/*
 * Keeps named formats as the styles of a private document, so that reading and writing the palette
 * is loading and saving that document as RTF. Loading tries the stored text first and falls back
 * to the program's resource. Every edit sets Customised, which decides whether saving writes the
 * RTF or an empty text. Indexes run from 1, because style 0 is not a palette format, and they
 * shift when formats are moved or deleted.
 */
#include "panels/palette/FormatPalette.h"

#include "document/model/Document.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/DocSavingOptions.h"
#include "formats/export/rtf/RtfSettingText.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/res/Resources.h"
#include "platform/rtl/Format.h"

namespace {

constexpr const char* PaletteSetting = "FormatPalette";

}  // namespace

TFormatPalette::TFormatPalette() : doc_(std::make_unique<TDoc>(true)) {}
TFormatPalette::~TFormatPalette() = default;

bool TFormatPalette::LoadFromRtf(const AnsiString& text) {
    // The old palette goes before the text is tried, so a failure leaves an empty one and not the
    // previous one.
    doc_ = std::make_unique<TDoc>(true);
    if (text.empty() || text.size() > 0xFFFFFFFFu) return false;
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    // Points into the caller's text without a copy; the text outlives the Load call below.
    opening.Data = reinterpret_cast<const Byte*>(text.data());
    opening.DataSize = static_cast<Cardinal>(text.size());
    if (doc_->Load(opening)) return true;
    // A failed load may have left some styles behind, so a new document takes its place.
    doc_ = std::make_unique<TDoc>(true);
    return false;
}

void TFormatPalette::LoadDefaults() {
    TResourceData data;
    if (FindProgramResource("FMTPALETTE", "FMTPALETTE", data) && data.Data && data.Size > 0)
        LoadFromRtf(AnsiString(reinterpret_cast<const char*>(data.Data), data.Size));
    else
        doc_ = std::make_unique<TDoc>(true);
    Customised = false;
}

void TFormatPalette::Load(TSettingsStorage& store) {
    store.Prefix = TOptionsHolder::RootPath;
    const AnsiString stored = store.ReadLongString(PaletteSetting, AnsiString());
    // A stored text that reads but holds no format falls back to the defaults as well.
    if (!stored.empty() && LoadFromRtf(stored) && Count() > 0) {
        Customised = true;
        return;
    }
    LoadDefaults();
}

AnsiString TFormatPalette::SettingText() const { return Customised ? DocumentAsSettingRtf(*doc_) : AnsiString(); }

void TFormatPalette::SaveToStorage(TSettingsStorage& store) const {
    store.Prefix = TOptionsHolder::RootPath;
    store.WriteLongString(PaletteSetting, SettingText());
}

// Leaves out style 0; the lower bound covers a document without any styles.
Integer TFormatPalette::Count() const { return std::max<Integer>(0, doc_->Styles->Count() - 1); }

TStyle& TFormatPalette::Item(Integer index) const { return *doc_->Styles->Get(index); }

AnsiString TFormatPalette::NameProblem(const AnsiString& name, Integer index) const {
    if (name.empty()) return "Format name cannot be blank.";
    if (Utf8ToWide(name).size() > FormatNameLimit)
        return Format("Format name cannot be longer than %d characters.", Integer(FormatNameLimit));
    for (Integer i = 1; i <= Count(); ++i) {
        if (i != index && SameTextNoCase(Item(i).DisplayName, name))
            return Format("The Format Palette already includes a format with the \"%s\" name.\rPlease choose another name.",
                          name);
    }
    return AnsiString();
}

// Tries the numbers from 1 upwards: with "Format 1" and "Format 3" present the new one is "Format
// 2". Passing index 0 to NameProblem exempts no format from the comparison. The new style is added
// last, so its index equals the new Count().
Integer TFormatPalette::AddFormat(const TCharFormat* format) {
    AnsiString name;
    for (Integer n = 1;; ++n) {
        name = Format("Format %d", n);
        if (NameProblem(name, 0).empty()) break;
    }
    auto style = std::make_unique<TStyle>(doc_->Styles.get());
    style->StoredName = name;
    style->DisplayName = name;
    style->CharFormat = format ? *format : UndefinedCharFormat;
    style->ParFormat = UndefinedParFormat;
    doc_->Styles->Add(std::move(style));
    Customised = true;
    return doc_->Styles->Count() - 1;
}

void TFormatPalette::Rename(Integer index, const AnsiString& name) {
    if (index < 1 || index > Count()) return;
    Item(index).StoredName = name;
    Item(index).DisplayName = name;
    Customised = true;
}

void TFormatPalette::DeleteFormat(Integer index) {
    if (index < 1 || index > Count()) return;
    doc_->Styles->DeleteStyle(index);
    Customised = true;
}

// Both ends of the move must lie in 1..Count(): moving format 1 up would give 0, the place of
// style 0, and is refused.
bool TFormatPalette::MoveFormat(Integer index, int step) {
    const Integer target = index + step;
    if (index < 1 || index > Count() || target < 1 || target > Count()) return false;
    doc_->Styles->MoveStyle(index, target);
    Customised = true;
    return true;
}

TFormatBrush TFormatPalette::BrushOf(Integer index) const {
    TFormatBrush brush;
    if (index < 1 || index > Count()) return brush;
    brush.CharFormat = Item(index).CharFormat;
    brush.ParFormat = Item(index).ParFormat;
    // Undefined slots are ones the format does not set, so the brush carries no style or list of
    // this private document.
    for (const int slot : {psStyle, psList, psListLevel}) brush.ParFormat[slot] = UndefinedAttr;
    return brush;
}

Integer TFormatPalette::FindByHotKey(Integer code) const {
    // Without this test, code 0 would match a format whose HotKey is 0.
    if (code == 0) return 0;
    for (Integer i = 1; i <= Count(); ++i)
        if (Item(i).HotKey == code) return i;
    return 0;
}

// Compares with what BrushOf would hand out, so the style and list slots must be undefined in the
// brush too. A brush that carries Rows never matches.
bool TFormatPalette::IsLoadedInBrush(Integer index, const TFormatBrush& brush) const {
    if (index < 1 || index > Count() || !brush.Rows.empty()) return false;
    const TFormatBrush own = BrushOf(index);
    return brush.CharFormat == own.CharFormat && brush.ParFormat == own.ParFormat;
}

TFormatPalette& GetFormatPalette() {
    // The lambda runs once, on the first call, so the palette is loaded and its saver registered a
    // single time. Nothing in it may call GetFormatPalette directly, as entering a static's
    // initialiser again is undefined; the saver does so later, when it is run.
    static TFormatPalette* palette = [] {
        static TFormatPalette made;
        made.Load(GetOptionsHolder().GetStorage());
        GetOptionsHolder().Savers.push_back([](TSettingsStorage& store) { GetFormatPalette().SaveToStorage(store); });
        return &made;
    }();
    return *palette;
}
