// TDoc: the Calculate command over the selection (or an expression found
// around the caret), the undoable change of the default language, and the
// return to the place of the last change.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/editing/ExpressionCalculator.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/operations/ChangeDefLangOperation.h"
#include "foundation/forms/MessageDlg.h"

// Optional. When set, it receives the document and the formatted text of a successful calculation;
// a failed one does not reach it.
std::function<void(TDoc&, const AnsiString&)> CalculationResultHook;

namespace {

constexpr Byte CalculateOptionalMessage = 34;
constexpr Word ModalYes = 6;
// The caret mode of a move to the place of the last change.
constexpr Byte ScrollToLastChange = 5;

// The characters start..end-1 of the paragraph as the calculator reads them,
// one byte per character so that error places map back to offsets: breaks,
// tabs and special spaces read as blanks, the dashes as minus signs, other
// objects as a character no number holds.
AnsiString CalculationText(const TDoc& doc, Integer par, Integer start, Integer end) {
    const TPar* p = doc.Par(par);
    AnsiString out;
    // An end beyond the paragraph's codes is cut, so the result can be shorter than end - start.
    for (Integer i = start; i < end && i < p->Codes.Size(); ++i) {
        const Byte c = p->Codes.Data()[i];
        if (c >= 0x20) {
            out += char(c);
            continue;
        }
        switch (c) {
            case ccTab:
            case ccLineBreak:
            case ccNoBreakSpace:
            case ccEnSpace:
            case ccEmSpace:
            case ccQuarterEmSpace: out += ' '; break;
            case ccNoBreakHyphen:
            case ccEmDash:
            case ccEnDash: out += '-'; break;
            case ccWideChar: {
                const WideChar w = doc.GetCharW(par, i);
                // The euro, pound and yen signs and the middle dot become their single
                // Windows-1252 bytes; any other wide character becomes '#', which still takes up
                // exactly one byte.
                out += w == 0x20AC ? '\x80' : w == 0x00A3 ? '\xA3' : w == 0x00A5 ? '\xA5' : w == 0x00B7 ? '\xB7' : '#';
                break;
            }
            default: out += '#'; break;
        }
    }
    return out;
}

}  // namespace

// Selects the faulty part, moves the caret to its start and shows the message. A quiet context
// gets none of this.
void TDoc::ReportCalculationError(TCalculationContext& context) {
    if (context.Quiet) return;
    // ErrorStart counts from the start of the evaluated text, not of the paragraph: Offset 12 and
    // ErrorStart 3 select from offset 15.
    const Integer start = context.Offset + context.ErrorStart;
    Select(context.Par, start, context.Par, start + context.ErrorLength, slNoUIUpdate);
    SetCaretAt(context.Par, start, 0, 0);
    ScrollCaretIntoView(0);
    ShowErrorMessage("Calculation error: " + context.Message + ".");
    SetFlag(sfRecreateCaretAfterOperation, true);
}

// Without a selection this only offers to find an expression: a found one is selected and the
// result is still empty, so a second call is needed to evaluate it. With a selection, each
// paragraph's part is evaluated as an expression of its own and the values are summed: 2*3 in one
// paragraph and 4 in the next give 10.
AnsiString TDoc::Calculate() {
    if (!HasSelection()) {
        const Word answer = ShowOptionalMessageDlg(
            "No calculable expression is currently selected in this document.\rWould you like Quorvane to try to "
            "detect, then select such an expression in the document?",
            mtConfirmation, CalculateOptionalMessage);
        if (answer == ModalYes) {
            TCalculationContext context;
            context.Quiet = true;
            if (!DetectCalculableExpression(context))
                ShowInfoMessage("Quorvane could not detect any calculable expression in this document.\rPlease, "
                                "select the desired expression manually and try again.");
        } else {
            ShowInfoMessage("The \"calculate expression\" operation can only be applied to a selection of text.\r"
                            "Make a selection and try again.");
        }
        return AnsiString();
    }

    // Reporting an error selects it: work on a copy of the ranges.
    const std::vector<TDocRange> ranges(Selection->GetItem(0), Selection->GetItem(0) + Selection->GetCount());
    // One context serves all the parts and then the formatting of the total; only the paragraph
    // and offset are set anew for each part.
    TCalculationContext context;
    long double total = 0;
    bool success = true;
    for (const TDocRange& r : ranges) {
        for (Integer p = r.Start.Par; p <= r.End.Par && p < ParCount(); ++p) {
            const Integer start = p == r.Start.Par ? r.Start.Offset : 0;
            // The last character of a paragraph is its mark, which must not reach the calculator,
            // even when the range runs on into the next paragraph.
            const Integer end = std::min(p == r.End.Par ? r.End.Offset : GetParLength(p), GetParLength(p) - 1);
            // Empty paragraphs inside the selection are passed over, not evaluated as empty
            // expressions.
            if (end <= start) continue;
            context.Par = p;
            context.Offset = start;
            long double value = 0;
            if (!EvaluateExpression(CalculationText(*this, p, start, end), context, value)) {
                success = false;
                ReportCalculationError(context);
                break;
            }
            total += value;
        }
    }
    if (!success) return AnsiString();
    const AnsiString text = FormatCalculationResult(total, context);
    if (CalculationResultHook) CalculationResultHook(*this, text);
    RequestUIUpdate();
    return text;
}

// Tries every stretch of text that touches or spans the caret inside a small window and selects
// the longest one that evaluates. Returns false, with selection and caret unchanged, when there is
// none.
bool TDoc::DetectCalculableExpression(TCalculationContext& context) {
    const Integer p = Caret.Par;
    const Integer o = Caret.Offset;
    const Integer chars = GetParLength(p) - 1;  // without the mark
    // The window is 32 characters to each side, and a side cut short by the paragraph gives its
    // rest to the other: at offset 100 of 110 characters, after is 10 and before grows to 54. The
    // total stays within 64, which limits the loops below to 33 * 33 - 1 = 1088 evaluations.
    Integer before = std::min(o, 32);
    Integer after = std::max(0, std::min(chars - o, 32));
    if (before == 32 && after < 32) before = std::min(o, 64 - after);
    if (after == 32 && before < 32) after = std::min(64 - before, chars - o);
    if (before + after <= 0) return false;

    const AnsiString text = CalculationText(*this, p, o - before, o + after);
    // Failed trials are expected here, so the context is quiet during the search; the caller's
    // setting is put back before either return.
    const bool quiet = context.Quiet;
    context.Quiet = true;
    Integer bestStart = 0, bestEnd = 0;
    for (Integer n = before; n >= 0; --n) {
        for (Integer c = 0; c <= after; ++c) {
            if (n + c == 0) continue;
            const std::string_view part(text.data() + (before - n), std::size_t(n + c));
            long double value = 0;
            if (!EvaluateExpression(part, context, value)) continue;
            // s and e are paragraph offsets, while text starts at offset o - before, hence the
            // index s - o + before: with o 40 and before 32, offset 38 is index 30. Trimming comes
            // before the comparison so that surrounding blanks cannot make a stretch count as
            // longer.
            Integer s = o - n, e = o + c;
            while (s < e && (text[std::size_t(s - o + before)] == ' ' || text[std::size_t(s - o + before)] == '/' ||
                             text[std::size_t(s - o + before)] == ':'))
                ++s;
            while (e > s && text[std::size_t(e - 1 - o + before)] == ' ') --e;
            // Being strict, this keeps the first of equally long stretches, which is the one
            // starting farther left because n counts down.
            if (e - s > bestEnd - bestStart) {
                bestStart = s;
                bestEnd = e;
            }
        }
    }
    context.Quiet = quiet;
    if (bestEnd <= bestStart) return false;
    Select(p, bestStart, p, bestEnd, slNoUIUpdate);
    SetCaretAt(p, bestStart, 0, 0);
    ScrollCaretIntoView(0);
    return true;
}

// Works only inside an open operation, which takes ownership of the change; without one, or when
// the language is already the default, nothing happens.
void TDoc::ChangeDefaultLanguage(Integer language) {
    if (language == DefaultFormat[csLanguage] || !CurrentOperation) return;
    auto sub = std::make_unique<TChangeDefLangOperation>(this);
    sub->Language = language;
    // Redo makes the change itself, so the first run and a later redo take the same path. It must
    // come before the move, which leaves sub empty.
    sub->Redo();
    AddSubOperation(std::move(sub));
    TPostActions& post = GetPostActions();
    post.Selection->Assign(*Selection);
    post.CaretTarget = Caret;
}

void TDoc::GoBack() {
    // A jump to a fast-navigation slot left the way back: it is used once.
    if (GoBackFromNavigationJump()) return;
    if (UndoHistory.Count() == 0) {
        ScrollCaretIntoView(0);
        return;
    }
    // With a negative UndoIndex the place is where the caret stood before the first operation in
    // the list; otherwise it is where the operation at UndoIndex left it.
    const TOperation* op = UndoIndex < 0 ? UndoHistory[0] : UndoHistory[UndoIndex];
    const TDocPosition target = UndoIndex < 0 ? op->CaretBefore : op->CaretAfter;
    // The position was recorded earlier, so its paragraph may no longer exist.
    if (target.Par < 0 || target.Par >= ParCount()) return;
    // A place in another story is not followed; the caret stays where it is.
    if (GetStoryOfPar(target.Par) != GetStoryOfPar(Caret.Par)) return;
    Deselect(slNoUIUpdate);
    // The paragraph may have become shorter since: with a length of 11, the mark included, the
    // offset is held to 10, just before the mark.
    SetCaretAt(target.Par, std::min(target.Offset, GetParLength(target.Par) - 1), 0, 0);
    ScrollCaretIntoView(ScrollToLastChange);
}
