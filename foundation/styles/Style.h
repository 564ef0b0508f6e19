#pragma once
// A paragraph style: a named, partial format. The style defines only some
// character and paragraph slots and inherits the others along its chain of
// base styles, which ends at the program's default formats. A paragraph
// names its style by index (paragraph slot 15) in its document's style list.

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

class TStyleList;

// Option bits of TStyle::GetEffectiveFormats.
enum : Integer {
    efOwnOnly = 1,          // start from the all-inherited formats, not the defaults
    efKeepLanguage = 2,     // keep the language slot
    efListIndents = 4,      // take the indents from the style's list level
};

// Copies every slot of source that is defined.
void MergeCharFormat(TCharFormat& target, const TCharFormat& source);
// Copies the defined slots 2..21 of source; the first-line and left indent
// are merged as a pair, so that a hanging indent keeps its meaning.
void MergeParFormat(TParFormat& target, const TParFormat& source);

class TStyle {
public:
    // An empty style: no numbers, names, base, next style, hot key or list;
    // every other slot inherited.
    explicit TStyle(TStyleList* owner);
    // A copy of style (TStyle::Assign) belonging to owner.
    TStyle(TStyleList* owner, const TStyle& style);
    TStyle(const TStyle&) = delete;
    TStyle& operator=(const TStyle&) = delete;

    // Copies built-in id, base, next, both names, hot key and both formats;
    // not the owner and not the source number.
    void Assign(const TStyle& style);

    // The formats in effect for a paragraph of this style (options: the
    // ef... bits). Either output may be nullptr. A base chain that loops is
    // followed only up to the style that closes the loop.
    void GetEffectiveFormats(TCharFormat* charFormat, TParFormat* parFormat, Integer options) const;

    // The style's own formats in words, the phrases joined by "; ". With
    // withBase, a style based on another begins with the base's display
    // name and " + "; one without a base describes the font and size it
    // leaves undefined by the default format's.
    AnsiString GetDescription(bool withBase) const;

    // The writers keep these built-in names in lower case.
    bool UsesLowerCaseName() const;
    bool IsHeading() const { return BuiltInId >= 1 && BuiltInId <= 9; }
    // The object handle of the style's list, 0 when it has none.
    Cardinal ListHandle() const;
    bool HasList() const { return ListHandle() != 0; }

    TStyleList* Owner() const { return owner_; }

    // The style's number in the file it was read from; -1 none.
    Integer SourceNumber = -1;
    // 0..91 for a built-in style, else -1.
    Integer BuiltInId = -1;
    AnsiString StoredName;   // written to files
    AnsiString DisplayName;  // shown to the user
    Integer BaseStyle = -1;
    // The style of the paragraph that follows when one of this style ends.
    Integer NextStyle = -1;
    Integer HotKey = 0;
    // Undefined slots are inherited. Paragraph slots 15 (the style's own
    // index), 16 (outline level), 18 (list) and 19 (list level) belong to
    // the style itself.
    TCharFormat CharFormat;
    TParFormat ParFormat;

private:
    TStyleList* owner_;
};
