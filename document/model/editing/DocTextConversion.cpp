// TDoc::ConvertText: case changes, re-typing in another keyboard layout and
// switching fonts to another character set, over the ranges of a fragment.
//
// Every conversion keeps the number of characters, so the text is changed
// in place: each stretch of changed run bytes is one same-length exchange
// (TFastReplaceTextOperation) and each stretch whose font moves to another
// character set one font change (TFormatFontOperation). Paragraph marks,
// cell and row ends, section breaks, fields and shapes inside the ranges
// are never taken out and put back, so they cannot be lost or turned into
// plain paragraph ends.

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/editing/TextConversion.h"
#include "document/model/operations/FastReplaceTextOperation.h"
#include "document/model/formatting/FormatFontOperation.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/LayoutManager.h"
#include "platform/rtl/Format.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

// Rewrites the case, the keyboard layout or the font character set of text in place.
// TDoc::ConvertText picks the target ranges, settles layouts or character set once at the first of
// them, and feeds the converter one paragraph part at a time. For a part the converter decodes the
// characters with their fonts, works out all new bytes in a buffer, and only then records the
// exchanges and font changes as sub-operations of the open operation. The sentence and word found
// last are cached between characters, so characters must be visited in ascending order within a
// part.
std::function<bool(TDoc&, Integer&, Integer&)> ChooseKeyboardLayoutsHook;

namespace {

// 0 stands for a symbol font, whose bytes have no letters to map. An invalid code page, or UTF-8,
// falls back to 1252, because the callers treat text as bytes of an 8-bit or double-byte page.
unsigned PartCodePage(Integer fontIndex) {
    const int charset = qrv::FontCharsetOfIndex(fontIndex);
    if (charset == SYMBOL_CHARSET) return 0;
    const unsigned cp = unsigned(CharsetToCodePage(charset));
    return IsValidCodePage(cp) && cp != CP_UTF8 ? cp : 1252;
}

// One character of a paragraph part: its code and, for run bytes, the code
// page of its font (0 for a symbol font) and the language in effect.
struct TPartChar {
    Byte Code = 0;
    unsigned CodePage = 0;
    Word Language = 0;
    Integer Font = 0;
    bool Run = false;
};

// The characters of paragraph par from 0 to end, with the format replayed
// from the paragraph's start.
std::vector<TPartChar> ReadChars(const TDoc& doc, Integer par, Integer end) {
    // Reading starts at 0 even when the part begins later, because the font at an offset depends
    // on every format tag before it. One entry is made per character position, so an index into
    // the result is also an offset in the paragraph.
    std::vector<TPartChar> out;
    out.reserve(static_cast<std::size_t>(end));
    TCharFormat format = DefaultCharFormat;
    const TContentStream stream(doc.Par(par)->Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item) && Integer(out.size()) < end; at += item.Length) {
        if (item.IsTag) {
            // An attribute tag changes the running format and takes no position. Tags below
            // tcOpenObject take one position, entered as a non-run character so that the offsets
            // stay aligned; the remaining tags take none.
            if (item.Code <= tcLastAttribute) format[item.Code] = Integer(item.Value);
            else if (item.Code < tcOpenObject) out.push_back(TPartChar{0, 0, 0, format[csFont], false});
            continue;
        }
        for (Integer k = 0; k < item.Length && Integer(out.size()) < end; ++k) {
            out.push_back(TPartChar{stream.Data()[item.Offset + k], PartCodePage(format[csFont]),
                                    Word(format[csLanguage] & 0xFFFF), format[csFont], true});
        }
    }
    // Positions made by tags were entered with code 0; the paragraph's code array supplies their
    // real codes, which the separator test in UpdateSentence looks up.
    const Byte* codes = doc.Par(par)->Codes.Data();
    for (std::size_t i = 0; i < out.size(); ++i) out[i].Code = codes[i];
    return out;
}

// Case questions and mappings of one 8-bit character in its code page.
WideChar Wide(const TPartChar& c) {
    // Returns 0 for a symbol font and for a byte that does not decode to exactly one UTF-16 unit,
    // such as a lone lead byte. The case tests then answer no and MapCase keeps the byte.
    if (c.CodePage == 0) return 0;
    const WideString w = qrv::ToWide(std::string_view(reinterpret_cast<const char*>(&c.Code), 1), c.CodePage);
    return w.size() == 1 ? w[0] : 0;
}
bool IsUpper(const TPartChar& c) { return c.Run && u_isupper(Wide(c)); }
bool IsLower(const TPartChar& c) { return c.Run && u_islower(Wide(c)); }
bool IsAlnum(const TPartChar& c) {
    if (!c.Run) return false;
    // ASCII codes are judged by value alone, so this half also works in a symbol font, where Wide
    // gives 0.
    if (c.Code < 0x80) return std::isalnum(c.Code) != 0;
    return u_isalnum(Wide(c)) != 0;
}
Byte MapCase(const TPartChar& c, bool upper) {
    const WideChar w = Wide(c);
    if (w == 0) return c.Code;
    const std::u16string_view one(&w, 1);
    const WideString mapped = upper ? qrv::LocaleUpperCase(c.Language, one) : qrv::LocaleLowerCase(c.Language, one);
    // A mapping that grows, as when ß becomes SS, is refused: one byte must stay one byte.
    if (mapped.size() != 1 || mapped[0] == w) return c.Code;
    bool lost = false;
    const WideChar back = mapped[0];
    char out = 0;
    // The mapped letter must exist in the font's own code page. In 1252 the byte 0xB5 (µ) has the
    // capital U+039C, which 1252 lacks, so the byte stays. Best-fit matching is off because it
    // could put in a lookalike letter instead.
    if (WideCharToMultiByte(c.CodePage, WC_NO_BEST_FIT_CHARS, &back, 1, &out, 1, nullptr, &lost) != 1 || lost)
        return c.Code;
    return static_cast<Byte>(out) < 0x20 ? c.Code : static_cast<Byte>(out);
}

// Whether the characters first..last-1 hold letters and none in lower case.
bool AllUpper(const std::vector<TPartChar>& chars, Integer first, Integer last) {
    // Digits and punctuation count neither way: "A-1" is all upper, while "123" is not, since it
    // holds no letter.
    bool letter = false;
    for (Integer i = first; i < last; ++i) {
        if (IsLower(chars[std::size_t(i)])) return false;
        letter = letter || IsUpper(chars[std::size_t(i)]);
    }
    return letter;
}

// Converts paragraphs' parts for one mode; the layouts and character set
// are chosen before the first part.
class TTextConverter {
public:
    TTextConverter(TDoc& doc, Byte mode) : doc_(doc), mode_(mode) {}

    // Set by ConvertText and only borrowed, so the layout list they point into must stay unchanged
    // until the last part is converted. With either one null, keyboard mode keeps each character.
    const TLayout* Source = nullptr;
    const TLayout* Target = nullptr;
    // Negative means no target set, and MapFonts then does nothing.
    Integer TargetCharset = -1;

    // Converts the characters start..end-1 of the paragraph (no paragraph
    // mark among them).
    void ConvertPart(Integer par, Integer start, Integer end) {
        if (end <= start) return;
        par_ = par;
        start_ = start;
        end_ = end;
        // Empty ranges force a fresh lookup. The cached offsets belong to one paragraph and would
        // otherwise match characters of the next.
        sentenceStart_ = sentenceEnd_ = 0;
        wordStart_ = wordEnd_ = 0;
        chars_ = ReadChars(doc_, par, end);
        // New bytes are gathered here while the document and chars_ stay as they were, so sentence
        // and word lookups for later characters still see the original text.
        std::vector<Byte> result(chars_.size());
        for (std::size_t i = 0; i < chars_.size(); ++i) result[i] = chars_[i].Code;
        if (mode_ != cvmFontCharset) {
            for (Integer i = start; i < end; ++i) {
                const TPartChar& c = chars_[std::size_t(i)];
                if (!c.Run) continue;
                // The trail byte is skipped along with the lead byte, since it can have the value
                // of an ASCII letter, such as 0x41, and changing it would make another character.
                if (c.CodePage != 0 && IsDBCSLeadByteEx(c.CodePage, c.Code)) {
                    ++i;  // a double-byte character has no case of its own here
                    continue;
                }
                result[std::size_t(i)] = ConvertChar(i);
            }
        }
        // The exchange comes first and keeps the length, so the offsets and fonts held in chars_
        // still fit when MapFonts runs. In cvmFontCharset mode the buffer equals the text and
        // nothing is exchanged.
        ReplaceChangedRuns(result);
        if (mode_ == cvmKeyboardLayout || mode_ == cvmFontCharset) MapFonts();
    }

private:
    Byte ConvertChar(Integer i) {
        const TPartChar& c = chars_[std::size_t(i)];
        switch (mode_) {
            case cvmKeyboardLayout: {
                const Byte b = Source && Target ? Byte(TLayoutManager::TranslateChar(char(c.Code), *Source, *Target))
                                                : c.Code;
                // A translation to a control code would put a structural code into the text, so
                // the original character is kept.
                return b < 0x20 ? c.Code : b;
            }
            case cvmUpperCase: return MapCase(c, true);
            case cvmLowerCase: return MapCase(c, false);
            // Lower-case letters go up and everything else is mapped down, which leaves characters
            // without case unchanged.
            case cvmInvertCase: return MapCase(c, IsLower(c));
            case cvmSentenceCase: return SentenceCase(i);
            case cvmHeadingCase: return HeadingCase(i);
            default: return c.Code;
        }
    }

    // The sentence holding character i, clipped to the part: its range,
    // the first letter after its leading separators and whether it is all
    // in capitals.
    void UpdateSentence(Integer i) {
        if (i >= sentenceStart_ && i < sentenceEnd_) return;
        TDocPosition pos;
        MakeDocPosition(par_, i, pos);
        const TDocRange s = doc_.GetSentenceAt(pos);
        sentenceStart_ = s.Start.Par == par_ ? std::max(start_, s.Start.Offset) : start_;
        sentenceEnd_ = s.End.Par == par_ ? std::min(end_, s.End.Offset) : end_;
        // When the document's sentence does not cover i after clipping, the character becomes a
        // sentence of its own, so the cache always holds the character asked for.
        if (i < sentenceStart_ || i >= sentenceEnd_) {
            sentenceStart_ = i;
            sentenceEnd_ = i + 1;
        }
        firstLetter_ = sentenceStart_;
        while (firstLetter_ < sentenceEnd_ && SeparatorChars[chars_[std::size_t(firstLetter_)].Code]) ++firstLetter_;
        sentenceUpper_ = AllUpper(chars_, sentenceStart_, sentenceEnd_);
        // Cleared only when a new sentence is entered, so SentenceCase capitalises once in each.
        // As the sentence is clipped to the part, selecting just "two" in "one two three" gives
        // "Two".
        sentenceCapitalised_ = false;
    }

    // The word holding character i (empty when i is not in a word), its
    // first alphanumeric character and whether it is all in capitals.
    void UpdateWord(Integer i) {
        if (i >= wordStart_ && i < wordEnd_) return;
        TDocPosition pos;
        MakeDocPosition(par_, i, pos);
        const TTextPart w = doc_.GetWordAt(pos);
        wordStart_ = std::max(w.Start, start_);
        wordEnd_ = std::min(w.Start + w.Length, end_);
        // Outside a word the cache covers this one character. The -1 tells both case modes that
        // there is no word here.
        if (w.Length == 0 || i < wordStart_ || i >= wordEnd_) {
            wordStart_ = i;
            wordEnd_ = i + 1;
            wordFirstAlnum_ = -1;
            wordUpper_ = false;
            return;
        }
        wordFirstAlnum_ = -1;
        for (Integer k = w.Start; k < w.Start + w.Length && wordFirstAlnum_ < 0; ++k)
            if (IsAlnum(chars_[std::size_t(k)])) wordFirstAlnum_ = k;
        wordUpper_ = AllUpper(chars_, w.Start, w.Start + w.Length);
        wordFirstChar_ = w.Start;
    }

    Byte SentenceCase(Integer i) {
        UpdateSentence(i);
        UpdateWord(i);
        const TPartChar& c = chars_[std::size_t(i)];
        if (!sentenceCapitalised_ && i >= firstLetter_ && IsAlnum(c)) {
            sentenceCapitalised_ = true;
            return MapCase(c, true);
        }
        // After the sentence's capital, a word's first character and words all in capitals keep
        // their case, and the rest goes down: "the NATO Summit" becomes "The NATO Summit". In a
        // sentence all in capitals this tells nothing, so "HELLO WORLD" becomes "Hello world".
        const bool firstOfWord = wordFirstAlnum_ >= 0 && i == wordFirstChar_;
        if (sentenceUpper_ || (!firstOfWord && !wordUpper_)) return MapCase(c, false);
        return c.Code;
    }

    Byte HeadingCase(Integer i) {
        UpdateSentence(i);
        UpdateWord(i);
        const TPartChar& c = chars_[std::size_t(i)];
        // Capitals are kept as an abbreviation only when the sentence also has lower case: "the
        // NATO summit" gives "The NATO Summit", but "THE NATO SUMMIT" gives "The Nato Summit".
        if (wordFirstAlnum_ < 0 || (wordUpper_ && !sentenceUpper_)) return c.Code;
        return MapCase(c, i == wordFirstAlnum_);
    }

    // One exchange per stretch of run bytes that changed.
    void ReplaceChangedRuns(const std::vector<Byte>& result) {
        Integer i = start_;
        while (i < end_) {
            if (result[std::size_t(i)] == chars_[std::size_t(i)].Code) {
                ++i;
                continue;
            }
            // The stretch runs to the last changed byte before a non-run character and takes
            // unchanged bytes between along: "abc-def" in upper case is one exchange of seven
            // bytes. Starting at a changed byte, it is never empty.
            Integer last = i;
            for (Integer k = i; k < end_ && chars_[std::size_t(k)].Run; ++k)
                if (result[std::size_t(k)] != chars_[std::size_t(k)].Code) last = k;
            AnsiString text(reinterpret_cast<const char*>(result.data() + i), std::size_t(last - i + 1));
            auto sub = std::make_unique<TFastReplaceTextOperation>(&doc_, par_, i, text);
            // Redo makes the change now; the operation is then handed to the document so that undo
            // can reverse it with the rest.
            sub->Redo();
            doc_.AddSubOperation(std::move(sub));
            i = last + 1;
        }
    }

    // The fonts whose character set differs from the target's become the
    // same fonts in the target set, one change per stretch of one new font.
    void MapFonts() {
        if (!FontManager || TargetCharset < 0) return;
        auto mapped = [&](Integer font) {
            const TRegFont& entry = FontManager->Entry(font);
            if (entry.Charset == TargetCharset) return font;
            // A negative result means there is no counterpart, and the stretch keeps its font.
            return FontManager->GetFontIndexForCharset(entry.FontId, TargetCharset);
        };
        Integer i = start_;
        while (i < end_) {
            const Integer from = chars_[std::size_t(i)].Font;
            const Integer to = mapped(from);
            Integer last = i + 1;
            while (last < end_ && chars_[std::size_t(last)].Font == from) ++last;
            if (to >= 0 && to != from) {
                TCharFormat format = UndefinedCharFormat;
                format[csFont] = to;
                TDocRange r;
                MakeDocRange(par_, i, par_, last, r);
                auto sub = std::make_unique<TFormatFontOperation>(&doc_, r, format);
                // The new font is in another character set on purpose, so the operation must not
                // hold on to the old one.
                sub->KeepCharsets = false;
                sub->Redo();
                doc_.AddSubOperation(std::move(sub));
            }
            i = last;
        }
    }

    TDoc& doc_;
    Byte mode_;
    Integer par_ = 0;
    Integer start_ = 0;
    Integer end_ = 0;
    std::vector<TPartChar> chars_;
    // Ranges are half-open, in paragraph offsets.
    Integer sentenceStart_ = 0;
    Integer sentenceEnd_ = 0;
    Integer firstLetter_ = 0;
    bool sentenceUpper_ = false;
    bool sentenceCapitalised_ = false;
    Integer wordStart_ = 0;
    Integer wordEnd_ = 0;
    // The word's first character may be punctuation, so it can differ from wordFirstAlnum_, which
    // is -1 when there is none.
    Integer wordFirstChar_ = 0;
    Integer wordFirstAlnum_ = -1;
    bool wordUpper_ = false;
};

// The range without the paragraph marks at its end.
void ExcludeTrailingMarks(const TDoc& doc, TDocRange& r) {
    // A paragraph's length counts its mark. With "Hello" as paragraph 3 (length 6), a range from
    // (3,0) to (4,0) steps back to (3,5), just before the mark. Empty paragraphs at the end are
    // passed over the same way.
    while (CompareDocPositions(r.Start, r.End) < 0) {
        if (r.End.Offset >= doc.GetParLength(r.End.Par)) {
            r.End.Offset = doc.GetParLength(r.End.Par) - 1;
        } else if (r.End.Offset == 0 && r.End.Par > r.Start.Par) {
            --r.End.Par;
            r.End.Offset = doc.GetParLength(r.End.Par) - 1;
        } else {
            break;
        }
    }
    // Stepping back can pass the start; the range then becomes empty and ConvertText skips it.
    if (CompareDocPositions(r.Start, r.End) > 0) r.End = r.Start;
}

}  // namespace

void TDoc::ConvertText(const TCompoundFragment* fragment, const TDocRange* range, const TConvertTextParams& params,
                       Word flags, Byte mode) {
    if (mode >= ConvertTextModeCount) return;
    TPooledFragment targets;
    if (range) targets->SetSingleRange(range->Start.Par, range->Start.Offset, range->End.Par, range->End.Offset);
    else targets->Assign(fragment ? *fragment : *Selection);
    targets->Normalize();
    TPooledFragment before;
    before->Assign(*Selection);
    const TDocPosition caret = Caret;

    TTextConverter converter(*this, mode);
    // Lives outside the loop because the converter keeps pointers to layouts across all ranges.
    TLayoutManager localLayouts;
    TLayoutManager& layouts = LayoutManager ? *LayoutManager : localLayouts;
    Integer sourceIndex = 0;
    Integer targetIndex = 0;
    bool converted = false;
    // Ranges can go first to last, since no conversion moves the text after it.
    for (Integer k = 0; k < targets->GetCount(); ++k) {
        TDocRange r = *targets->GetItem(k);
        if (r.Start.Par < 0 || r.End.Par >= ParCount()) continue;
        if (CompareDocPositions(r.Start, r.End) == 0 && (Options.Edit.Flags & efFormatWithoutSelection) != 0) {
            TDocPosition at = r.Start;
            if (mode == cvmSentenceCase) {
                // Stepping back one character lets a caret just behind a sentence pick that
                // sentence.
                if (at.Offset > 0) --at.Offset;
                r = GetSentenceAt(at);
            } else if (const TTextPart word = GetWordAt(at); word.Length > 0) {
                MakeDocRange(word.Par, word.Start, word.Par, word.Start + word.Length, r);
            }
            // The caret stood for a sentence or word, so there is no selection to bring back.
            flags = static_cast<Word>(flags & ~ctReselect);
        }
        // Done at the first range only, so the user is asked once and all ranges use the same
        // pair.
        if (k == 0 && mode == cvmKeyboardLayout) {
            layouts.Refresh();
            if (layouts.Count() < 2) {
                ShowInfoMessage(Format("The \"%s\" operation requires at least two keyboard layouts to be installed.",
                                       AnsiString(OperationNames[28 + mode])));
                SetFlag(sfRecreateCaretAfterOperation, true);
                return;
            }
            if (params.LayoutKind == lckExplicit) {
                sourceIndex = std::clamp(params.SourceLayout, 0, layouts.Count() - 1);
                targetIndex = std::clamp(params.TargetLayout, 0, layouts.Count() - 1);
            } else {
                sourceIndex = layouts.ActiveIndex();
                if (params.LayoutKind == lckAskUser && CommonCharFormat[csLanguage] != UndefinedAttr)
                    sourceIndex = layouts.IndexOfLanguage(LANGID(CommonCharFormat[csLanguage] & 0xFFFF));
                // The default target is the layout before the source, wrapping round: of three
                // layouts, source 2 gives 1 and source 0 gives 2.
                targetIndex = sourceIndex > 0 ? sourceIndex - 1 : layouts.Count() - 1;
                if (params.LayoutKind == lckAskUser && ChooseKeyboardLayoutsHook) {
                    // A cancelled choice leaves before any text has changed.
                    if (!ChooseKeyboardLayoutsHook(*this, sourceIndex, targetIndex)) return;
                    sourceIndex = std::clamp(sourceIndex, 0, layouts.Count() - 1);
                    targetIndex = std::clamp(targetIndex, 0, layouts.Count() - 1);
                }
            }
            converter.Source = &layouts.Layout(sourceIndex);
            converter.Target = &layouts.Layout(targetIndex);
            converter.TargetCharset = converter.Target->Charset;
        }
        if (k == 0 && mode == cvmFontCharset) {
            // A negative value is a code page with its sign turned, so -1251 means code page 1251;
            // otherwise the low 16 bits are a language whose character set is used.
            converter.TargetCharset = params.CharsetSource < 0
                                          ? CodePageToCharset(-params.CharsetSource)
                                          : GetLangCharset(LANGID(params.CharsetSource & 0xFFFF), false);
        }
        ExcludeTrailingMarks(*this, r);
        if (CompareDocPositions(r.Start, r.End) >= 0) continue;
        for (Integer p = r.Start.Par; p <= r.End.Par; ++p) {
            const Integer start = p == r.Start.Par ? r.Start.Offset : 0;
            // The last position of each paragraph is its mark, cell end or row end, and stays out
            // of the part.
            const Integer end = p == r.End.Par ? r.End.Offset : GetParLength(p) - 1;
            converter.ConvertPart(p, start, std::min(end, GetParLength(p) - 1));
        }
        if (mode == cvmKeyboardLayout) {
            TCharFormat language = UndefinedCharFormat;
            // The low word of a layout handle is its language, which the converted text takes on.
            language[csLanguage] = Integer(converter.Target->Handle & 0xFFFF);
            auto sub = std::make_unique<TFormatFontOperation>(this, r, language);
            sub->Redo();
            AddSubOperation(std::move(sub));
        }
        converted = true;
    }
    if (converted && mode == cvmKeyboardLayout && converter.Target) {
        // Typing goes on in the layout the text was converted to. The refresh comes last because
        // converter.Target may point into that list.
        ActivateKeyboardLayout(converter.Target->Handle);
        if (LayoutManager) LayoutManager->Refresh();
    }

    Caret = caret;
    TPostActions& post = GetPostActions();
    post.CaretTarget = caret;
    if (flags & ctReselect) post.Selection->Assign(*before);
    else post.Selection->Clear();
}
