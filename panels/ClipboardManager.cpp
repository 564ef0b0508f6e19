// The clipboard service: the desktop clipboard's media types seen as the
// program's numbered formats, the copy of a selection in all the formats
// the program writes, and the clipboard history.

#include "panels/ClipboardManager.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/DocShell.h"
#include "document/model/Document.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/DocSavingOptions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "panels/ClippyBank.h"
#include "panels/HtmlClip.h"
#include "pictures/Metafile.h"
#include "pictures/PNG.h"
#include "platform/rtl/MemoryStream.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/OperationTypes.h"
#include "platform/gui/WinTypes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sandbox.h"
#include "platform/rtl/Exceptions.h"

// Open takes a snapshot of the media types on offer, from the system clipboard or from a drag's
// entries, and ListFormats turns it into format numbers; Entry fetches the bytes of a type on
// first use and keeps them until Close. The readers work inside a TClipboardScope, while code that
// writes the clipboard calls Close afterwards so that the next reader sees the new content.
// SelectionEntries renders a selection as typed entries, marked with this process's id.
// CaptureClipboardChange notices a new clipboard sequence number and passes the content to the
// history, which is one data file per entry plus a list file, and to the Rizuda Zida.
const char* const MimeRtf = "text/rtf";
const char* const MimeHtml = "text/html";
const char* const MimeText = "text/plain";
const char* const MimePng = "image/png";
const char* const MimeUriList = "text/uri-list";

namespace {

constexpr const char* MimeRtfAlias = "application/rtf";
constexpr const char* MimeTextUtf8 = "text/plain;charset=utf-8";
constexpr const char* MimeColumnBlock = "application/x-qrv-column-block";
constexpr const char* MimeTableSelection = "application/x-qrv-table-selection-type";
constexpr const char* MimeNonWholeWords = "application/x-qrv-non-whole-words";
constexpr const char* MimeLocale = "application/x-qrv-locale";
// The process that made the copy.
constexpr const char* MimeCopySource = "application/x-qrv-copy-source";
// Tried in this order by ReadHtmlSource; the first type present gives the page's address.
constexpr const char* MimeSourceUrls[] = {"text/x-moz-url-priv", "chromium/x-source-url"};
// The order is the preference: GetFormatData returns the first of these that is present, so PNG
// wins over BMP however the clipboard orders its types.
constexpr const char* PictureTypes[] = {"image/png", "image/bmp", "image/jpeg", "image/gif"};
// Metafiles: what this program writes, and the names others use as well.
constexpr const char* MimeEmf = "image/emf";
constexpr const char* MimeWmf = "image/wmf";
constexpr const char* MetafileTypes[] = {"image/emf", "image/x-emf", "image/wmf", "image/x-wmf"};

// "Clipboard History" in the "Edit" flags.
constexpr Integer efClipboardHistory = 0x800;
constexpr Integer HistoryCaptionLength = 75;
// Caps both the user's setting and the number of entries LoadHistory takes from the list.
constexpr Integer MaxHistoryLength = 30;
constexpr const char* HistoryListName = "History.lst";

// The UTF-16 units as raw bytes, with no byte-order mark and no closing null. BytesToWide is the
// reverse.
AnsiString WideToBytes(const WideString& text) {
    return AnsiString(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(WideChar));
}


// Text from another program in UTF-16 (with its byte-order mark) or UTF-8.
AnsiString TextToUtf8(const AnsiString& bytes) {
    // The bytes FF FE 41 00, for example, become "A". Without the mark the bytes pass through
    // unchanged, taken to be UTF-8 already.
    if (bytes.size() >= 2 && static_cast<Byte>(bytes[0]) == 0xFF && static_cast<Byte>(bytes[1]) == 0xFE)
        return WideToUtf8(BytesToWide(bytes.substr(2)));
    return bytes;
}

AnsiString BytesOf(const std::vector<Byte>& bytes) { return AnsiString(bytes.begin(), bytes.end()); }

AnsiString MemoryToString(const TMemory& memory) {
    return AnsiString(reinterpret_cast<const char*>(memory.Data()), static_cast<size_t>(memory.Size()));
}

// The range written in the format into a string (empty when it failed).
AnsiString WriteRange(TDoc& doc, const TDocRange& range, Integer format, Byte options) {
    TMemory memory;
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Memory = &memory;
    saving.Range = range;
    saving.Format = format;
    saving.Options = static_cast<Byte>(options | soCopy);
    if (doc.WriteDocument(saving) != 0) return AnsiString();
    return MemoryToString(memory);
}

// Escapes of a caption line in the history list.
AnsiString EscapeLine(const AnsiString& text) {
    // The backslash is doubled too, or a caption holding a backslash followed by an n would come
    // back as a line break. No raw tab or line feed is left in the result, which is what lets the
    // list use them to part fields and entries.
    AnsiString out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out;
}

// Reverses EscapeLine. It must run on single fields, after SplitTabs: unescaping a whole line
// first would bring back tabs that belong to a caption and shift the fields after it.
AnsiString UnescapeLine(const AnsiString& text) {
    AnsiString out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // Any other escaped character stands for itself, which is also how a doubled backslash
        // becomes one.
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// Starts with one empty field, so back() is valid from the first character and the result has one
// field more than the line has tabs. An empty line gives one empty field, and "a", tab, tab, "b"
// gives three with the middle one empty.
std::vector<AnsiString> SplitTabs(const AnsiString& line) {
    std::vector<AnsiString> out(1);
    for (char c : line) {
        if (c == '\t') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// A setting of 50 gives 30 and a negative one gives 0. Zero stops AddHistoryItem and makes
// TrimHistory empty the history.
Integer HistoryLength() { return std::clamp<Integer>(Options.General.DocsToKeep, 0, MaxHistoryLength); }

bool HistoryOn() { return (Options.Edit.Flags & efClipboardHistory) != 0; }

AnsiString CopySourceMark() { return std::to_string(getpid()); }

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const AnsiString& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

// Two bytes make one character and an odd last byte is dropped: 5 bytes give 2 characters. Copying
// with memcpy avoids any demand on the alignment of the source.
WideString BytesToWide(const AnsiString& bytes) {
    WideString out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(WideChar));
    return out;
}

// The process id is part of the type's name, so another running instance of the program offers and
// looks for a different type.
AnsiString ClipLibraryDragType() { return "application/x-qrv-cliplib-" + CopySourceMark(); }

// Gives the address when the list holds exactly one and it is an acceptable http or https link;
// otherwise the result is empty. Blank lines and lines starting with "#" don't count. ListFormats
// relies on the empty result to treat the list as files.
AnsiString WebLinkOfUriList(const AnsiString& list) {
    constexpr size_t MaxLinkLength = 2048;
    AnsiString link;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of("\r\n", start);
        if (end == AnsiString::npos) end = list.size();
        const AnsiString line = list.substr(start, end - start);
        // After CR LF the next line starts at the LF and comes out empty, so the check below skips
        // it.
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // A second address means this is not a single link, whatever the two are.
        if (!link.empty()) return AnsiString();
        link = line;
    }
    const size_t scheme = StartsWithNoCase(link, "https://") ? 8 : StartsWithNoCase(link, "http://") ? 7 : 0;
    if (scheme == 0 || link.size() == scheme || link.size() > MaxLinkLength) return AnsiString();
    // No blanks, control characters or quotes: the address becomes a field
    // instruction and never more than its target.
    for (char c : link) {
        // The cast keeps bytes from 0x80 up from turning negative in the comparison. They are
        // refused along with 0x7F, so an address with other than ASCII characters passes only when
        // it is percent-encoded.
        const Byte b = static_cast<Byte>(c);
        if (b <= 0x20 || b >= 0x7F || std::strchr("\"\\<>`{}|^", c) != nullptr) return AnsiString();
    }
    return link;
}

TClipboardManager::TClipboardManager() = default;
TClipboardManager::~TClipboardManager() = default;

// Made on the first call and shared from then on, so the cached clipboard content and the history
// exist once per process.
TClipboardManager& GetClipboardManager() {
    static TClipboardManager manager;
    return manager;
}

// While the clipboard is already open this does nothing, so nested readers keep working on the
// same snapshot. Opening from a drag source copies all its data at once; from the system clipboard
// only the types are read here, and the data when it is asked for.
bool TClipboardManager::Open() {
    if (isOpen_) return true;
    read_.clear();
    if (dragSource_ != nullptr) {
        types_.clear();
        for (const TClipboardEntry& e : *dragSource_) {
            types_.push_back(e.Type);
            // If a type occurs twice among the entries, emplace keeps the data of the first.
            read_.emplace(e.Type, e.Data);
        }
    } else {
        types_ = ReadSystemClipboardTypes();
    }
    // Runs before isOpen_ is set. It may call Entry to look into a URI list, which works because
    // Entry uses types_ and read_ directly and needs no scope.
    ListFormats();
    isOpen_ = true;
    return true;
}

// Pointers obtained from Entry end here, since the cache they point into is cleared. The drag
// source stays set; only SetDragSource changes it.
void TClipboardManager::Close() {
    isOpen_ = false;
    types_.clear();
    read_.clear();
    formats_.clear();
}

// Returns null for a type that is not in the snapshot. A listed type is read from the system
// clipboard once and then served from the cache, so repeated questions don't fetch it again. The
// pointer leads into that cache and must not be kept past Close.
const AnsiString* TClipboardManager::Entry(const char* type) {
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) return nullptr;
    auto it = read_.find(type);
    if (it == read_.end()) {
        // With a drag source everything was cached by Open; falling through would mix in data from
        // the system clipboard.
        if (dragSource_ != nullptr) return nullptr;
        it = read_.emplace(type, ReadSystemClipboardData(type)).first;
    }
    return &it->second;
}

// The formats follow the order of the media types, each listed once, and types the program doesn't
// know are passed over. GetContentKind and GetTextFormat depend on this order.
void TClipboardManager::ListFormats() {
    formats_.clear();
    auto add = [this](Integer format) {
        if (std::find(formats_.begin(), formats_.end(), format) == formats_.end()) formats_.push_back(format);
    };
    for (const AnsiString& t : types_) {
        if (t == MimeRtf || t == MimeRtfAlias) add(cfRtf);
        else if (t == MimeHtml) add(cfHtml);
        else if (t == MimeText || t == MimeTextUtf8) {
            // One text type stands for both formats, as GetFormatData can convert it to either.
            // Unicode goes first, so a search for the first text format meets it before the narrow
            // one.
            add(cfUnicodeText);
            add(cfText);
        } else if (t == MimeUriList) {
            const AnsiString* list = Entry(MimeUriList);
            // Telling the two apart takes the data itself. A list with one web address is a
            // shortcut; a file address or several addresses make it a file list.
            add(list != nullptr && !WebLinkOfUriList(*list).empty() ? cfInternetShortcut : cfFiles);
        }
        else if (t == MimeColumnBlock) add(cfColumnBlock);
        else if (t == MimeTableSelection) add(cfTableSelectionType);
        else if (t == MimeNonWholeWords) add(cfNonWholeWords);
        else if (t == MimeLocale) add(cfLocale);
        else if (std::find(std::begin(PictureTypes), std::end(PictureTypes), t) != std::end(PictureTypes)) add(cfBitmap);
        else if (std::find(std::begin(MetafileTypes), std::end(MetafileTypes), t) != std::end(MetafileTypes))
            add(cfEnhMetafile);
    }
}

const std::vector<Integer>& TClipboardManager::Formats() {
    const TClipboardScope scope(*this);
    return formats_;
}

bool TClipboardManager::HasFormat(Integer format) {
    const TClipboardScope scope(*this);
    return std::find(formats_.begin(), formats_.end(), format) != formats_.end();
}

// Text comes back converted: cfUnicodeText as UTF-16 bytes, cfText in code page 1252, HTML in
// UTF-8. The other formats return the stored bytes, except the shortcut, which is reduced to its
// address. A format that is missing or unknown gives an empty string, so the caller can't tell it
// from one present with no data.
AnsiString TClipboardManager::GetFormatData(Integer format) {
    const TClipboardScope scope(*this);
    auto first = [this](std::initializer_list<const char*> types) -> AnsiString {
        for (const char* type : types)
            if (const AnsiString* e = Entry(type)) return *e;
        return AnsiString();
    };
    switch (format) {
        case cfRtf: return first({MimeRtf, MimeRtfAlias});
        case cfHtml: return TextToUtf8(first({MimeHtml}));
        case cfUnicodeText: {
            // The type that names its character set is preferred to plain text/plain when both are
            // there.
            const AnsiString text = TextToUtf8(first({MimeTextUtf8, MimeText}));
            return WideToBytes(Utf8ToWide(text));
        }
        case cfText: return WideToAnsiCP(Utf8ToWide(TextToUtf8(first({MimeTextUtf8, MimeText}))), 1252);
        case cfFiles: return first({MimeUriList});
        case cfInternetShortcut: return WebLinkOfUriList(first({MimeUriList}));
        case cfColumnBlock: return first({MimeColumnBlock});
        case cfTableSelectionType: return first({MimeTableSelection});
        case cfNonWholeWords: return first({MimeNonWholeWords});
        case cfLocale: return first({MimeLocale});
        case cfBitmap:
        case cfDib:
            // The bytes are those of whichever picture type was found, not converted to a common
            // form, so the caller has to recognise the picture type from the data.
            for (const char* type : PictureTypes)
                if (const AnsiString* e = Entry(type)) return *e;
            return AnsiString();
        case cfEnhMetafile:
            for (const char* type : MetafileTypes)
                if (const AnsiString* e = Entry(type)) return *e;
            return AnsiString();
        default: return AnsiString();
    }
}

// RTF wins wherever it stands in the list. Text is only noted and the search goes on, so text
// followed by a bitmap counts as a picture. Files, pictures and shortcuts decide at once, and
// whichever of them comes first wins.
Byte TClipboardManager::GetContentKind() {
    const TClipboardScope scope(*this);
    if (HasFormat(cfRtf)) return ckRtf;
    bool text = false;
    for (Integer f : formats_) {
        if (f == cfText || f == cfUnicodeText || f == cfHtml) text = true;
        else if (f == cfBitmap || f == cfDib || f == cfEnhMetafile) return ckPicture;
        else if (f == cfFiles) return ckFiles;
        else if (f == cfInternetShortcut) return ckText;
    }
    return text ? ckText : ckNone;
}

// The first text-like format in clipboard order, with narrow text raised to Unicode when that is
// present; -1 when there is none. A web shortcut counts as text here, as it does in
// GetContentKind.
Integer TClipboardManager::GetTextFormat() {
    const TClipboardScope scope(*this);
    for (Integer f : formats_) {
        if (f == cfText && HasFormat(cfUnicodeText)) return cfUnicodeText;
        if (f == cfUnicodeText || f == cfText || f == cfInternetShortcut) return f;
    }
    return -1;
}

// Among text, HTML goes first because it keeps formatting. For pictures a bitmap goes before a
// metafile. The default branch also serves an empty or unknown clipboard, where both tests fail
// and the result is -1.
Integer TClipboardManager::GetPreferredFormat() {
    switch (GetContentKind()) {
        case ckText: return HasFormat(cfHtml) ? cfHtml : GetTextFormat();
        case ckRtf: return cfRtf;
        case ckFiles: return cfFiles;
        default: return HasFormat(cfBitmap) ? cfBitmap : HasFormat(cfEnhMetafile) ? cfEnhMetafile : -1;
    }
}

// Compares the mark that SelectionEntries adds with this process's id, so a copy made by another
// instance doesn't count as own.
bool TClipboardManager::HoldsOwnCopy() {
    const TClipboardScope scope(*this);
    const AnsiString* e = Entry(MimeCopySource);
    return e != nullptr && *e == CopySourceMark();
}

// The first byte of the data is the kind that SelectionEntries stored; 255 means that the
// clipboard holds no table selection.
Byte TClipboardManager::GetTableSelectionType() {
    const AnsiString data = GetFormatData(cfTableSelectionType);
    return data.empty() ? 255 : static_cast<Byte>(data[0]);
}

// Fills SourceUrl and HtmlText for the caller. Both are cleared first, so without HTML on the
// clipboard they end up empty rather than holding an earlier page.
void TClipboardManager::ReadHtmlSource() {
    SourceUrl.clear();
    HtmlText.clear();
    if (!HasFormat(cfHtml)) return;
    HtmlText = GetFormatData(cfHtml);
    // The desktop's form carries the address beside the page; the
    // exchange form inside its header.
    for (const char* type : MimeSourceUrls) {
        if (const AnsiString* e = Entry(type)) {
            AnsiString url = TextToUtf8(*e);
            // Only the first line is the address. With no line break find_first_of gives npos and
            // the whole string is kept.
            url = url.substr(0, url.find_first_of("\r\n"));
            SourceUrl = url;
            break;
        }
    }
    if (SourceUrl.empty()) {
        const size_t at = HtmlText.find("SourceURL:");
        if (at != AnsiString::npos) {
            // 10 is the length of "SourceURL:". The address then runs up to the first blank or
            // control character.
            size_t i = at + 10;
            // Blanks may stand between the colon and the address.
            while (i < HtmlText.size() && (HtmlText[i] == ' ' || HtmlText[i] == '\t')) ++i;
            while (i < HtmlText.size() && static_cast<Byte>(HtmlText[i]) > 32) SourceUrl += HtmlText[i++];
        }
    }
    while (!SourceUrl.empty() && SourceUrl.back() == ' ') SourceUrl.pop_back();
    while (!SourceUrl.empty() && SourceUrl.front() == ' ') SourceUrl.erase(0, 1);
}

namespace {

// The media type of picture bytes by their signature; nullptr for others.
const char* PictureType(const std::vector<Byte>& bytes) {
    // The length is tested first, so empty or very short data matches nothing and is not read past
    // its end.
    auto starts = [&](const char* magic, size_t n) {
        return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
    };
    if (starts("\x89PNG", 4)) return "image/png";
    if (starts("\xFF\xD8", 2)) return "image/jpeg";
    if (starts("GIF8", 4)) return "image/gif";
    if (starts("BM", 2)) return "image/bmp";
    return nullptr;
}

// The picture as PNG bytes.
AnsiString PngBytes(TBitmap& bitmap) {
    TMemoryStream stream;
    WritePng(bitmap, stream);
    return AnsiString(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// A picture as a metafile and as a bitmap: a metafile picture as itself
// and, when it can be drawn, as PNG; a raster picture as a metafile that
// draws it at its size and as its stored bytes.
TClipboardEntries PictureEntries(TShape& shape) {
    TDocGraphic& graphic = *shape.Graphic;
    const std::vector<Byte> bytes = graphic.ReadSourceBytes();
    if (bytes.empty()) return {};
    const AnsiString stored = BytesOf(bytes);
    TClipboardEntries out;
    if (graphic.Kind == dgMetafile) {
        Integer width = 0, height = 0;
        bool windows = false;
        // A metafile whose size can't be read offers no picture, and the selection is then copied
        // as text.
        if (!GetMetafileSize(bytes, width, height, windows)) return {};
        out.push_back({windows ? MimeWmf : MimeEmf, stored});
        if (std::unique_ptr<TBitmap> drawn = MetafileToBitmap(bytes)) out.push_back({MimePng, PngBytes(*drawn)});
        return out;
    }
    const char* type = PictureType(bytes);
    // Stored bytes of an unknown kind can't be given a media type, so the selection falls back to
    // text.
    if (type == nullptr) return {};
    if (std::unique_ptr<TBitmap> bitmap = graphic.GetBitmap())
        out.push_back({MimeEmf, BytesOf(BitmapToMetafile(*bitmap, shape.Props->Width, shape.Props->Height))});
    // Decoded for the copy only: unloaded again when pictures take too much.
    UnloadIfOverBudget(graphic);
    // Added even when the bitmap could not be made, so the picture still goes out in its stored
    // form.
    out.push_back({type, stored});
    return out;
}

// A selection of exactly one inline picture (not a horizontal rule): the
// picture's formats; empty otherwise.
TClipboardEntries SelectedPicture(const TDoc& doc) {
    const TCompoundFragment& selection = *doc.Selection;
    if (selection.GetCount() != 1) return {};
    const TDocRange& r = *selection.GetItem(0);
    // The end is exclusive: a picture at offset 4 is the range 4 to 5 of one paragraph.
    if (r.Start.Par != r.End.Par || r.End.Offset != r.Start.Offset + 1) return {};
    const TMemory& codes = doc.Par(r.Start.Par)->Codes;
    // The offset is checked against the paragraph's codes before it is used to index them.
    if (r.Start.Offset < 0 || r.Start.Offset >= codes.Size() || codes.Data()[r.Start.Offset] != ccShape) return {};
    const std::vector<TShape*> shapes = doc.CollectSelectedShapes();
    if (shapes.size() != 1 || !shapes[0]->Graphic || shapes[0]->IsHorizontalRule()) return {};
    return PictureEntries(*shapes[0]);
}

}  // namespace

// False means there was nothing to copy, and the clipboard is then left untouched. The source
// document's format is kept for QueryKeepEncryptedCopy, and whether it was the Rizuda Zida for
// CaptureClipboardChange. Close drops any snapshot of the old content.
bool TClipboardManager::CopySelection(TDoc& doc) {
    const TClipboardEntries out = SelectionEntries(doc);
    if (out.empty()) return false;
    WriteSystemClipboard(out);
    LastCopySourceFormat = doc.FormatIndex;
    copiedFromClippyBank_ = IsClippyBankDoc(&doc);
    Close();
    return true;
}

// Builds the entries without touching the clipboard. The plain text is put together range by
// range, while RTF and HTML are written from one range: the selection's own, or that of a
// temporary clip document when there are several. An empty result means nothing was selected or
// could be written.
TClipboardEntries TClipboardManager::SelectionEntries(TDoc& doc) {
    TClipboardEntries out;
    if (!doc.HasSelection()) return out;
    const TCompoundFragment& selection = *doc.Selection;
    // One picture goes as the picture instead of as text.
    const TClipboardEntries picture = SelectedPicture(doc);
    WideString text;
    AnsiString rtf;
    AnsiString html;
    // The ranges' text, one a line (a column block's empty lines too).
    bool firstLine = true;
    for (Integer i = 0; i < selection.GetCount(); ++i) {
        const TDocRange range = *selection.GetItem(i);
        const bool empty = IsDocRangeEmpty(range);
        // In a column block an empty line still takes its place: "ab", nothing, "cd" gives "ab",
        // two line breaks, "cd". In other selections an empty range would only add a stray break.
        if (empty && !selection.ColumnBlock) continue;
        if (!firstLine) text += u"\r\n";
        firstLine = false;
        if (!empty) text += BytesToWide(WriteRange(doc, range, fiText, soUtf16Text));
    }
    const bool wholeColumns = doc.IsCellSelection(selection) && doc.GetTableSelectionKind() == 1;
    if (selection.GetCount() > 1 || wholeColumns) {
        // Several ranges (a column block, one a line) or whole columns go
        // through a clip document: each range a paragraph of its own, only
        // the selected columns of the table.
        TClippyBank gathered(&doc);
        gathered.AppendSelection(doc);
        TDoc& clip = gathered.ClipDoc();
        const TDocRange range = gathered.ContentRange();
        if (!IsDocRangeEmpty(range)) {
            rtf = WriteRange(clip, range, fiRtf, 0);
            html = BuildHtmlClip(clip, range);
        }
    } else {
        const TDocRange range = *selection.GetItem(0);
        rtf = WriteRange(doc, range, fiRtf, 0);
        if (!rtf.empty() && RangeEndsAfterMark(doc, range)) {
            TMemory kept;
            // KeepFinalParagraphMark changes the block in place, so the RTF is moved into one and
            // read back afterwards.
            kept.AppendString(rtf);
            KeepFinalParagraphMark(kept);
            rtf = MemoryToString(kept);
        }
        html = BuildHtmlClip(doc, range);
    }
    if (text.empty() && rtf.empty()) return out;
    if (!rtf.empty()) {
        // The same RTF goes under both names, for programs that know only one of them.
        out.push_back({MimeRtf, rtf});
        out.push_back({MimeRtfAlias, rtf});
    }
    if (!html.empty()) out.push_back({MimeHtml, html});
    // For a single picture its formats take the place of the plain text; the RTF and HTML above
    // are offered all the same.
    if (!picture.empty()) out.insert(out.end(), picture.begin(), picture.end());
    else if (!text.empty()) out.push_back({MimeText, WideToUtf8(text)});
    if (selection.ColumnBlock) out.push_back({MimeColumnBlock, "1"});
    // Pictures, column blocks and selections of several ranges count as non-whole words without
    // asking the document.
    if (!picture.empty() || selection.ColumnBlock || selection.GetCount() != 1 ||
        !doc.IsFragmentWholeWords(selection))
        out.push_back({MimeNonWholeWords, "1"});
    // The kind is one raw byte, read back by GetTableSelectionType, and not a digit as text.
    if (doc.IsCellSelection(selection))
        out.push_back({MimeTableSelection, AnsiString(1, static_cast<char>(doc.GetTableSelectionKind()))});
    if (doc.TypingFormat[csLanguage] != UndefinedAttr) {
        // The language goes out as four bytes in the machine's order, and only when the
        // selection's typing format has a definite one.
        const LongWord language = static_cast<LongWord>(doc.TypingFormat[csLanguage]);
        out.push_back({MimeLocale, AnsiString(reinterpret_cast<const char*>(&language), 4)});
    }
    out.push_back({MimeCopySource, CopySourceMark()});
    return out;
}

// Keeps the pointer, not a copy: the entries must live until this is called again with another
// list or with null, which returns reading to the system clipboard. Closing first makes the next
// Open take its types from the new source.
void TClipboardManager::SetDragSource(const TClipboardEntries* entries) {
    Close();
    dragSource_ = entries;
}

// Returns false only when the user cancels. The question comes up only if the last copy was made
// from an encrypted document and the clipboard still holds this process's copy. "No" empties the
// clipboard; any other answer leaves the content in place.
bool TClipboardManager::QueryKeepEncryptedCopy() {
    constexpr Byte EncryptedCopyQuestion = 12;
    if (LastCopySourceFormat != fiEncrypted) return true;
    {
        const TClipboardScope scope(*this);
        if (!HoldsOwnCopy()) return true;
    }
    const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[EncryptedCopyQuestion].Text, mtWarning,
                                               EncryptedCopyQuestion);
    if (answer == IDCANCEL) return false;
    if (answer == IDNO) {
        WriteSystemClipboard({});
        Close();
    }
    return true;
}

// Empty text leaves the clipboard as it was. The text carries no copy-source mark, so HoldsOwnCopy
// doesn't take it for a copied selection.
void TClipboardManager::SetText(const WideString& text) {
    if (text.empty()) return;
    WriteSystemClipboard({{MimeText, WideToUtf8(text)}});
    Close();
}

// --- History -------------------------------------------------------------

AnsiString TClipboardManager::HistoryFolder() { return GetAppFolder(4) + "Clipboard History" + PathDelim; }

const std::vector<std::unique_ptr<TClipHistoryItem>>& TClipboardManager::History() {
    LoadHistory();
    return history_;
}

void TClipboardManager::LoadHistory() {
    // A test's sandbox, or the user's folder: the list follows the root.
    if (historyLoaded_ && historyRoot_ == SandboxRoot()) return;
    // Set before the file is read, so a missing or unreadable list counts as an empty history and
    // is not tried again at each call.
    historyLoaded_ = true;
    historyRoot_ = SandboxRoot();
    history_.clear();
    captionCounter_ = 0;
    const AnsiString folder = HistoryFolder();
    TMemory list;
    try {
        list.LoadFromFile(folder + HistoryListName);
    } catch (const Exception&) {
        return;
    }
    const AnsiString bytes = MemoryToString(list);
    size_t start = 0;
    while (start < bytes.size() && static_cast<Integer>(history_.size()) < MaxHistoryLength) {
        size_t end = bytes.find('\n', start);
        if (end == AnsiString::npos) end = bytes.size();
        const std::vector<AnsiString> fields = SplitTabs(bytes.substr(start, end - start));
        start = end + 1;
        // The format, the file name and the caption are required; the HTML and its address may be
        // missing.
        if (fields.size() < 3) continue;
        auto item = std::make_unique<TClipHistoryItem>();
        char* tail = nullptr;
        item->Format = static_cast<Integer>(std::strtol(fields[0].c_str(), &tail, 10));
        // Only a bare file name in the history's own folder is taken.
        const AnsiString name = fields[1];
        if (name.empty() || name.find('/') != AnsiString::npos || name.find("..") != AnsiString::npos) continue;
        item->DataFileName = folder + name;
        // An entry whose data file is gone is dropped from the list in memory, as it could not be
        // pasted.
        if (!FileExists(item->DataFileName)) continue;
        item->Caption = Utf8ToWide(UnescapeLine(fields[2]));
        if (fields.size() > 3) item->HtmlText = UnescapeLine(fields[3]);
        if (fields.size() > 4) item->SourceUrl = UnescapeLine(fields[4]);
        history_.push_back(std::move(item));
    }
    // Numbering of captions without text goes on from the number of entries loaded: after 4
    // entries the next is "Clip 5".
    captionCounter_ = static_cast<Integer>(history_.size());
}

// Writes the whole list anew, one line an entry with its fields parted by tabs, in the order
// LoadHistory expects. Only the bare file name is stored, since LoadHistory puts the folder in
// front and refuses names with a slash.
void TClipboardManager::SaveHistory() const {
    const AnsiString folder = HistoryFolder();
    CreateFolderPath(folder);
    AnsiString bytes;
    for (const auto& item : history_) {
        bytes += Format("%d", item->Format) + '\t' + item->DataFileName.substr(item->DataFileName.find_last_of('/') + 1) + '\t' +
                 EscapeLine(WideToUtf8(item->Caption)) + '\t' + EscapeLine(item->HtmlText) + '\t' +
                 EscapeLine(item->SourceUrl) + '\n';
    }
    TMemory memory;
    memory.AppendString(bytes);
    memory.SaveToFile(folder + HistoryListName);
}

// Captions the entry with the first line of its text in quotes, leading blanks and line breaks
// removed. Without visible text it numbers the clip, and only then does the counter move on.
WideString TClipboardManager::MakeCaption(Integer format) {
    WideString text;
    Integer whole = 0;
    if (HasFormat(cfUnicodeText) || HasFormat(cfText)) {
        const WideString all = BytesToWide(GetFormatData(cfUnicodeText));
        whole = static_cast<Integer>(all.size()) + 1;
        text = all.substr(0, std::min<size_t>(all.find(u'\0'), HistoryCaptionLength));
        size_t a = 0;
        while (a < text.size() && text[a] <= 32) ++a;
        text.erase(0, a);
        size_t cut = text.find(u'\r');
        if (cut == WideString::npos) cut = text.find(u'\n');
        if (cut != WideString::npos) text.erase(cut);
        while (!text.empty() && text.back() <= 32) text.pop_back();
    }
    if (!text.empty()) {
        // Depends on the length of the whole text and not on where the line was cut: a short "ab",
        // line break, "cd" gives just "ab", while a first line "ab" in a long text gives "ab...".
        if (whole > HistoryCaptionLength) text += u"...";
        return u"\"" + text + u"\"";
    }
    ++captionCounter_;
    const bool picture = format == cfBitmap || format == cfDib || format == cfEnhMetafile || HasFormat(cfBitmap);
    return Utf8ToWide(Format(picture ? "Clip %d (picture)" : "Clip %d", captionCounter_));
}

// Stores the clipboard's preferred format as the newest entry. The caller has to check that the
// history is switched on: this tests only the length, and with the option off TrimHistory would
// delete the new entry at once.
void TClipboardManager::AddHistoryItem() {
    LoadHistory();
    if (HistoryLength() <= 0) return;
    const TClipboardScope scope(*this);
    const Integer format = GetPreferredFormat();
    const AnsiString data = format < 0 ? AnsiString() : GetFormatData(format);
    if (data.empty()) return;
    auto item = std::make_unique<TClipHistoryItem>();
    item->Format = format;
    item->Caption = MakeCaption(format);
    ReadHtmlSource();
    item->HtmlText = HtmlText;
    item->SourceUrl = SourceUrl;
    // These members served only to carry the values over; cleared, they don't leave the page's
    // data for a later reader.
    HtmlText.clear();
    SourceUrl.clear();
    const AnsiString folder = HistoryFolder();
    CreateFolderPath(folder);
    // Takes the lowest free number, so names of deleted entries are used again. The order of the
    // history comes from the list and not from the file names.
    for (Integer n = 1;; ++n) {
        const AnsiString name = folder + Format("Clip%04d.dat", n);
        if (!FileExists(name)) {
            item->DataFileName = name;
            break;
        }
    }
    TMemory memory;
    memory.AppendString(data);
    // The data is written before the list that names it; if writing it fails with an exception,
    // the list on disk is still the old one.
    memory.SaveToFile(item->DataFileName);
    // The newest entry stands first, so TrimHistory can drop from the end.
    history_.insert(history_.begin(), std::move(item));
    TrimHistory();
    SaveHistory();
}

// With the history switched off nothing is kept, so all entries and their data files go. Otherwise
// entries are removed from the end, the ones added or pasted longest ago.
void TClipboardManager::TrimHistory() {
    LoadHistory();
    const Integer keep = HistoryOn() ? HistoryLength() : 0;
    if (static_cast<Integer>(history_.size()) <= keep) return;
    while (static_cast<Integer>(history_.size()) > keep) {
        DeleteFile(history_.back()->DataFileName);
        history_.pop_back();
    }
    // The list kept for the next start loses the entries too.
    SaveHistory();
}

void TClipboardManager::ClearHistory() {
    LoadHistory();
    for (const auto& item : history_) DeleteFile(item->DataFileName);
    history_.clear();
    SaveHistory();
}

// Does its work once per clipboard change. The same snapshot serves the history and the Rizuda
// Zida, and repeated content is stopped before either gets it.
void TClipboardManager::CaptureClipboardChange(bool mainWindowEnabled) {
    const Cardinal sequence = SystemClipboardSequence();
    if (sequence == seenSequence_) return;
    // Noted before the options are checked, so content copied while both uses were off is not
    // picked up when one is switched on later.
    seenSequence_ = sequence;
    const bool history = HistoryOn() && HistoryLength() > 0;
    if (!history && !ClippyBankCollects) return;
    const TClipboardScope scope(*this);
    if (!CanPaste()) return;
    Integer format = GetPreferredFormat();
    const AnsiString data = format < 0 ? AnsiString() : GetFormatData(format);
    // The same content again is no new entry; a file list always is.
    if (format == lastCapturedFormat_ && format != cfFiles && data == lastCapturedContent_) return;
    lastCapturedFormat_ = format;
    lastCapturedContent_ = data;
    if (history) AddHistoryItem();
    if (!ClippyBankCollects) return;
    // Loads the Rizuda Zida even when this content is not collected below.
    GetClippyBank();
    // A copy made inside the Rizuda Zida is not collected into it again.
    if (mainWindowEnabled && !(HoldsOwnCopy() && copiedFromClippyBank_)) CollectIntoClippyBank(HoldsPlainText());
}

// Loaded on first use and owned here for the rest of the manager's life.
TClippyBank& TClipboardManager::GetClippyBank() {
    if (!clippyBank_) clippyBank_ = TClippyBank::LoadClippyBank();
    return *clippyBank_;
}

// Doesn't load the Rizuda Zida: until it is loaded, no document can be its own.
bool TClipboardManager::IsClippyBankDoc(const TDoc* doc) const {
    return doc != nullptr && clippyBank_ && doc == &clippyBank_->ClipDoc();
}

// True also when there was nothing to write: never loaded, unchanged, or empty while empty ones
// are to be skipped. False can come only from a failed Save.
bool TClipboardManager::SaveClippyBank(bool skipEmpty) {
    if (!clippyBank_ || !clippyBank_->ClipDoc().Modified) return true;
    if (skipEmpty && clippyBank_->IsEmpty()) return true;
    return clippyBank_->Save();
}

namespace {

// The steps of one capture undo as one: when the scope ends, each entry it
// recorded after the first is chained to the one before it.
class TCaptureSteps {
public:
    // Remembers the serial counter at the start; entries recorded from here on are known by a
    // higher serial.
    explicit TCaptureSteps(TDoc& doc) : doc_(doc), start_(OperationSerialCounter) {}
    ~TCaptureSteps() {
        // The test looks at the entry before the one being chained. If entries 5, 6 and 7 are new,
        // 7 and 6 are chained, and the loop stops at 5 because 4 is older. The first new entry
        // thus stays unchained and ends the undo step.
        for (Integer i = doc_.UndoIndex; i > 0 && doc_.UndoHistory[i - 1]->Serial > start_; --i)
            doc_.UndoHistory[i]->Chained = 1;
    }
    TCaptureSteps(const TCaptureSteps&) = delete;
    TCaptureSteps& operator=(const TCaptureSteps&) = delete;

private:
    TDoc& doc_;
    Cardinal start_;
};

}  // namespace

// The clipboard's content pasted into the Rizuda Zida: at its end, or at
// its caret when the user says so (optional message 33); formatted in the
// new-document template's first style or (with "Edit" flag 0x200) as plain
// text in the format at the caret.
void TClipboardManager::CollectIntoClippyBank(bool plainText) {
    constexpr Integer efCollectPlainText = 0x200;
    constexpr Byte CollectWhereQuestion = 33;
    TClippyBank& bank = GetClippyBank();
    TDoc& doc = bank.ClipDoc();
    // Asked before anything is inserted; it decides below whether the new content needs a
    // paragraph end in front.
    const bool wasEmpty = bank.IsEmpty();
    if (doc.EditedHeaderFooter) doc.ToggleHeaderFooterEditing(nullptr, 0, nullptr);
    // A bank without its window has no caret of the user's: the content
    // goes at the end. Shown, the user may have placed the caret.
    if (doc.Flag(sfHeadless)) {
        bank.MoveCaretToEnd();
    } else if (!bank.CaretAtEnd()) {
        const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[CollectWhereQuestion].Text, mtConfirmation,
                                                   CollectWhereQuestion);
        if (answer == IDCANCEL) return;
        // Any answer other than cancel or yes leaves the caret where the user placed it.
        if (answer == IDYES) bank.MoveCaretToEnd();
    }
    {
        // The capture sounds once, as an append, not as the paste it runs.
        const TSoundsMuted muted;
        TCaptureSteps steps(doc);
        // Parts the new content from the last. An empty Rizuda Zida needs no break, and with a
        // selection none is inserted.
        if (!wasEmpty && !doc.HasSelection()) bank.InsertParagraphEnd();
        const bool collectPlain = (Options.Edit.Flags & efCollectPlainText) != 0;
        if (!collectPlain) bank.ApplyNewDocumentStyle(plainText);
        RunPasteCommand(&doc, collectPlain ? pmPasteAsEnvironment : pmPaste);
    }
    // Must stay after the block, where the sounds are no longer muted.
    PlayEventSound(seClippyBankAppend);
}

// A file that can't be read gives an empty string, not an exception.
AnsiString TClipboardManager::LoadHistoryData(const TClipHistoryItem& item) const {
    TMemory memory;
    try {
        memory.LoadFromFile(item.DataFileName);
    } catch (const Exception&) {
        return AnsiString();
    }
    return MemoryToString(memory);
}

void TClipboardManager::RunPasteCommand(TDoc* target, Integer command) {
    DocShell().RunCommand(target, command);
}

// An index out of range is ignored. After a successful paste the entry moves to the front, so
// entries in use are trimmed last; if the paste throws, order and list stay as they were.
void TClipboardManager::PasteHistoryItem(Integer index) {
    LoadHistory();
    if (index < 0 || index >= static_cast<Integer>(history_.size())) return;
    // Marks the entry to paste for the run of the command only. It is cleared on the exception
    // path too, or later pastes would still find it set.
    PastingHistoryItem = history_[static_cast<size_t>(index)].get();
    try {
        RunPasteCommand(nullptr, 3360);
    } catch (...) {
        PastingHistoryItem = nullptr;
        throw;
    }
    PastingHistoryItem = nullptr;
    // Moves one entry to the front and keeps the order of the rest: with index 2, A B C D becomes
    // C A B D.
    std::rotate(history_.begin(), history_.begin() + index, history_.begin() + index + 1);
    SaveHistory();
}
