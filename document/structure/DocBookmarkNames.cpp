// TDoc: names proposed for new bookmarks, and index entries marked at every
// occurrence of a text.

#include <cwctype>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/fields/Field.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"

namespace {

// Counted in UTF-16 units. A leading underscore or a number added to make the name unique comes on
// top of it.
constexpr size_t MaxProposedNameLength = 40;

bool IsQuote(char16_t c) {
    switch (c) {
        case 34: case 39: case 96: case 132: case 145: case 146: case 147: case 148: case 171: case 187:
            return true;
        default:
            return false;
    }
}

bool IsLetterOrDigit(char16_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

}  // namespace

// Takes the text of the range, or the list label if there is no text, turns it into a name and
// numbers that name until no bookmark has it.
AnsiString TDoc::ProposeBookmarkName(const TDocRange& range) {
    TDocRange r = range;
    // An empty range stands for the rest of its sentence: from the position, moved into the
    // sentence if it lies outside, up to the sentence's end.
    if (IsDocRangeEmpty(r)) {
        const TDocRange sentence = GetSentenceAt(r.Start);
        TDocPosition from = r.Start;
        if (CompareDocPositions(from, sentence.Start) < 0) from = sentence.Start;
        if (CompareDocPositions(from, sentence.End) > 0) from = sentence.End;
        r = TDocRange{from, sentence.End};
    }
    WideString text = GetRangeTextW(r, gtBlanks).substr(0, MaxProposedNameLength);
    if (text.empty()) text = Par(r.Start.Par)->GetListLabelText();
    WideString name;
    for (char16_t c : text) {
        // SeparatorChars is indexed by one byte, so wider characters are dropped before the
        // lookup.
        if (c > 255) continue;
        name += SeparatorChars[static_cast<Byte>(c)] || IsQuote(c) ? u'_' : c;
        if (name.size() == MaxProposedNameLength) break;
    }
    // A name must not begin with a digit, so "2020" becomes "_2020". Underscores at the end are
    // then cut off; a text of nothing but separators ends up empty and gets a numbered "Bookmark_"
    // name below.
    if (!name.empty() && name[0] >= u'0' && name[0] <= u'9') name.insert(name.begin(), u'_');
    while (!name.empty() && name.back() == u'_') name.pop_back();
    AnsiString result = WideToUtf8(name);
    if (result.empty()) {
        for (Integer n = 1;; ++n) {
            result = "Bookmark_" + std::to_string(n);
            if (!BookmarkExists(result)) return result;
        }
    }
    if (!BookmarkExists(result)) return result;
    // The plain name is taken, so the first free number is added: "Total" gives "Total_1", then
    // "Total_2".
    for (Integer n = 1;; ++n) {
        const AnsiString numbered = result + "_" + std::to_string(n);
        if (!BookmarkExists(numbered)) return numbered;
    }
}

// Pairs texts with instructions by index, up to the end of the shorter list, and puts at most one
// entry per text into a paragraph, at the first occurrence that stands as a whole word.
void TDoc::MarkAllIndexEntries(const std::vector<WideString>& texts, const std::vector<WideString>& instructions) {
    Integer firstPar = 0;
    Integer lastPar = GetStoryLastPar(stEndnotes);
    TDocRange edited;
    if (GetEditedObjectRange(edited)) {
        firstPar = edited.Start.Par;
        lastPar = edited.End.Par;
    }
    for (size_t k = 0; k < texts.size() && k < instructions.size(); ++k) {
        const WideString& text = texts[k];
        if (text.empty()) continue;
        // A word boundary is asked for only at an end of the text that is itself a letter or
        // digit: "cat" is passed over in "concat", while "(a)" may touch letters on both sides.
        const bool wordStart = IsLetterOrDigit(text.front());
        const bool wordEnd = IsLetterOrDigit(text.back());
        for (Integer p = firstPar; p <= lastPar && p < ParCount(); ++p) {
            // The last position is left out of the search, as it holds the paragraph mark.
            const Integer length = GetParLength(p) - 1;
            if (length < static_cast<Integer>(text.size())) continue;
            const WideString par = GetTextW(TTextPart{p, 0, length}, 0);
            size_t at = par.find(text);
            while (at != WideString::npos) {
                const bool startOk = !wordStart || at == 0 || !IsLetterOrDigit(par[at - 1]);
                const size_t after = at + text.size();
                const bool endOk = !wordEnd || after >= par.size() || !IsLetterOrDigit(par[after]);
                if (startOk && endOk) break;
                // Moves on by one character, not by the length of the text, so that overlapping
                // occurrences are tried too.
                at = par.find(text, at + 1);
            }
            if (at == WideString::npos) continue;
            TDocPosition pos;
            MakeDocPosition(p, static_cast<Integer>(at), pos);
            PushStateFlagOn(sfInclusiveFieldTest);
            const TField* existing = FindInnermostField(pos, nullptr, nullptr, ftXE, fkField);
            PopStateFlag();
            // An entry with the same instruction at the same place is already there; marking the
            // same text again adds no second one.
            if (existing && existing->Instruction == instructions[k] &&
                CompareDocPositions(existing->Range.Start, pos) == 0)
                continue;
            // Text inside an index or a table of contents is a field's result and gets no entries
            // of its own.
            if (FindInnermostField(pos, nullptr, nullptr, ftINDEX, fkField) ||
                FindInnermostField(pos, nullptr, nullptr, ftTOC, fkField))
                continue;
            TField* entry = AddField(std::make_unique<TField>(fkField, ftXE));
            entry->Instruction = instructions[k];
            InsertFieldObject(entry, pos, pos);
        }
    }
    TPostActions& post = GetPostActions();
    post.CaretTarget = Caret;
    post.Selection->Assign(*Selection);
}

