// The document window's hints: what the class library's hint request
// shows over a link (its address, or the sentence its bookmark marks), over
// a note's reference mark (the note's text) and over the gap between pages
// (what a double click there does).

#include <algorithm>

#include "dialogs/CommandIds.h"
#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/app/App.h"
#include "foundation/settings/Options.h"
#include "foundation/tables/ResConst.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/StringHelpers.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "shell/docwindow/DocForm.h"

namespace {

// Longest sentence a bookmark's link shows, and longest note text.
constexpr std::size_t BookmarkTipLimit = 128;
constexpr std::size_t NoteTipLimit = 1024;
// Paragraphs of a note shown after its first.
constexpr Integer NoteTipMorePars = 16;
// How soon the hint asks again: over a link or note, over the page gap.
constexpr int LinkHintReshow = 50;
constexpr int GapHintReshow = 200;

WideString Wide(const AnsiString& text) { return Utf8ToWide(text); }

// The text of the sentence at the bookmark, as its link's tip: the
// paragraph's end closes it when that comes within the limit; a sentence
// that is only a list number ("a)", "3.") gives way to the next one; the
// paragraph's list label leads when the bookmark starts the paragraph.
WideString BookmarkSentence(const TDoc& doc, const TField& bookmark) {
    const TDocPosition at = bookmark.Range.Start;
    const auto sentenceFrom = [&](const TDocPosition& pos) {
        TDocRange sentence = doc.GetSentenceAt(pos);
        const Integer parEnd = std::max<Integer>(doc.GetParLength(pos.Par) - 1, 0);
        if (sentence.Start.Par == pos.Par && parEnd - sentence.Start.Offset <= static_cast<Integer>(BookmarkTipLimit))
            MakeDocRange(sentence.Start.Par, sentence.Start.Offset, pos.Par, parEnd, sentence);
        return sentence;
    };
    TDocRange sentence = sentenceFrom(at);
    WideString text = doc.GetRangeTextW(sentence, gtBlanks);
    if (text.size() > 1) {
        const TTextPart word{sentence.Start.Par, sentence.Start.Offset, static_cast<Integer>(text.size()) - 1};
        if (doc.IsListNumberWord(word, WideToUtf8(text.substr(0, text.size() - 1)))) {
            TDocPosition next = doc.GetNextWordStart(sentence.End);
            if (next.Par == sentence.End.Par) {
                sentence = sentenceFrom(next);
                text = doc.GetRangeTextW(sentence, gtBlanks);
            }
        }
    }
    if (at.Offset == 0)
        if (const TPar* par = doc.Par(at.Par); par != nullptr) text = par->GetListLabelText() + text;
    text = TrimBlanks(text);
    if (text.size() > BookmarkTipLimit) text.resize(BookmarkTipLimit);
    return text;
}

// The tip of a HYPERLINK or PAGEREF field: its own tooltip, else its
// target (with "#" and the bookmark), else the bookmark's sentence ("#"
// and the name when the bookmark is missing or marks no text).
WideString LinkTip(TDoc& doc, const TField& link) {
    AnsiString target, bookmark;
    WideString tooltip;
    if (link.FieldType == ftHYPERLINK) {
        ParseHyperlinkInstruction(link.Instruction, target, bookmark, tooltip);
    } else {
        bool hyperlink = false, relative = false;
        ParsePageRefInstruction(link.Instruction, hyperlink, relative, bookmark);
    }
    if (!tooltip.empty()) return tooltip;
    if (!target.empty()) return Wide(bookmark.empty() ? target : target + "#" + bookmark);
    doc.UpdateFieldIndex();
    const Integer index = doc.BookmarkNames.IndexOf(Wide(bookmark));
    WideString text;
    if (index >= 0) text = BookmarkSentence(doc, *static_cast<TField*>(doc.BookmarkNames.GetObject(index)));
    return text.empty() ? Wide("#" + bookmark) : text;
}

// The note's text: its first paragraph (a leading symbol dropped) and up to
// sixteen more, one a line, cut to the limit with "...".
WideString NoteTip(const TDoc& doc, const TField& note) {
    const TDocRange& range = note.Range;
    WideString text;
    for (Integer par = range.Start.Par; par <= range.End.Par && par <= range.Start.Par + NoteTipMorePars; ++par) {
        const Integer from = par == range.Start.Par ? range.Start.Offset : 0;
        const Integer to = par == range.End.Par ? range.End.Offset : std::max<Integer>(doc.GetParLength(par) - 1, 0);
        TDocRange part;
        MakeDocRange(par, from, par, to, part);
        WideString line = doc.GetRangeTextW(part, gtBlanks);
        if (par == range.Start.Par) {
            // The note's own number, or the symbol that stands for it.
            line = TrimBlanks(line);
            const std::size_t space = line.find(u' ');
            line = space == WideString::npos ? WideString() : line.substr(space + 1);
        }
        if (par != range.Start.Par) text += u'\r';
        text += line;
    }
    text = TrimBlanks(text);
    if (text.size() > NoteTipLimit) text = text.substr(0, NoteTipLimit) + u"...";
    return text;
}

}  // namespace

bool TDocForm::CMHintShow(THintInfo& info) {
    if (!IsReady() || CommandRunner().CustomizingToolbars || Doc->IsMouseOperationActive() ||
        CommandRunner().MouseMode != mmEditing)
        return false;
    const HWND capture = GetCapture();
    if (capture != 0 && capture != Handle()) return false;
    TDoc& doc = *Doc;
    TDocHitInfo hit;
    HitTest(info.CursorPos.x, info.CursorPos.y, hit, 0);
    if (hit.HasTextPos() && IsActiveStoryPar(hit.Pos.Par)) {
        TField* link = LinkUnder(hit);
        if (link != nullptr && link->FieldType != ftNOTEREF) {
            if (doc.HasSelection()) return false;
            WideString tip = LinkTip(doc, *link);
            if ((Options.Edit.Flags & efCtrlClickFollowsLinks) != 0)
                tip = Wide(Format("%s\r\rUse Ctrl+Click to follow hyperlink", WideToUtf8(tip).c_str()));
            info.HintStr = tip;
            info.HintData = link;
            info.ReshowTimeout = LinkHintReshow;
            return true;
        }
        const TField* reference = hit.NoteRef;
        if (reference != nullptr && reference->Note != nullptr) {
            info.HintStr = NoteTip(doc, *reference->Note);
            info.HintData = reference;
            info.ReshowTimeout = LinkHintReshow;
            return !info.HintStr.empty();
        }
        return false;
    }
    if (hit.Line == nullptr && hit.OnPageGap) {
        info.HintStr = Wide(WhiteSpaceToggleHints[(Options.View.Flags & HideWhiteSpaceFlag) != 0 ? 1 : 0]);
        info.ReshowTimeout = GapHintReshow;
        return true;
    }
    return false;
}
