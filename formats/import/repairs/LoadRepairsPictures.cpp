// The picture passes of the repairs after reading: linked pictures and
// the shapes' properties.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "formats/import/FieldImport.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/system/WebCache.h"
#include "foundation/text/WideStringList.h"
#include "platform/gui/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"

namespace {

// The LoadSave option that lets opened documents download their linked
// web pictures.
constexpr Word lfDownloadWebPictures = 0x0200;

AnsiString AsciiLower(AnsiString text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// "%XX" escapes decoded (file addresses write blanks so).
AnsiString PercentDecoded(const AnsiString& text) {
    AnsiString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The local file an address names: a "file" address (of this machine),
// an absolute path, or a path with a drive letter; empty for any other.
AnsiString LocalPathOf(const AnsiString& address) {
    const AnsiString lower = AsciiLower(address);
    if (lower.rfind("file:", 0) == 0) {
        AnsiString rest = address.substr(5);
        if (rest.rfind("//", 0) == 0) {
            rest.erase(0, 2);
            const std::size_t slash = rest.find('/');
            if (slash == AnsiString::npos) return AnsiString();
            const AnsiString host = AsciiLower(rest.substr(0, slash));
            if (!host.empty() && host != "localhost") return AnsiString();
            rest.erase(0, slash);
        }
        return PercentDecoded(rest);
    }
    if (!address.empty() && address[0] == '/') return address;
    if (address.size() > 2 && address[1] == ':' && ((address[0] | 32) >= 'a' && (address[0] | 32) <= 'z')) return address;
    return AnsiString();
}

// The downloads of one load: each address once, its temporary file kept
// for the fields that name it again and deleted at the end.
class TPictureDownloads {
public:
    ~TPictureDownloads() {
        for (const auto& [url, file] : files_)
            if (!file.empty()) DeleteFile(file);
    }
    // The file holding the address's bytes, or empty when it cannot be had.
    AnsiString FileOf(const AnsiString& url) {
        if (const auto at = files_.find(url); at != files_.end()) return at->second;
        AnsiString& file = files_[url];
        AnsiString bytes;
        if (!Download(url, bytes)) return file;
        const std::size_t dot = url.rfind('.'), slash = url.rfind('/');
        const bool extension = dot != AnsiString::npos && dot > slash && url.size() - dot <= 5;
        const AnsiString path = MakeTempFileName(extension ? url.substr(dot) : AnsiString(".tmp"));
        try {
            TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
            file = path;
        } catch (const Exception&) {
            DeleteFile(path);
        }
        return file;
    }

private:
    // The status line tells what is being fetched while it runs and gets
    // its message back afterwards.
    static bool Download(const AnsiString& url, AnsiString& bytes) {
        const TLoadStatusHook& status = LoadStatusHook;
        const bool shown = status.Save && status.Show && status.Restore;
        if (shown) {
            TURLComponents parts;
            ParseURL(url, parts);
            status.Save();
            status.Show("Retrieving \"" + parts.NetLoc + "/" + parts.Path + "\" ...");
        }
        bool done = false;
        try {
            done = DownloadWebFileOrCached(url, TWebDownloadLimits(), bytes);
        } catch (...) {
            if (shown) status.Restore();
            throw;
        }
        if (shown) status.Restore();
        return done;
    }

    std::map<AnsiString, AnsiString> files_;
};

// True when the shape's picture shows nothing outside the middle third of
// its rows: the placeholder a page leaves for a picture it links to (a
// metafile is drawn white, as it is painted). A picture that cannot be
// decoded is not blank: the file's bytes are kept.
bool IsBlankPicture(TShape* shape) {
    if (shape == nullptr || !shape->Graphic) return false;
    TDocGraphic& graphic = *shape->Graphic;
    bool blank = false;
    if (std::unique_ptr<TBitmap> bitmap = graphic.GetBitmap()) {
        const int width = bitmap->Width(), height = bitmap->Height();
        blank = true;
        for (int y = 0; y < height && blank; ++y) {
            if (3 * y >= height && 3 * y < 2 * height) continue;
            const Byte* row = static_cast<const Byte*>(bitmap->ScanLine(y));
            for (int i = 0; i < width * 3 && blank; ++i) blank = row[i] == 0xFF;
        }
    }
    UnloadIfOverBudget(graphic);
    return blank;
}

TShape* ShapeOfLink(TDoc& doc, const AnsiString& address, TPictureDownloads& downloads) {
    const AnsiString scheme = AsciiLower(address.substr(0, address.find(':') == AnsiString::npos ? 0 : address.find(':')));
    AnsiString file;
    if (scheme == "http" || scheme == "https") {
        if ((Options.LoadSave.Flags & lfDownloadWebPictures) == 0) return nullptr;
        file = downloads.FileOf(address);
    } else {
        file = LocalPathOf(address);
        if (!file.empty() && !FileExists(file)) file.clear();
    }
    if (file.empty()) return nullptr;
    try {
        return doc.CreateShapeFromFile(file, pkDetect, cfSilent);
    } catch (const Exception&) {
        return nullptr;
    }
}

// The first argument of the instruction that is not a switch.
AnsiString LinkAddress(const WideString& instruction) {
    const std::unique_ptr<TWideStringList> parts = SplitFieldInstruction(instruction);
    for (Integer i = 0; i < parts->Count(); ++i) {
        WideString part = parts->Get(i);
        if (part.empty() || part[0] == u'\\') continue;
        if (part.size() >= 2 && part.front() == u'"' && part.back() == u'"') part = part.substr(1, part.size() - 2);
        return qrv::FromWide(part, CP_UTF8);
    }
    return AnsiString();
}

// The field's first character becomes the shape (a shape that stood there
// is replaced and freed).
void PutShapeAt(TDoc& doc, const TDocPosition& start, TShape* shape) {
    TPar* par = doc.Par(start.Par);
    par->NormalizeContent();
    const Integer at = par->StreamOffsetOfChar(start.Offset);
    TContentItem item;
    TContentStream(par->Content).ItemAt(at, item);
    if (item.IsTag && item.Code == tcShape) {
        if (TShape* old = doc.Objects.FindAs<TShape>(item.Value)) doc.RemoveShape(old);
    }
    TMemory tag;
    AppendContentTag(tag, tcShape, shape->Handle());
    par->Content.DeleteRange(at, item.IsTag ? ContentTagSize : 1);
    par->Content.InsertData(tag.Data(), at, tag.Size());
    par->Codes.Data()[start.Offset] = ccShape;
    par->Flags &= static_cast<Word>(~(pfNormalized | pfUnicodeValid | pfWordListValid));
}

AnsiString Resolved(const AnsiString& base, const AnsiString& address) {
    TURLComponents parts;
    AnsiString resolved;
    ResolveRelativeURL(base, address, parts, resolved);
    return resolved;
}

// A link's target names the page's neighbours relative to the page.
void ResolveHyperlink(TField& field, const AnsiString& base) {
    AnsiString target, bookmark;
    WideString tooltip;
    ParseHyperlinkInstruction(field.Instruction, target, bookmark, tooltip);
    if (!target.empty()) field.Instruction = BuildHyperlinkInstruction(Resolved(base, target), bookmark, tooltip);
}

// The field's result begins with a character that a picture may take the
// place of (not the end of a paragraph, cell, row or section).
bool StartsWithCharacter(const TDoc& doc, const TDocRange& range) {
    const TMemory& codes = doc.Par(range.Start.Par)->Codes;
    if (range.Start.Offset < 0 || range.Start.Offset >= codes.Size()) return false;
    if (range.End.Par == range.Start.Par && range.End.Offset <= range.Start.Offset) return false;
    const Byte code = codes.Data()[range.Start.Offset];
    return code != ccParEnd && code != ccSectionBreak && code != ccCellEnd && code != ccRowEnd;
}

}  // namespace

TLoadStatusHook LoadStatusHook;

void LoadLinkedPictures(TLoadContext& context) {
    TDoc& doc = context.Doc;
    const AnsiString& base = context.Options.BaseUrl;
    std::vector<TField*> links;
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        TField* f = doc.Fields[i];
        if (f->Kind != fkField) continue;
        if (f->FieldType == IncludePictureFieldType) links.push_back(f);
        if (f->FieldType == ftHYPERLINK && !base.empty()) ResolveHyperlink(*f, base);
    }
    if (links.empty()) return;
    doc.UpdateFieldIndex();
    TPictureDownloads downloads;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        TField* field = *it;
        const TDocRange range = field->Range;
        if (range.Start.Par < 0 || range.Start.Par >= doc.ParCount()) continue;
        if (!StartsWithCharacter(doc, range)) continue;
        if (doc.Par(range.Start.Par)->Codes.Data()[range.Start.Offset] != ccShape ||
            IsBlankPicture(doc.GetInlineShapeAt(range.Start))) {
            AnsiString address = LinkAddress(field->Instruction);
            if (!address.empty() && !base.empty()) {
                address = Resolved(base, address);
                field->Instruction = u"INCLUDEPICTURE \"" + EscapeFieldArgument(qrv::ToWide(address, CP_UTF8)) + u"\"";
            }
            TShape* shape = address.empty() ? nullptr : ShapeOfLink(doc, address, downloads);
            if (shape == nullptr) continue;
            PutShapeAt(doc, range.Start, shape);
        }
        doc.RemoveField(field, range);
    }
    doc.SetFlag(sfFieldIndexStale, true);
}

namespace {

// A wrap polygon keeps no vertex equal to the one before it, and no last
// vertex that repeats the first (files close the outline that way).
void CleanWrapPolygon(TMemory& polygon) {
    const Integer count = polygon.Size() / 8;
    if (count < 2) return;
    std::vector<Integer> v(static_cast<std::size_t>(2 * count));
    std::memcpy(v.data(), polygon.Data(), v.size() * sizeof(Integer));
    std::vector<Integer> kept;
    for (std::size_t i = 0; i < v.size(); i += 2) {
        const std::size_t n = kept.size();
        if (n >= 2 && kept[n - 2] == v[i] && kept[n - 1] == v[i + 1]) continue;
        kept.push_back(v[i]);
        kept.push_back(v[i + 1]);
    }
    const std::size_t n = kept.size();
    if (n >= 4 && kept[n - 2] == kept[0] && kept[n - 1] == kept[1]) kept.resize(n - 2);
    polygon.Clear();
    polygon.AppendData(kept.data(), static_cast<Integer>(kept.size() * sizeof(Integer)));
}

}  // namespace

void RepairShapes(TLoadContext& context) {
    const Integer format = context.Options.Format;
    for (Integer i = context.Doc.Shapes.Count() - 1; i >= 0; --i) {
        TShape* shape = context.Doc.Shapes[i];
        TShapeProps& props = *shape->Props;
        const Integer type = props.HasProp(spShapeType) ? props.GetProp(spShapeType) : 75;
        props.RemoveProp(spShapeType);
        props.SetProp(spShapeType, type);
        if (type != 75) continue;
        if (props.WrapType != wtInline) {
            RECT& r = props.PositionRect;
            if (r.left == UndefinedAttr || r.top == UndefinedAttr || r.right == UndefinedAttr || r.bottom == UndefinedAttr)
                r = RECT{0, 0, props.Width, props.Height};
            if (!props.HasProp(spLayoutInCell)) props.SetProp(spLayoutInCell, 1);
        }
        // Only a picture the text does not wrap around stands behind or in
        // front of it; tight and through wrapping are painted behind the
        // text whatever their setting says, which is kept as the file has
        // it.
        if (props.WrapType == wtTight || props.WrapType == wtThrough) {
            CleanWrapPolygon(props.Polygon);
        } else {
            props.Polygon.Clear();
            if (props.WrapType != wtNone) props.RemoveProp(spBehindDocument);
        }
        if ((format == fiRtf || format == fiEncrypted || format == fiWrite) && !props.HasProp(spLockAspectRatio))
            props.SetProp(spLockAspectRatio, 1);
    }
}
