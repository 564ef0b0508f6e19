// The DOCX writer's package: content types, relationships, core and
// extended properties, settings, the note parts' skeleton, styles and
// numbering; the entry of the save driver.

#include "formats/export/docx/DocxWriter.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "formats/export/docx/DOCX.h"
#include "formats/export/docx/DocxNames.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/TempFolder.h"
#include "formats/export/WritingContext.h"
#include "formats/export/Zip.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"

namespace {

// Handed to SaveToMemory for every part in SaveParts, so no writer adds a declaration to its own
// tree. The closing carriage return is plain white space to an XML reader.
constexpr const char* XmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

struct TDefaultRow {
    const char* Extension;
    const char* ContentType;
};
// Indexed by the dfRels, dfXml, dfJpeg and dfPng constants of TDocxWriter, so the rows must stay
// in that order, and a new row needs its own constant and a higher DefaultRowCount, which sizes
// defaultAdded_.
constexpr TDefaultRow DefaultRows[] = {
    {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
    {"xml", "application/xml"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
};


// The zip unit's progress display stays off while the package is zipped:
// the save shows its own.
class TQuietZip {
public:
    // The previous value is remembered instead of assuming true, and the destructor puts it back
    // even when zipping throws. Copying is disabled because a second copy would restore the flag
    // twice.
    TQuietZip() : saved_(ZipShowProgress) { ZipShowProgress = false; }
    ~TQuietZip() { ZipShowProgress = saved_; }
    TQuietZip(const TQuietZip&) = delete;
    TQuietZip& operator=(const TQuietZip&) = delete;

private:
    bool saved_;
};

// A style id: the letters and digits of the name.
AnsiString IdOfName(const AnsiString& name) {
    // "Heading 1" becomes "Heading1". The test against 128 keeps letters of the ANSI code page out
    // even when the current locale counts them as letters, and the cast keeps isalnum from
    // receiving a negative value. A name without any ASCII letter or digit gives an empty id,
    // which MakeStyleIds replaces.
    AnsiString id;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) id += c;
    return id;
}

bool SameIgnoringCase(const AnsiString& a, const AnsiString& b) {
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The model keeps red in the lowest byte, so the bytes are printed from the low end up: 0x000080FF
// gives "FF8000". The top byte is ignored, which is why AutoColor and UndefinedAttr have to be
// sorted out beforehand by DocxColorText.
AnsiString DocxRgbText(Integer color) {
    const auto c = static_cast<Cardinal>(color);
    return Format("%.2X%.2X%.2X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

AnsiString DocxColorText(Integer color) {
    return color == AutoColor || color == UndefinedAttr ? AnsiString("auto") : DocxRgbText(color);
}

// The "clear" pattern draws nothing over the background, so the colour belongs in "fill", while
// "color" is that of the unused pattern and stays "auto".
void AddDocxShading(TXML* parent, Integer color) {
    TXML* shd = parent->AddWordChild("shd");
    shd->AddWordAttribute("val", "clear");
    shd->AddWordAttribute("color", "auto");
    shd->AddWordAttribute("fill", DocxColorText(color));
}

// Context and document are kept as references, so both must outlive the writer.
TDocxWriter::TDocxWriter(TWritingContext& context) : context_(context), doc_(context.Doc) {}

TDocxWriter::~TDocxWriter() = default;

// --- Package -------------------------------------------------------------------------------

TXML* TDocxWriter::NewRoot(const AnsiString& fileName, const char* tag) {
    // The list roots_ owns the tree; callers get a borrowed pointer that stays valid as long as
    // the writer. Being in roots_ is also what makes SaveParts write the part. The file name is
    // relative to the package root and has no leading slash, as in "word/styles.xml".
    auto root = std::make_unique<TXML>(tag);
    root->FileName = fileName;
    TXML* made = root.get();
    roots_.Add(std::move(root));
    return made;
}

// Declares the content type of a file extension once; later calls for the same row do nothing, so
// a caller need not know whether another picture of the kind came before.
// WriteContentTypesAndPackageRels must have made contentTypes_ first.
void TDocxWriter::AddDefault(int row) {
    if (defaultAdded_[row]) return;
    defaultAdded_[row] = true;
    TXML* entry = contentTypes_->AddChild("Default");
    entry->AddAttribute("Extension", DefaultRows[row].Extension);
    entry->AddAttribute("ContentType", DefaultRows[row].ContentType);
}

// Part names start with a slash here ("/word/styles.xml"), unlike the names given to NewRoot.
// Duplicates are not looked for, so the call belongs where the part is made, once per part.
void TDocxWriter::AddOverride(const AnsiString& partName, const char* contentType) {
    TXML* entry = contentTypes_->AddChild("Override");
    entry->AddAttribute("PartName", partName);
    entry->AddAttribute("ContentType", contentType);
}

// Gives the id by which owner's XML refers to target. The owner's relationship part is made on the
// first call, so a part without relationships gets no such file. An internal target already listed
// returns its existing id; the type is not compared. External targets get a new entry each time.
AnsiString TDocxWriter::AddRelationship(TXML* owner, const char* type, const AnsiString& target, bool external) {
    TXML* rels = nullptr;
    // There is at most one entry per owner, because one is appended only when this search found
    // none.
    for (const auto& [part, root] : rels_)
        if (part == owner) rels = root;
    if (rels == nullptr) {
        // The relationship file sits in a "_rels" folder beside its owner: "word/document.xml"
        // gives "word/_rels/document.xml.rels". An owner without a slash would get "_rels/" at the
        // package root.
        const std::size_t slash = owner->FileName.rfind('/');
        const AnsiString folder = slash == AnsiString::npos ? AnsiString() : owner->FileName.substr(0, slash + 1);
        const AnsiString name = slash == AnsiString::npos ? owner->FileName : owner->FileName.substr(slash + 1);
        rels = NewRoot(folder + "_rels/" + name + ".rels", "Relationships");
        rels->AddAttribute("xmlns", docx::PackageRelationshipsNs);
        rels_.emplace_back(owner, rels);
    }
    const WideString wanted = qrv::ToWide(target, CP_ACP);
    if (!external) {
        // An entry that has a TargetMode is external and is passed over, so a hyperlink whose
        // address happens to equal a part name is not mistaken for that part.
        for (Integer i = rels->Count() - 1; i >= 0; --i) {
            WideString existing, mode, id;
            const TXML* rel = rels->Child(i);
            if (rel->GetAttribute("Target", existing) && existing == wanted && !rel->GetAttribute("TargetMode", mode) &&
                rel->GetAttribute("Id", id))
                return qrv::FromWide(id, CP_ACP);
        }
    }
    // One counter serves every owner, so the ids made here do not repeat across the package,
    // although the format asks for uniqueness only within one relationship file. The first is
    // "rId0".
    const AnsiString id = "rId" + IntToStr(nextRelId_++);
    TXML* rel = rels->AddChild("Relationship");
    rel->AddAttribute("Id", id);
    rel->AddAttribute("Type", type);
    rel->AddAttribute("Target", target);
    if (external) rel->AddAttribute("TargetMode", "External");
    return id;
}

void TDocxWriter::DeclareNamespaces(TXML* root) {
    for (const docx::TNamespace& ns : docx::StoryNamespaces) root->AddAttribute(ns.Name, ns.Uri);
    // A prefix named in mc:Ignorable must itself be declared on the element, or readers reject the
    // part; StoryNamespaces therefore has to contain both mc and w15.
    root->AddAttribute("mc:Ignorable", "w15");
}

// Has to run before any other part is made, because AddDefault and AddOverride append to
// contentTypes_. The package's own relationships are written by hand with fixed ids:
// AddRelationship derives its file name from an owner part, and the package as a whole has none.
void TDocxWriter::WriteContentTypesAndPackageRels() {
    contentTypes_ = NewRoot("[Content_Types].xml", "Types");
    contentTypes_->AddAttribute("xmlns", docx::ContentTypesNs);
    AddDefault(dfRels);
    AddDefault(dfXml);
    TXML* rels = NewRoot("_rels/.rels", "Relationships");
    rels->AddAttribute("xmlns", docx::PackageRelationshipsNs);
    // These targets are relative to the package root, whereas those passed to AddRelationship are
    // relative to the owner's folder, such as "styles.xml" for the document.
    const struct {
        const char* Id;
        const char* Type;
        const char* Target;
    } packageRels[] = {
        {"rId1", docx::RelOfficeDocument, "word/document.xml"},
        {"rId2", docx::RelCoreProperties, "docProps/core.xml"},
        {"rId3", docx::RelExtendedProperties, "docProps/app.xml"},
    };
    for (const auto& r : packageRels) {
        TXML* rel = rels->AddChild("Relationship");
        rel->AddAttribute("Id", r.Id);
        rel->AddAttribute("Type", r.Type);
        rel->AddAttribute("Target", r.Target);
    }
}

void TDocxWriter::WriteCoreProps() {
    AddOverride("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    TXML* root = NewRoot("docProps/core.xml", "cp:coreProperties");
    root->AddAttribute("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    root->AddAttribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    root->AddAttribute("xmlns:dcterms", "http://purl.org/dc/terms/");
    root->AddAttribute("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
    root->AddAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    const TDocProps& props = doc_.Props;
    // Empty properties are left out instead of being written as empty elements.
    const auto text = [&](const char* tag, const WideString& value) {
        if (!value.empty()) root->AddChild(tag)->Text = value;
    };
    // The xsi:type value is a qualified name, so it depends on the dcterms and xsi declarations
    // made on the root above.
    const auto date = [&](const char* tag, TDateTime value) {
        TXML* node = root->AddChild(tag);
        node->AddAttribute("xsi:type", "dcterms:W3CDTF");
        node->Text = qrv::ToWide(FormatISO8601DateTime(value), CP_ACP);
    };
    text("dc:creator", props.Author);
    // A time of 0 means that the property is not set.
    if (props.CreationTime != 0) date("dcterms:created", props.CreationTime);
    // The last author and the modification time are written when they differ from the author and
    // the creation time, so a document saved by its author alone carries the creator and no
    // separate modifier.
    if (props.LastAuthor != props.Author) text("cp:lastModifiedBy", props.LastAuthor);
    if (props.ModificationTime != 0 && props.ModificationTime != props.CreationTime)
        date("dcterms:modified", props.ModificationTime);
    // Written without the date helper, because the core-properties schema gives cp:lastPrinted a
    // plain date type and no xsi:type attribute.
    if (props.PrintTime != 0) root->AddChild("cp:lastPrinted")->Text = qrv::ToWide(FormatISO8601DateTime(props.PrintTime), CP_ACP);
    text("dc:title", props.Title);
    text("dc:subject", props.Subject);
    text("cp:keywords", props.Keywords);
    text("dc:description", props.Comments);
}

void TDocxWriter::WriteAppProps() {
    AddOverride("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    TXML* root = NewRoot("docProps/app.xml", "Properties");
    root->AddAttribute("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    root->AddAttribute("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    root->AddChild("Application")->Text = u"Quorvane Word Processor";
    // Values of the program's own that have no element in the extended-properties schema; they are
    // kept in nodes flagged IsComment.
    const auto comment = [&](const char* tag, const AnsiString& value) {
        TXML* node = root->AddChild(tag);
        node->IsComment = true;
        node->Text = qrv::ToWide(value, CP_ACP);
    };
    comment("zqv:appVersion", "4.0.2.2");
    const bool copy = (context_.Options.Options & soCopy) != 0;
    // The caret is stored when the user's option asks for it and the save is not a copy. Paragraph
    // and offset are written when above 0, so a missing value stands for 0.
    if ((Options.LoadSave.Flags & kLoadSaveKeepCaret) != 0 && !copy) {
        // While a header or footer is being edited, the position held from before that editing
        // began is stored in place of the current caret.
        const TDocPosition& caret = doc_.EditedHeaderFooter != nullptr ? doc_.CaretBeforeHeaderFooter : doc_.Caret;
        if (caret.Par > 0) comment("zqv:caretPosPar", IntToStr(caret.Par));
        if (caret.Offset > 0) comment("zqv:caretPosChar", IntToStr(caret.Offset));
    }
    if (context_.StoresWritingTarget()) {
        const TWritingTarget& target = doc_.WritingTarget;
        comment("zqv:wrtTargType", IntToStr(target.Kind));
        comment("zqv:wrtTarg", IntToStr(target.Target));
        comment("zqv:wrtTargRelTo", IntToStr(target.RelativeTo));
    }
    if (context_.Options.SavedSelection != NoSavedSelection) comment("zqv:tblSelType", IntToStr(context_.Options.SavedSelection));
}

// The children below follow the order the settings schema prescribes, from zoom to endnotePr; a
// new setting has to go in at its schema position, not at the end. document_ must exist already,
// since it owns the relationship.
void TDocxWriter::WriteSettings() {
    AddOverride("/word/settings.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
    AddRelationship(document_, docx::RelSettings, "settings.xml", false);
    TXML* root = NewRoot("word/settings.xml", "w:settings");
    // The outer loop runs over the prefixes, so the declarations come out in this order and not in
    // that of StoryNamespaces. A prefix missing from that table is skipped silently.
    for (const char* prefix : {"o", "r", "m", "v", "w10", "w"})
        for (const docx::TNamespace& ns : docx::StoryNamespaces)
            if (AnsiString(ns.Name) == AnsiString("xmlns:") + prefix) root->AddAttribute(ns.Name, ns.Uri);
    root->AddAttribute("xmlns:sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main");

    const Byte mode = doc_.ZoomMode;
    const Integer percent = doc_.ZoomPercent;
    // Indexed by ZoomMode, where the last two modes share one name. A percent zoom, or a mode
    // beyond the table, gets no "val"; the percentage is written in either case.
    static const char* const kZoomModes[] = {"none", "bestFit", "textFit", "fullPage", "fullPage"};
    TXML* zoom = root->AddWordChild("zoom");
    if (mode != zmPercent && mode < std::size(kZoomModes)) zoom->AddWordAttribute("val", kZoomModes[mode]);
    zoom->AddWordAttribute("percent", IntToStr(percent));
    // The model keeps mirrored margins and differing odd and even pages per section, but the
    // format has one setting for the whole document, so the first section decides.
    const TSection* first = doc_.Sections.Count() > 0 ? doc_.Sections.Get(0) : nullptr;
    if (first != nullptr && first->PageParams.MirrorMargins) root->AddWordChild("mirrorMargins");
    root->AddWordChild("defaultTabStop")->AddWordAttribute("val", IntToStr(doc_.DefaultTabInterval));
    // Bit 2 turns automatic hyphenation on, and bit 1 allows words in capitals to be hyphenated,
    // which the format expresses the other way round. A value of 3 writes autoHyphenation alone; 2
    // writes autoHyphenation and doNotHyphenateCaps; 0 writes only the latter.
    if (doc_.HyphenationOptions & 2) root->AddWordChild("autoHyphenation");
    root->AddWordChild("hyphenationZone")->AddWordAttribute("val", IntToStr(doc_.HyphenationZone));
    if ((doc_.HyphenationOptions & 1) == 0) root->AddWordChild("doNotHyphenateCaps");
    if (first != nullptr && first->PageParams.DifferentOddEven) root->AddWordChild("evenAndOddHeaders");
    // Refers to the separator notes 0 and 1 that NotePart creates; the ids in the two places must
    // agree.
    const auto separators = [&](const char* list, const char* note) {
        TXML* props = root->AddWordChild(list);
        for (const char* id : {"0", "1"}) props->AddWordChild(note)->AddWordAttribute("id", id);
    };
    if (context_.HasFootnotes) separators("footnotePr", "footnote");
    if (context_.HasEndnotes) separators("endnotePr", "endnote");
}

// Makes the footnote or endnote part on first use and returns the same root afterwards, so the
// content type, the relationship and the separators are added once. Callers can ask for it
// whenever they need it, once document_ exists.
TXML* TDocxWriter::NotePart(bool endnote) {
    const int kind = endnote ? 1 : 0;
    if (noteParts_[kind] != nullptr) return noteParts_[kind];
    const char* name = endnote ? "endnotes" : "footnotes";
    const char* note = endnote ? "w:endnote" : "w:footnote";
    AddOverride(Format("/word/%s.xml", name),
                endnote ? "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"
                        : "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml");
    AddRelationship(document_, endnote ? docx::RelEndnotes : docx::RelFootnotes, Format("%s.xml", name), false);
    TXML* root = NewRoot(Format("word/%s.xml", name), endnote ? "w:endnotes" : "w:footnotes");
    DeclareNamespaces(root);
    root->Preserve = true;
    // Bit 1 stands for the footnotes and bit 2 for the endnotes. When the bit is clear, the
    // separator notes are still written, but their paragraphs stay empty, so no line is drawn
    // above the notes.
    const bool standard = (doc_.NoteSeparatorFlags & (endnote ? 2 : 1)) != 0;
    const char* kinds[2] = {"separator", "continuationSeparator"};
    for (int k = 0; k < 2; ++k) {
        TXML* separator = root->AddChild(note);
        separator->AddWordAttribute("type", kinds[k]);
        // The loop gives id 0 to the separator and 1 to the continuation separator.
        separator->AddWordAttribute("id", IntToStr(k));
        TXML* p = separator->AddWordChild("p");
        TXML* spacing = p->AddWordChild("pPr")->AddWordChild("spacing");
        spacing->AddWordAttribute("after", "0");
        spacing->AddWordAttribute("line", "240");
        spacing->AddWordAttribute("lineRule", "auto");
        if (standard) p->AddWordChild("r")->AddWordChild(kinds[k]);
    }
    noteParts_[kind] = root;
    // Numbering of real notes starts after the two separators; starting lower would give a note
    // the id of a separator.
    noteIds_[kind] = 2;
    return root;
}

// The parts go into the temporary folder as plain files: the folder is
// zipped and deleted straight away, so nothing needs to reach the disk.
void TDocxWriter::SaveParts(const AnsiString& folder) {
    // One buffer serves all parts in turn, which is why it is cleared before each tree is written
    // into it.
    TMemory bytes;
    for (Integer i = 0; i < roots_.Count(); ++i) {
        const TXML* root = roots_.Get(i);
        const AnsiString path = folder + "/" + root->FileName;
        // The path contains at least the slash added after folder, so rfind finds one even for
        // "[Content_Types].xml", whose folder is the temporary folder itself.
        CreateFolderPath(path.substr(0, path.rfind('/')));
        bytes.Clear();
        root->SaveToMemory(XmlHeader, bytes);
        TFileStream file(path, fmCreate);
        file.WriteBuffer(bytes.Data(), bytes.Size());
    }
}

// --- Styles ------------------------------------------------------------------------------------

const TStyle* TDocxWriter::StyleAt(Integer index) const {
    // Any index outside the list, including the negative ones that stand for no style, gives
    // nullptr, so callers can pass a BaseStyle or NextStyle unchecked.
    if (!doc_.Styles || index < 0 || index >= doc_.Styles->Count()) return nullptr;
    return doc_.Styles->Get(index);
}

AnsiString TDocxWriter::StyleId(Integer style) const {
    // Unlike StyleAt, this also covers the note-reference styles, whose indexes lie past the
    // document's own. Before MakeStyleIds has run, every index gives an empty id.
    return style >= 0 && style < static_cast<Integer>(styleIds_.size()) ? styleIds_[static_cast<std::size_t>(style)]
                                                                         : AnsiString();
}

// Works from the most specific layer down: the merge calls fill only slots that are still
// undefined, so the first layer to define a slot wins. A style without a size whose base has 28
// gets 28; if no style in the chain sets one, it gets the 20 of the document defaults.
void TDocxWriter::BaseFormats(Integer style, TCharFormat& charFormat, TParFormat& parFormat) const {
    charFormat = UndefinedCharFormat;
    parFormat = UndefinedParFormat;
    // The style first, then its bases: a slot is taken from the nearest
    // style that defines it, as a reader resolves the chain.
    std::vector<const TStyle*> chain;
    // The search through the chain ends a circle of bases: with A based on B and B on A, the chain
    // is A, B and then stops.
    for (const TStyle* s = StyleAt(style); s != nullptr && std::find(chain.begin(), chain.end(), s) == chain.end();
         s = StyleAt(s->BaseStyle))
        chain.push_back(s);
    for (const TStyle* s : chain) {
        MergeUndefinedCharAttrs(charFormat, s->CharFormat);
        MergeUndefinedParAttrs(parFormat, s->ParFormat);
    }
    // These must be the same values that WriteStyles puts into docDefaults. If the two drift
    // apart, formats are compared with a base that a reader of the file does not see.
    TCharFormat defaults = UndefinedCharFormat;
    defaults[csFont] = doc_.DefaultFormat[csFont];
    defaults[csSize] = 20;
    defaults[csLanguage] = doc_.ParCount() > 0 ? doc_.GetLanguageAt(0, 0) : DefaultCharFormat[csLanguage];
    MergeUndefinedCharAttrs(charFormat, defaults);
    MergeUndefinedCharAttrs(charFormat, DefaultCharFormat);
    // The character style slot is overwritten, not merged, so a value picked up from the chain
    // does not survive. The paragraph format likewise ends up naming the requested style itself.
    charFormat[csCharStyle] = DefaultCharFormat[csCharStyle];
    TParFormat parDefaults = UndefinedParFormat;
    parDefaults[psLineSpacing] = DefaultParFormat[psLineSpacing];
    parDefaults[psLineSpacingMode] = DefaultParFormat[psLineSpacingMode];
    MergeUndefinedParAttrs(parFormat, parDefaults);
    MergeUndefinedParAttrs(parFormat, DefaultParFormat);
    parFormat[psStyle] = style;
}

// Must run before WriteNumbering and WriteStyles, which refer to styles through StyleId. An id has
// the index of its style, and the note-reference styles are appended behind the document's, their
// indexes kept in noteRefStyles_.
void TDocxWriter::MakeStyleIds() {
    std::vector<AnsiString> names;
    const Integer count = doc_.Styles ? doc_.Styles->Count() : 0;
    for (Integer i = 0; i < count; ++i) {
        const TStyle* style = doc_.Styles->Get(i);
        names.push_back(style->StoredName.empty() ? style->DisplayName : style->StoredName);
    }
    if (context_.HasFootnotes) {
        noteRefStyles_[0] = static_cast<Integer>(names.size());
        names.emplace_back("Footnote Reference");
    }
    if (context_.HasEndnotes) {
        noteRefStyles_[1] = static_cast<Integer>(names.size());
        names.emplace_back("Endnote Reference");
    }
    styleIds_.assign(names.size(), AnsiString());
    Integer counter = 0;
    // Going from the last style to the first, the later of two clashing names keeps the plain id.
    // With "Body Text" at 0 and "BodyText" at 1, style 1 becomes "BodyText" and style 0 becomes
    // "Style0".
    for (std::size_t i = names.size(); i-- > 0;) {
        AnsiString id = IdOfName(names[i]);
        // Looks only at higher indexes, since those are the ids already assigned at this point.
        // Case is ignored, so "Title" and "TITLE" count as the same id.
        const auto used = [&](const AnsiString& candidate) {
            for (std::size_t k = i + 1; k < names.size(); ++k)
                if (SameIgnoringCase(styleIds_[k], candidate)) return true;
            return false;
        };
        if (id.empty() || used(id)) {
            // Repeated because a document style may itself be called "Style 0" and so already hold
            // the generated id. The counter goes on from style to style and does not restart.
            do {
                id = "Style" + IntToStr(counter++);
            } while (used(id));
        }
        styleIds_[i] = id;
    }
}

// The elements are added in the order the schema fixes for a level, from start through lvlJc to
// the paragraph and run properties. The level must be the list's own object, not a copy, because
// the style search below compares addresses.
void TDocxWriter::WriteListLevel(TXML* abstractNum, const TListLevel& level, Integer index) {
    TXML* lvl = abstractNum->AddWordChild("lvl");
    lvl->AddWordAttribute("ilvl", IntToStr(index));
    lvl->AddWordChild("start")->AddWordAttribute("val", IntToStr(level.Start));
    AnsiString format = DocxListNumberFormatName(level.NumberFormat);
    // Every bullet kind of the model is a bullet to other programs.
    if (format.empty() && level.NumberFormat >= lnfFirstBullet && level.NumberFormat != lnfNoNumber) format = "bullet";
    if (!format.empty()) lvl->AddWordChild("numFmt")->AddWordAttribute("val", format);
    // A value of 0 means that the level's count continues and is not restarted by a higher level.
    if (level.NoRestart) lvl->AddWordChild("lvlRestart")->AddWordAttribute("val", "0");
    // Links the level to the first style that uses it. A level can name one paragraph style, hence
    // the break; further styles on the same level get no link from here.
    for (Integer s = 0; doc_.Styles && s < doc_.Styles->Count(); ++s) {
        const TStyle* style = doc_.Styles->Get(s);
        const TAutoList* list = doc_.Objects.FindAs<TAutoList>(style->ListHandle());
        if (list == nullptr || !style->HasList()) continue;
        // A style that has a list but no level of its own stands on the first level, 0.
        const Integer styleLevel = style->ParFormat[psListLevel] == UndefinedAttr ? 0 : style->ParFormat[psListLevel];
        if (&list->UsedLevel(styleLevel) == &level) {
            lvl->AddWordChild("pStyle")->AddWordAttribute("val", StyleId(s));
            break;
        }
    }
    if (level.LegalNumbering) lvl->AddWordChild("isLgl");
    static const char* const kFollowers[] = {"tab", "space", "nothing"};
    // A follower outside the table falls back to a tab, just as an unknown alignment below falls
    // back to left.
    lvl->AddWordChild("suff")->AddWordAttribute("val", kFollowers[level.Follower <= lfNothing ? level.Follower : 0]);
    WideString text;
    // A character below ListLevelCount is not text but the place of that level's number, counted
    // from 0, whereas the format counts from 1. The sequence 0, '.', 1, '.' becomes "%1.%2.". One
    // digit is enough only while there are at most nine levels.
    for (const char16_t c : level.LevelText) {
        if (c < ListLevelCount) {
            text += u'%';
            text += static_cast<char16_t>(u'1' + c);
        } else {
            text += c;
        }
    }
    lvl->AddWordChild("lvlText")->AddAttributeW("w:val", text);
    if (level.PictureBullet != nullptr) {
        // The id is the bullet's place in pictureBullets_, which WriteNumbering fills before it
        // writes any level. A bullet not in that list gets no reference.
        const auto found = std::find(pictureBullets_.begin(), pictureBullets_.end(), level.PictureBullet);
        if (found != pictureBullets_.end())
            lvl->AddWordChild("lvlPicBulletId")->AddWordAttribute("val", IntToStr(static_cast<Integer>(found - pictureBullets_.begin())));
    }
    static const char* const kAlignments[] = {"left", "center", "right"};
    lvl->AddWordChild("lvlJc")->AddWordAttribute("val", kAlignments[level.Alignment <= 2 ? level.Alignment : 0]);
    // A level's formats belong to no paragraph style. With curStyle_ at -1, tab stops and the
    // style reference are not worked out against a style that happens to be current; the old value
    // is restored afterwards.
    const Integer savedStyle = curStyle_;
    curStyle_ = -1;
    ParagraphProps(level.ParFormat, lvl);
    RunProps(level.CharFormat, lvl);
    curStyle_ = savedStyle;
}

// Makes no part at all when the save uses no list. Otherwise three passes write the picture
// bullets, the abstract lists and the list instances, because the schema wants them grouped in
// that order and the levels need the bullet ids.
void TDocxWriter::WriteNumbering() {
    bool any = false;
    for (const Integer number : context_.Used.ListNumbers) any |= number > 0;
    if (!any) return;
    AddOverride("/word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
    AddRelationship(document_, docx::RelNumbering, "numbering.xml", false);
    TXML* root = NewRoot("word/numbering.xml", "w:numbering");
    root->AddAttribute("xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006");
    for (const char* prefix : {"o", "r", "m", "v", "wp", "w10", "w", "wne"})
        for (const docx::TNamespace& ns : docx::StoryNamespaces)
            if (AnsiString(ns.Name) == AnsiString("xmlns:") + prefix) root->AddAttribute(ns.Name, ns.Uri);
    // Pictures find their relationship owner here: a bullet's image has to be related to the
    // numbering part, not to the document. It is reset at the end so that later pictures do not
    // land in this part.
    relOwner_ = root;
    // ListNumbers runs parallel to doc_.Lists; 0 or less marks a list the save does not use. Every
    // pass goes through this helper, so all three visit the same lists, last to first.
    const auto usedLists = [&](auto&& visit) {
        for (Integer i = doc_.Lists.Count() - 1; i >= 0; --i) {
            const Integer number = context_.Used.ListNumbers[static_cast<std::size_t>(i)];
            if (number > 0) visit(*doc_.Lists.Get(i), number);
        }
    };
    usedLists([&](const TAutoList& list, Integer) {
        const int levels = list.SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l) {
            const TShape* bullet = list.Levels[l].PictureBullet;
            // Levels that share one shape share one entry, found by its address. The id is taken
            // before the push: with two bullets already stored, the next one gets id 2.
            if (bullet == nullptr || std::find(pictureBullets_.begin(), pictureBullets_.end(), bullet) != pictureBullets_.end())
                continue;
            TXML* entry = root->AddWordChild("numPicBullet");
            entry->AddWordAttribute("numPicBulletId", IntToStr(static_cast<Integer>(pictureBullets_.size())));
            pictureBullets_.push_back(bullet);
            PictureBullet(*bullet, entry);
        }
    });
    usedLists([&](const TAutoList& list, Integer number) {
        TXML* abstractNum = root->AddWordChild("abstractNum");
        // The list's number serves as both the abstract id and the instance id: list 3 gives
        // abstractNum 3 and num 3 that points to it. Numbers start above 0 because a numId of 0 in
        // a paragraph means no list.
        abstractNum->AddWordAttribute("abstractNumId", IntToStr(number));
        abstractNum->AddWordChild("multiLevelType")->AddWordAttribute("val", list.SingleLevel ? "singleLevel" : "multilevel");
        const int levels = list.SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l) WriteListLevel(abstractNum, list.Levels[l], l);
    });
    usedLists([&](const TAutoList&, Integer number) {
        TXML* num = root->AddWordChild("num");
        num->AddWordAttribute("numId", IntToStr(number));
        num->AddWordChild("abstractNumId")->AddWordAttribute("val", IntToStr(number));
    });
    relOwner_ = nullptr;
}

// Writes the document defaults, then the document's styles in index order, then the note-reference
// styles. Each style is reduced to what it defines itself; the rest comes from its base and the
// defaults when the file is read. writingStyles_ is set for the whole of it, as RunProps and
// ParagraphProps also serve ordinary text.
void TDocxWriter::WriteStyles() {
    AddOverride("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
    AddRelationship(document_, docx::RelStyles, "styles.xml", false);
    TXML* root = NewRoot("word/styles.xml", "w:styles");
    root->AddAttribute("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    root->AddAttribute("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    writingStyles_ = true;
    curStyle_ = -1;
    TXML* defaults = root->AddWordChild("docDefaults");
    // Starting from undefined slots limits docDefaults to the few values set here; BaseFormats
    // repeats them and has to follow any change.
    TCharFormat charDefaults = UndefinedCharFormat;
    charDefaults[csFont] = doc_.DefaultFormat[csFont];
    charDefaults[csSize] = 20;
    charDefaults[csLanguage] = doc_.ParCount() > 0 ? doc_.GetLanguageAt(0, 0) : DefaultCharFormat[csLanguage];
    RunProps(charDefaults, defaults->AddWordChild("rPrDefault"));
    TParFormat parDefaults = UndefinedParFormat;
    parDefaults[psLineSpacing] = DefaultParFormat[psLineSpacing];
    parDefaults[psLineSpacingMode] = DefaultParFormat[psLineSpacingMode];
    ParagraphProps(parDefaults, defaults->AddWordChild("pPrDefault"));
    if (doc_.DefaultFormat[csLanguage] != 0 && doc_.DefaultFormat[csLanguage] != UndefinedAttr) {
        TXML* language = defaults->AddChild("zqv:defLang");
        language->IsComment = true;
        language->Text = qrv::ToWide(IntToStr(doc_.DefaultFormat[csLanguage]), CP_ACP);
    }

    // The attributes that are simply on or off. Where both the style and its resolved base have 1,
    // the style's own slot is dropped because it is inherited; an explicit 0 over a base of 1
    // stays, since it switches the attribute off.
    constexpr int onOffSlots[] = {csBold, csItalic, csStrike, csDoubleStrike, csSmallCaps, csAllCaps,
                                  csShadow, csOutline, csEmboss, csEngrave};
    const Integer count = doc_.Styles ? doc_.Styles->Count() : 0;
    for (Integer i = 0; i < count; ++i) {
        const TStyle& style = *doc_.Styles->Get(i);
        TXML* node = root->AddWordChild("style");
        node->AddWordAttribute("type", "paragraph");
        // The first style is the one that paragraphs without a style reference take.
        if (i == 0) node->AddWordAttribute("default", "1");
        node->AddWordAttribute("styleId", StyleId(i));
        AnsiString name = style.StoredName.empty() ? style.DisplayName : style.StoredName;
        if (style.UsesLowerCaseName())
            std::transform(name.begin(), name.end(), name.begin(),
                           [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        node->AddWordChild("name")->AddWordAttribute("val", name);
        TCharFormat ownChar = style.CharFormat;
        TParFormat ownPar = style.ParFormat;
        // Work is done on copies, so the document's styles stay unchanged. The style references
        // are cleared because a definition relates to other styles through basedOn, not through
        // its own properties.
        ownPar[psStyle] = UndefinedAttr;
        ownChar[csCharStyle] = UndefinedAttr;
        const TStyle* base = StyleAt(style.BaseStyle);
        // A style named as its own base is treated as having none.
        if (base != nullptr && base != &style) {
            node->AddWordChild("basedOn")->AddWordAttribute("val", StyleId(style.BaseStyle));
            TCharFormat baseChar;
            TParFormat basePar;
            BaseFormats(style.BaseStyle, baseChar, basePar);
            for (const int slot : onOffSlots)
                if (ownChar[slot] == 1 && baseChar[slot] == 1) ownChar[slot] = UndefinedAttr;
            // A list slot of 0 means explicitly no list, which matters only against a base that
            // has one. With base list 5, an own 0 is kept and removes the list; with no list in
            // the base, both list slots are dropped.
            const bool baseHasList = basePar[psList] != UndefinedAttr && basePar[psList] != 0;
            if (ownPar[psList] == 0 && !baseHasList) {
                ownPar[psList] = UndefinedAttr;
                ownPar[psListLevel] = UndefinedAttr;
            }
        } else if (ownPar[psList] == 0) {
            ownPar[psList] = UndefinedAttr;
            ownPar[psListLevel] = UndefinedAttr;
        }
        // Left out when the next style is the style itself, which is what a reader assumes without
        // the element, or when the index points to no style.
        if (style.NextStyle >= 0 && style.NextStyle != i && StyleAt(style.NextStyle) != nullptr)
            node->AddWordChild("next")->AddWordAttribute("val", StyleId(style.NextStyle));
        // Set before the properties are written, because tab stops are worked out in relation to
        // the style being written.
        curStyle_ = i;
        ParagraphProps(ownPar, node);
        RunProps(ownChar, node);
        if (style.HotKey != 0) {
            TXML* hotKey = node->AddChild("zqv:hotKey");
            hotKey->IsComment = true;
            hotKey->Text = qrv::ToWide(IntToStr(style.HotKey), CP_ACP);
        }
    }
    // The note-reference character styles of the runs that carry a note's
    // mark.
    for (int kind = 0; kind < 2; ++kind) {
        // The index is still -1 when MakeStyleIds made no such style, that is, when the save has
        // no notes of this kind.
        if (noteRefStyles_[kind] < 0) continue;
        TXML* node = root->AddWordChild("style");
        node->AddWordAttribute("type", "character");
        node->AddWordAttribute("styleId", StyleId(noteRefStyles_[kind]));
        node->AddWordChild("name")->AddWordAttribute("val", kind == 0 ? "footnote reference" : "endnote reference");
        TCharFormat format = kind == 0 ? doc_.FootnoteRefFormat : doc_.EndnoteRefFormat;
        format[csCharStyle] = UndefinedAttr;
        RunProps(format, node);
    }
    writingStyles_ = false;
    curStyle_ = -1;
}

// --- The whole package -------------------------------------------------------------------

bool TDocxWriter::Run() {
    // The pools hold the attributes of the XML nodes, so they must exist before the first NewRoot,
    // and the trees are not to be read after Run returns.
    const TXmlPools pools;
    const TTempFolder folder;
    tempFolder_ = folder.Path();
    saveRange_ = context_.Options.Range;
    // Done before any part is built, as the writers below rely on the document's fields and
    // sections.
    doc_.UpdateFieldIndex();
    doc_.UpdateSectionRanges();

    // The order matters from here on: the content types come first because each part registers
    // there, then document_, which owns the relationships of settings, numbering, styles and
    // notes, and the style ids before numbering and styles.
    WriteContentTypesAndPackageRels();
    AddOverride("/word/document.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    document_ = NewRoot("word/document.xml", "w:document");
    document_->Preserve = true;
    DeclareNamespaces(document_);
    WriteSettings();
    WriteCoreProps();
    WriteAppProps();
    MakeStyleIds();
    WriteNumbering();
    WriteStyles();

    TXML* body = document_->AddWordChild("body");
    WriteRange(saveRange_, document_, body);
    // A selection saved as a file of its own that ends with a whole
    // paragraph gets one more, empty paragraph (before the section
    // properties): inserting the file joins its last paragraph to the one
    // it goes into, and so keeps the selection's last paragraph whole.
    if (context_.Options.SavedSelection != NoSavedSelection && saveRange_.End.Par >= 0 &&
        saveRange_.End.Par < doc_.ParCount() && saveRange_.End.Offset >= doc_.GetParLength(saveRange_.End.Par)) {
        // The section properties must remain the body's last child. With four children ending in
        // sectPr, the new paragraph goes in at index 3, before it; without one it goes to the end,
        // and into an empty body at index 0.
        const Integer last = body->Count() - 1;
        const bool sectionLast = last >= 0 && body->Child(last)->Tag == "w:sectPr";
        body->InsertChild(sectionLast ? last : last + 1, std::make_unique<TXML>("w:p"));
    }
    // When either kind of separator is not the standard one, both parts are written even if the
    // document has no notes, since the file records this nowhere else. Parts already made by notes
    // are simply returned.
    if ((doc_.NoteSeparatorFlags & 3) != 3) {
        NotePart(false);
        NotePart(true);
    }

    // Comes after the last writer, because content types and relationships can still grow until
    // then.
    SaveParts(tempFolder_);
    // The archive lies beside the folder, not in it, so it is not packed into itself; it therefore
    // has to be deleted separately.
    const AnsiString archive = tempFolder_ + ".zip";
    bool zipped = false;
    {
        // The inner block ends the quiet period as soon as zipping is over.
        const TQuietZip quiet;
        zipped = ZipFolder(tempFolder_, archive);
    }
    if (!zipped) return false;
    TMemory bytes;
    // The archive is removed on a failed read as well, and the exception goes on to WriteDocx,
    // which reports it.
    try {
        bytes.LoadFromFile(archive);
    } catch (...) {
        DeleteFile(archive);
        throw;
    }
    DeleteFile(archive);
    // Run hands over the bytes only here, when the complete archive is in memory, so a failure in
    // zipping or reading passes no partial package on.
    context_.Buffer.PutBytes(bytes.Data(), bytes.Size());
    context_.Buffer.Flush();
    return true;
}

Byte WriteDocx(TWritingContext& context) {
    // Turns each outcome into the driver's code. EAbort is caught ahead of Exception and shows
    // nothing, so a cancelled save ends quietly but still returns 2; a failed zip, other RTL
    // exceptions and lack of memory show a message first.
    try {
        TDocxWriter writer(context);
        if (writer.Run()) return 0;
        ShowErrorMessage(Format("Error writing file \"%s\".", context.Doc.FileName));
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowErrorMessage(e.what());
    } catch (const std::bad_alloc&) {
        ShowErrorMessage(Format("Not enough memory to save \"%s\".", context.Doc.FileName));
    }
    return 2;
}
