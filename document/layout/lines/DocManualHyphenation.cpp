// Manual hyphenation. Each word that starts a laid-out line after a
// soft wrap and has hyphenation points (by the dictionary of its
// language) is offered in the manual hyphenation dialog; the chosen point
// gets an optional hyphen, each change its own undoable step.

#include <algorithm>
#include <optional>
#include <vector>

#include "document/layout/lines/HyphenationService.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/rtl/Format.h"

namespace {

// What the run found and did.
struct THyphenationRun {
    bool Cancelled = false;
    Integer Skipped = 0;
    // A paragraph was walked whose language has no dictionary.
    bool NoDictionary = false;
};

Integer LineCount(const TPar& par) { return par.GetLineCount(); }

// The word that starts line index of the paragraph when the line before
// ends in a soft wrap (the word went down whole); empty otherwise.
TTextPart WordStartingLine(TDoc& doc, Integer par, Integer index) {
    const TPar& p = *doc.Par(par);
    const TLine* line = (*p.Lines)[index];
    const TLine* before = (*p.Lines)[index - 1];
    const Integer end = before->FirstChar + before->CharCount;
    const Byte* codes = p.Codes.Data();
    if (end <= 0 || end != line->FirstChar || codes[end - 1] != ' ') return TTextPart{par, 0, 0};
    const TTextPart word = doc.GetWordAt(TDocPosition{par, line->FirstChar, 0, 0});
    if (word.Start != line->FirstChar) return TTextPart{par, 0, 0};
    return word;
}

// Deletes the optional hyphens of the word (last first, one step each)
// and types one before character point.
void PlaceHyphen(TDoc& doc, const TTextPart& word, Integer point) {
    Integer before = 0;
    for (Integer i = word.Length - 1; i >= 0; --i) {
        if (doc.Par(word.Par)->Codes.Data()[word.Start + i] != ccOptionalHyphen) continue;
        if (i < point) ++before;
        TDocPosition start{word.Par, word.Start + i, 0, 0};
        TDocPosition end{word.Par, word.Start + i + 1, 0, 0};
        Word flags = 0;
        doc.PerformOperation(otDeleteRanges, {nullptr, &start, &end, &flags});
    }
    doc.Deselect(slNoUIUpdate);
    MakeDocPosition(word.Par, word.Start + point - before, doc.Caret);
    TMemory hyphen;
    hyphen.AppendByte(31);
    Word flags = 0;
    doc.PerformOperation(otInsertTypedText, {&hyphen, &flags});
}

// The lines of the paragraph from the one holding from while they start
// before to.
void HyphenateParagraph(TDoc& doc, Integer par, Integer from, Integer to, THyphenationRun& run) {
    if (doc.IsParHidden(par)) return;
    if (doc.Par(par)->Format[psNoHyphenation] != 0) {
        ++run.Skipped;
        return;
    }
    doc.EnsureParLaidOut(par);
    if (LineCount(*doc.Par(par)) == 0) doc.ReformatPar(par);
    Integer index = std::max<Integer>(1, doc.Par(par)->FindLineOfChar(std::min(from, doc.GetParLength(par) - 1), 0, false));
    for (; index < LineCount(*doc.Par(par)); ++index) {
        const TLine* line = (*doc.Par(par)->Lines)[index];
        if (line->FirstChar >= to) break;
        const TTextPart word = WordStartingLine(doc, par, index);
        if (word.Length == 0) continue;
        const WideString text = doc.GetTextW(word, 0);
        WideString plain;
        for (WideChar c : text)
            if (c != 0xAD) plain += c;
        std::vector<Integer> points;
        if (!HyphenateWordService || !HyphenateWordService(doc.GetLanguageAt(par, word.Start), plain, points)) {
            run.NoDictionary = true;
            continue;
        }
        if (points.empty()) continue;
        doc.Select(word.Par, word.Start, word.Par, word.Start + word.Length, slNoUIUpdate);
        const Integer chosen =
            ManualHyphenationDialog != nullptr
                ? ManualHyphenationDialog(plain, doc.GetLanguageAt(par, word.Start), points, 0,
                                          static_cast<Integer>(plain.size()))
                : -2;
        if (chosen == -2) {
            run.Cancelled = true;
            return;
        }
        if (chosen < 0) continue;
        PlaceHyphen(doc, word, chosen);
        doc.ReformatPar(par);
    }
}

}  // namespace

void HyphenateManually(TDoc& doc, Integer options, Integer zone, Integer limit) {
    // Checking as you type stays off while the words are offered one by
    // one (each offer re-lays out and repaints its paragraph); the option
    // comes back however the run ends.
    struct TSpellingAsYouTypeOff {
        TSpellingAsYouTypeOff() : On((Options.SpellFlags & SpellAsYouTypeFlag) != 0) {
            Options.SpellFlags &= static_cast<Word>(~SpellAsYouTypeFlag);
        }
        ~TSpellingAsYouTypeOff() {
            if (On) Options.SpellFlags |= SpellAsYouTypeFlag;
        }
        const bool On;
    };
    std::optional<TSpellingAsYouTypeOff> spellingOff(std::in_place);
    doc.PerformOperation(otChangeHyphOptions, {&options, &zone, &limit});
    TPooledFragment ranges;
    if (doc.HasSelection()) {
        ranges->Assign(*doc.Selection);
    } else {
        TDocRange story;
        doc.GetCaretStoryRange(story);
        ranges->SetSingleRange(story.Start.Par, story.Start.Offset, story.End.Par, story.End.Offset);
    }
    const TDocPosition caret = doc.Caret;
    THyphenationRun run;
    for (Integer r = 0; r < ranges->GetCount() && !run.Cancelled; ++r) {
        const TDocRange range = *ranges->GetItem(r);
        for (Integer p = range.Start.Par; p <= range.End.Par && p < doc.ParCount() && !run.Cancelled; ++p) {
            const Integer from = p == range.Start.Par ? range.Start.Offset : 0;
            const Integer to = p == range.End.Par ? range.End.Offset : doc.GetParLength(p);
            HyphenateParagraph(doc, p, from, to, run);
        }
    }
    spellingOff.reset();
    doc.ReformatAll();
    doc.Deselect(slNoUIUpdate);
    doc.SetCaretAt(std::min(caret.Par, doc.ParCount() - 1), caret.Offset, -1, 0);
    if (run.Cancelled) return;
    AnsiString message = "Hyphenation is complete.";
    if (run.Skipped > 0) {
        message = Format(
            "Hyphenation is complete.\r\rQuorvane skipped over %d paragraph(s) which had the \"Do not hyphenate\" "
            "attribute set. If you now want to hyphenate these paragraphs either automatically or manually, you "
            "must first toggle the \"Do not hyphenate\" attribute off for these paragraphs (\"Format | "
            "Paragraph...\" dialog, \"Line and Page Breaks\" tab).",
            run.Skipped);
    }
    if (run.NoDictionary)
        message += "\r\rNo hyphenation patterns are installed for the language of the text, so no hyphenation "
                   "points were found.";
    ShowInfoMessage(message);
}
