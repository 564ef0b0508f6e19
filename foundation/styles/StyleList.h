#pragma once
// A style sheet: the styles of one document (or of no document, like the
// program's default list), indexed by position. A paragraph's slot 15 and a
// style's base and next style are indexes into it.

#include <memory>
#include <vector>

#include "foundation/styles/Style.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TStyleList;

// The request and result of TStyleList::ImportStyles.
struct TImportStylesInfo {
    explicit TImportStylesInfo(const TStyleList* source) : Source(source) {}

    // 1: a chosen style whose stored name the destination has already may
    // replace the destination's style.
    Integer ReplaceExisting = 0;
    const TStyleList* Source;
    // Source indexes of the styles to import.
    std::vector<Integer> Chosen;
    // Destination indexes of the styles the import appended, and of those it
    // overwrote.
    std::vector<Integer> Added;
    std::vector<Integer> Replaced;
    // 1: only chosen styles replace existing ones; the base and next styles
    // they bring along stay as the destination has them.
    Integer ReplaceChosenOnly = 0;
};

// The answers to the question whether an existing style is to be replaced.
enum class TReplaceStyleAnswer { Yes, No, YesToAll, NoToAll, Cancel };
using TReplaceStyleQuestion = TReplaceStyleAnswer (*)(const AnsiString& text);
// Installs the function that asks the user (the program's message box);
// nullptr restores the default, which answers Yes. Returns the previous one.
TReplaceStyleQuestion SetReplaceStyleQuestion(TReplaceStyleQuestion question);

class TStyleList {
public:
    explicit TStyleList(TDoc* doc) : doc_(doc) {}
    TStyleList(const TStyleList&) = delete;
    TStyleList& operator=(const TStyleList&) = delete;

    TDoc* Doc() const { return doc_; }
    Integer Count() const { return styles_.Count(); }
    TStyle* Get(Integer index) const { return styles_.Get(index); }
    TStyle* operator[](Integer index) const { return styles_.Get(index); }

    // Appends the style, whose slot 15 becomes its index.
    void Add(std::unique_ptr<TStyle> style);
    // Replaces every style by a copy of other's (slot 15 keeps the copied
    // value).
    void Assign(const TStyleList& other);

    // Imports the chosen styles of info.Source with the base and next styles
    // they need, asking before an existing style is replaced when ask is
    // set. False when the user cancelled; the list then stays as it was.
    bool ImportStyles(TImportStylesInfo& info, bool ask);
    // Removes style index: its children take its base, base and next indexes
    // are renumbered, next styles that named it fall back to "Normal" (to
    // themselves when "Normal" goes). Paragraphs are renumbered by the
    // caller.
    void DeleteStyle(Integer index);
    // Moves style from to the place to: the styles between shift by one,
    // and base and next indexes follow the styles they name.
    void MoveStyle(Integer from, Integer to);
    // Gives -1 as base to each style whose base leads back to itself,
    // breaking every loop at the style that closes it (seen from the lowest
    // index on the loop's path). Files can carry such loops.
    void BreakBaseCycles();

    // Lookups give the last matching style, or -1.
    Integer FindByHotKey(Integer key) const;
    bool IsHotKeyUsed(Integer key) const { return key != 0 && FindByHotKey(key) >= 0; }
    Integer IndexOfBuiltIn(Integer id) const;
    // Locale comparison without case.
    Integer IndexOfName(const AnsiString& name) const;
    Integer IndexOfDisplayName(const AnsiString& name) const;
    // The first style linked to the list of that handle and level, or -1
    // (always for handle 0).
    Integer IndexOfListLevel(Cardinal listHandle, Integer level) const;

    // Appends the base, the base's base, ... (not index itself).
    void GetAncestors(Integer index, std::vector<Integer>& out) const;
    // Appends, in index order, the styles based on index; when recursive,
    // each one's descendants follow it.
    void GetDescendants(Integer index, std::vector<Integer>& out, bool recursive) const;
    // Clears names and adds each display name with its style index as
    // object.
    void GetDisplayNames(TStrings& names) const;

private:
    void GetDescendantsOf(Integer index, std::vector<Integer>& out, bool recursive,
                          std::vector<bool>& seen) const;

    TDoc* doc_;
    TObjectList<TStyle> styles_;
};
