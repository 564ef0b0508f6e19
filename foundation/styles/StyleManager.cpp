/*
 * Builds the default style list and recognises built-in styles by name. The position of a name in
 * the table is the style's built-in id, so identification is a search that yields the id, the
 * fixed names and, for headings, the outline level. The constructor adds the default styles in a
 * fixed order, because their base and next links are plain indexes, and then identifies them.
 * EnsureNormalStyle relies on that order when it imports style 0.
 */
#include "foundation/styles/StyleManager.h"

#include <string>

#include "foundation/fonts/FontManager.h"

// Null until a manager is installed; TStyleList::ImportStyles then skips identification.
TStyleManager* StyleManager = nullptr;

namespace {

// The order matters: IdentifyBuiltInStyles stores the position as id and treats 1 to 9 as
// headings, and the bs... constants name positions too, such as 31 for "Header". An entry too few
// would leave a null pointer at the end, which FindName would read through.
const char* const builtInNames[BuiltInStyleCount] = {
    "Normal",
    "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5",
    "Heading 6", "Heading 7", "Heading 8", "Heading 9",
    "Index 1", "Index 2", "Index 3", "Index 4", "Index 5",
    "Index 6", "Index 7", "Index 8", "Index 9",
    "TOC 1", "TOC 2", "TOC 3", "TOC 4", "TOC 5",
    "TOC 6", "TOC 7", "TOC 8", "TOC 9",
    "Normal Indent", "Footnote Text", "Annotation Text", "Header", "Footer",
    "Index Heading", "Caption", "Table of Figures", "Envelope Address", "Envelope Return",
    "Footnote Reference", "Annotation Reference", "Line Number", "Page Number",
    "Endnote Reference", "Endnote Text", "Table of Authorities", "Macro Text", "TOA Heading",
    "List", "List 2", "List 3", "List 4", "List 5",
    "List Bullet", "List Bullet 2", "List Bullet 3", "List Bullet 4", "List Bullet 5",
    "List Number", "List Number 2", "List Number 3", "List Number 4", "List Number 5",
    "Title", "Closing", "Signature", "Default Paragraph Font", "Body Text", "Body Text Indent",
    "List Continue", "List Continue 2", "List Continue 3", "List Continue 4", "List Continue 5",
    "Message Header", "Subtitle", "Salutation", "Date", "Body Text First Indent",
    "Body Text First Indent 2", "Note Heading", "Body Text 2", "Body Text 3",
    "Body Text Indent 2", "Body Text Indent 3", "Block Text", "Hyperlink", "Followed Hyperlink",
    "Strong", "Emphasis", "Document Map", "Plain Text", "TOC Title",
};

// The interface names are the stored names in this build.
const char* const* const builtInDisplayNames = builtInNames;

// Folds only a to z, so the result does not depend on the locale, unlike TStyleList::IndexOfName.
bool SameAsciiText(const AnsiString& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    // Both texts must end together: "TOC" against "TOC 1" stops at i = 3 with a blank left in b,
    // so they differ.
    return i == a.size() && b[i] == 0;
}

Integer FindName(const char* const* names, const AnsiString& name) {
    for (Integer k = 0; k < BuiltInStyleCount; ++k) {
        if (SameAsciiText(name, names[k])) return k;
    }
    return -1;
}

// base and next are indexes in list and are stored unchecked. A caller that passes list.Count() as
// next makes the style follow itself, provided it is the next one added.
std::unique_ptr<TStyle> NewStyle(TStyleList& list, const AnsiString& name, Integer base, Integer next) {
    auto style = std::make_unique<TStyle>(&list);
    style->StoredName = name;
    style->DisplayName = name;
    style->BaseStyle = base;
    style->NextStyle = next;
    return style;
}

}  // namespace

const char* BuiltInStyleName(Integer id) {
    // id is not checked; a BuiltInId of -1 must be ruled out by the caller.
    return builtInNames[id];
}

const char* BuiltInStyleDisplayName(Integer id) {
    return builtInDisplayNames[id];
}

TStyleManager::TStyleManager() : defaultStyles_(std::make_unique<TStyleList>(nullptr)) {
    TStyleList& list = *defaultStyles_;
    {
        auto normal = NewStyle(list, "Normal", -1, 0);
        // Without a font table (programs and tests that load no fonts) the
        // first entry stands in for Arial.
        normal->CharFormat[csFont] = FontManager ? FontManager->ArialIndex() : 0;
        normal->CharFormat[csSize] = 20;
        list.Add(std::move(normal));
    }
    // The headings take indexes 1 to 9, right after "Normal" at 0, which is both their base and
    // their next style. Outline and list levels count from 0, so "Heading 3" gets 2.
    for (Integer n = 1; n <= 9; ++n) {
        auto heading = NewStyle(list, "Heading " + std::to_string(n), 0, 0);
        heading->ParFormat[psOutlineLevel] = n - 1;
        heading->ParFormat[psListLevel] = n - 1;
        list.Add(std::move(heading));
    }
    // The literals 10 and 11 are these styles' own indexes, so each follows itself; inserting a
    // style above them would break that.
    list.Add(NewStyle(list, "Header", 0, 10));
    list.Add(NewStyle(list, "Footer", 0, 11));
    {
        auto title = NewStyle(list, "TOC Title", -1, -1);
        title->CharFormat[csSize] = 24;
        title->CharFormat[csBold] = 1;
        title->ParFormat[psAlignment] = 1;
        title->ParFormat[psKeepWithNext] = 1;
        title->ParFormat[psSpaceBefore] = 120;
        list.Add(std::move(title));
    }
    for (Integer n = 1; n <= 9; ++n) {
        auto toc = NewStyle(list, "TOC " + std::to_string(n), -1, -1);
        // Each level goes 240 deeper: "TOC 1" starts at 0, "TOC 3" at 480.
        toc->ParFormat[psLeftIndent] = 240 * (n - 1);
        list.Add(std::move(toc));
    }
    for (Integer n = 1; n <= 9; ++n) {
        auto index = NewStyle(list, "Index " + std::to_string(n), 0, list.Count());
        index->ParFormat[psLeftIndent] = 240 * (n + 1);
        index->ParFormat[psFirstIndent] = -240;
        index->ParFormat[psWidowControl] = 1;
        list.Add(std::move(index));
    }
    {
        auto heading = NewStyle(list, "Index Heading", 0, list.Count());
        heading->CharFormat[csBold] = 1;
        heading->ParFormat[psAlignment] = 1;
        heading->ParFormat[psKeepWithNext] = 1;
        heading->ParFormat[psSpaceBefore] = 144;
        heading->ParFormat[psSpaceAfter] = 72;
        list.Add(std::move(heading));
    }
    for (const char* name : {"Footnote Text", "Endnote Text"}) {
        auto note = NewStyle(list, name, 0, list.Count());
        note->CharFormat[csSize] = 20;
        list.Add(std::move(note));
    }
    IdentifyBuiltInStyles(list);
}

void TStyleManager::IdentifyBuiltInStyles(TStyleList& list) const {
    if (NoIdentification) return;
    for (Integer i = 0; i < list.Count(); ++i) {
        TStyle& s = *list.Get(i);
        // Only the stored name is searched for; a display name that differs from it has no say and
        // is overwritten below.
        Integer k = FindName(builtInDisplayNames, s.StoredName);
        if (k < 0) k = FindName(builtInNames, s.StoredName);
        s.BuiltInId = k;
        if (k < 0) {
            s.DisplayName = s.StoredName;
            continue;
        }
        // Brings the spelling to the table's: "heading 2" becomes "Heading 2" with id 2 and
        // outline level 1.
        s.StoredName = builtInNames[k];
        s.DisplayName = builtInDisplayNames[k];
        if (k >= 1 && k <= 9) s.ParFormat[psOutlineLevel] = k - 1;
    }
}

void TStyleManager::EnsureNormalStyle(TStyleList& list) const {
    TImportStylesInfo info(defaultStyles_.get());
    // With 0 an existing "Normal" is kept and no question comes up, although ask is true. "Normal"
    // is its own next style and has no base, so it brings no other style along.
    info.ReplaceExisting = 0;
    info.Chosen = {0};
    list.ImportStyles(info, true);
}
