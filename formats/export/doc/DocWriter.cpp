// The Word DOC writer: the text of the four stories with their character
// runs and paragraphs, the marked objects met on the way (fields,
// bookmarks, notes), then the tables of the document and the file
// information block.

#include "formats/export/doc/DocWriter.h"

#include <algorithm>
#include <cstring>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "formats/export/doc/CompoundFileWriter.h"
#include "formats/export/doc/DocWriterBytes.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/doc/WinWord.h"
#include "formats/export/WritingContext.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CharClasses.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

using qrv::docbytes::Put16;
using qrv::docbytes::Put32;
using qrv::docbytes::Append;
using qrv::docbytes::SprmByte;

// The code page of a font's 8-bit text: that of its character set, 1252
// for the symbol set.
Integer FontCodePage(Integer fontIndex) {
    // An unset or negative font index does not reach the character set lookup and counts as 1252.
    if (fontIndex == UndefinedAttr || fontIndex < 0) return 1252;
    const Integer charset = qrv::FontCharsetOfIndex(fontIndex);
    return charset == SYMBOL_CHARSET ? 1252 : CharsetToCodePage(charset);
}

bool HasWide(const WideString& text) {
    // The limit is ASCII and not 1252, because ObjectStart puts "?" for an instruction's
    // characters from 128 up when the text is 8-bit.
    return std::any_of(text.begin(), text.end(), [](WideChar c) { return c > 127; });
}

}  // namespace

TDocWriter::TDocWriter(TWritingContext& context) : c_(context), doc_(context.Doc) {}

// --- Text ------------------------------------------------------------------------------

bool TDocWriter::NeedsUnicode() {
    // One width holds for the whole text, so this looks through the entire document, not just the
    // saved range, and Run asks before the first character is written.
    for (Integer p = 0; p < doc_.ParCount(); ++p) {
        TPar* par = doc_.Par(p);
        par->NormalizeContent();
        const TContentStream stream(par->Content);
        TContentItem item;
        // Every paragraph's content starts from the default format, so the font seen in the
        // paragraph before does not carry over.
        Integer codePage = FontCodePage(DefaultCharFormat[csFont]);
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) {
                for (Integer k = 0; k < item.Length; ++k) {
                    const Byte b = stream.Data()[at + k];
                    // PutRun copies 8-bit bytes unchanged, which holds for 1252 text. High bytes
                    // of another code page, and 0x80 in any, need the conversion to Unicode.
                    if (b == 0x80 || (b > 0x80 && codePage != 1252)) return true;
                }
            } else if (item.Code == csFont) {
                codePage = FontCodePage(Integer(item.Value));
            } else if (item.Code == tcWideChar ||
                       (item.Code == tcSpecialChar && item.Value >= ccEnSpace && item.Value <= ccQuarterEmSpace)) {
                return true;
            }
        }
    }
    for (Integer i = 0; i < doc_.Fields.Count(); ++i) {
        const TField* field = doc_.Fields.Get(i);
        if ((field->Kind == fkField || field->Kind == fkBookmark) && HasWide(field->Instruction)) return true;
    }
    return false;
}

void TDocWriter::PutChar(WideChar c) {
    // Writes one position of text, in two bytes or one. In 8-bit text the code is cut to its low
    // byte, so callers choose a code that fits.
    if (unicode_) Put16(word_, c);
    else word_.push_back(Byte(c));
}

void TDocWriter::PutRun(const Byte* bytes, Integer length) {
    // Control bytes that are no tag start are left out.
    std::string text;
    text.reserve(std::size_t(length));
    for (Integer i = 0; i < length; ++i)
        if (bytes[i] >= 32) text += char(bytes[i]);
    if (!unicode_) {
        word_.insert(word_.end(), text.begin(), text.end());
        return;
    }
    // The bytes mean what the current font's code page says, so codePage_ has to be updated before
    // the text that follows a font change.
    for (const WideChar c : qrv::ToWide(text, unsigned(codePage_))) Put16(word_, c);
}

void TDocWriter::CloseRun() {
    // Files the text since runStart_ under runFormat_ and does nothing when there is none. It has
    // to be called before runFormat_ or baseChar_ changes, or text already written would get the
    // new format.
    if (runStart_ >= Fc()) return;
    TCharFormat f = runFormat_;
    // A run lists just what differs from the style's formats; the reader gets the rest from the
    // style.
    ClearCharAttrsEqualTo(f, baseChar_);
    std::vector<Byte> list;
    BuildChpx(f, list);
    chpx_.Add(runStart_, Fc(), list);
    runStart_ = Fc();
}

void TDocWriter::SpecialRun(WideChar c, const std::vector<Byte>& extra) {
    // Writes one character in a run of its own, so that the extra properties touch neither the
    // text before it nor the text after it.
    CloseRun();
    PutChar(c);
    TCharFormat f = runFormat_;
    ClearCharAttrsEqualTo(f, baseChar_);
    std::vector<Byte> list;
    BuildChpx(f, list);
    list.insert(list.end(), extra.begin(), extra.end());
    chpx_.Add(runStart_, Fc(), list);
    runStart_ = Fc();
}

void TDocWriter::SetGroupStyle(Integer styleIndex) {
    // The open run was written against the old style, so it is closed before baseChar_ is
    // replaced.
    CloseRun();
    groupStyle_ = styleIndex;
    const TStyle* style = doc_.Styles && styleIndex >= 0 && styleIndex < doc_.Styles->Count() ? doc_.Styles->Get(styleIndex) : nullptr;
    if (style != nullptr) {
        style->GetEffectiveFormats(&baseChar_, &basePar_, 0);
    } else {
        // An index outside the style list falls back to the defaults, and differences are then
        // taken against those.
        baseChar_ = DefaultCharFormat;
        basePar_ = DefaultParFormat;
    }
}

// --- Paragraphs ------------------------------------------------------------------------

void TDocWriter::WriteRange(Integer firstPar, Integer startOffset, Integer lastPar, Integer endOffset, Integer story) {
    // Writes paragraphs firstPar to lastPar. The offsets cut the first and last paragraph and
    // count characters; an endOffset of -1 means up to that paragraph's end.
    story_ = story;
    const Integer savedLast = c_.Options.Range.End.Par;
    for (Integer p = firstPar; p <= lastPar; ++p) {
        const Integer style = doc_.Par(p)->Format[psStyle];
        // The style's formats are fetched again just when the style changes from one paragraph to
        // the next.
        if (style != groupStyle_) SetGroupStyle(style);
        // Marks the true end of the saved range. Paragraphs that CompleteRange adds later have
        // other indexes, so the closing work is not done twice.
        const bool lastOfSaved = story == skMain && p == savedLast;
        WriteParagraph(p, p == firstPar ? startOffset : 0, p == lastPar ? endOffset : -1, lastOfSaved);
        c_.StepProgress();
    }
    CloseRun();
}

void TDocWriter::WriteParagraph(Integer index, Integer start, Integer end, bool lastOfRange) {
    // Works in two passes over one content stream: the first skips to the start offset and gathers
    // the format in effect there, the second writes up to the end offset. What follows the
    // paragraph mark is measured at the end and passed to CloseParagraph.
    TPar* par = doc_.Par(index);
    par->NormalizeContent();
    const Integer length = par->Codes.Size();
    if (end < 0 || end > length) end = length;
    const TContentStream stream(par->Content);
    TContentItem item;

    // The format in effect at the start, and the objects opened before it.
    TCharFormat format = DefaultCharFormat;
    Integer at = 0, charIndex = 0;
    while (stream.ItemAt(at, item)) {
        // Text bytes and the tags from tcSpecialChar to tcShape take up character positions; other
        // tags take none. The second pass has to count in the same way.
        const bool isChar = !item.IsTag || (item.Code >= tcSpecialChar && item.Code <= tcShape);
        if (isChar) {
            const Integer count = item.IsTag ? 1 : item.Length;
            if (charIndex + count > start) {
                if (!item.IsTag && start > charIndex) {
                    // Enters the middle of a text item: with start 5 and an item of 4 characters
                    // at position 3, reading goes on 2 bytes into it.
                    at += start - charIndex;
                    charIndex = start;
                }
                break;
            }
            charIndex += count;
        } else if (item.Code <= tcLastAttribute) {
            format[item.Code] = Integer(item.Value);
        } else if (item.Code == tcOpenObject && start == 0) {
            // Objects opened ahead of the first character are started here, because the second
            // pass begins at that character. With a later start they are passed over, and
            // ObjectEnd then ignores their end tags.
            if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) {
                // The object's first characters are written with runFormat_, so it must hold the
                // format at this place.
                if (format != runFormat_) {
                    CloseRun();
                    runFormat_ = format;
                }
                ObjectStart(field, format);
            }
        }
        at += item.Length;
    }
    // When the format stays the same, the run simply goes on across the paragraph border.
    if (format != runFormat_) {
        CloseRun();
        runFormat_ = format;
    }
    codePage_ = FontCodePage(format[csFont]);

    // A collapsed heading of the main text keeps that state in a bookmark.
    if (start == 0 && story_ == skMain && par->Format[psCollapsed] > 0 && par->Format[psOutlineLevel] >= 0 &&
        par->Format[psOutlineLevel] < 9 && par->Format[psTableLevel] == 0) {
        WideString name;
        // Counts on until the document has no bookmark of that name. The counter is not reset, so
        // two headings cannot get the same name.
        do name = qrv::ToWide(Format("_collapsedh_%d", ++collapsedCounter_), CP_UTF8);
        while (doc_.BookmarkExists(qrv::FromWide(name, CP_UTF8)));
        bookmarks_.push_back(name);
        // The four bookmark lists grow together. The null field shows that no object in the text
        // belongs to this bookmark.
        bookmarkFields_.push_back(nullptr);
        bookmarkStarts_.push_back(Cp());
        // The index is taken before the push, so it names the end added on the next line; start
        // and end are the same position.
        bookmarkEndIndex_.push_back(Integer(bookmarkEnds_.size()));
        bookmarkEnds_.push_back(Cp());
    }

    // The position right after the paragraph's mark; zero means that no mark was written yet.
    LongWord markFc = 0;
    Cardinal rowHandle = 0;
    // The editor's own bookmarks go before the last mark of the range.
    const Integer ownMarksAt = lastOfRange ? std::min(end, length - 1) : -1;
    bool ownMarksDone = !lastOfRange;
    while (stream.ItemAt(at, item)) {
        // Past the last character only the end tags right after it count.
        if (charIndex >= end && !(item.IsTag && item.Code == tcCloseObject)) break;
        if (!ownMarksDone && charIndex == ownMarksAt && (!item.IsTag || (item.Code >= tcSpecialChar && item.Code <= tcShape))) {
            OwnBookmarks();
            ownMarksDone = true;
        }
        if (!item.IsTag) {
            // Text is clipped to the end offset; tags are not clipped, as they take one position
            // at most.
            const Integer n = std::min(item.Length, end - charIndex);
            PutRun(stream.Data() + at, n);
            charIndex += n;
            at += n;
            continue;
        }
        const Cardinal value = item.Value;
        if (item.Code <= tcLastAttribute) {
            // A tag that repeats the value in effect does not split the run.
            if (Integer(value) != format[item.Code]) {
                // The text so far belongs to the old value, so the run is closed before the format
                // changes.
                CloseRun();
                format[item.Code] = Integer(value);
                runFormat_ = format;
                if (item.Code == csFont) codePage_ = FontCodePage(Integer(value));
            }
            at += item.Length;
            continue;
        }
        switch (item.Code) {
            case tcSpecialChar:
                switch (value) {
                    case ccParEnd:
                        PutChar(13);
                        // Taken right after the mark, so that field ends written later in this
                        // paragraph can be told from its text.
                        markFc = Fc();
                        break;
                    case ccColumnBreak: PutChar(14); break;
                    case ccLineBreak: PutChar(11); break;
                    case ccPageBreak: PutChar(12); break;
                    case ccTab: PutChar(9); break;
                    case ccNoBreakSpace: PutChar(160); break;
                    case ccNoBreakHyphen: PutChar(30); break;
                    // In 8-bit text the dashes take their 1252 codes.
                    case ccEmDash: PutChar(unicode_ ? 0x2014 : 151); break;
                    case ccEnDash: PutChar(unicode_ ? 0x2013 : 150); break;
                    case ccOptionalHyphen: PutChar(31); break;
                    case ccAutoNoteMark:
                        // Character 2 with the special property is Word's sign for an automatic
                        // note number.
                        SpecialRun(2, SprmByte(sprmCFSpec, 1));
                        // A number met inside a reference of the main text also marks the newest
                        // reference as automatic.
                        if (story_ == skMain && noteRefMode_ && !notes_[noteRefKind_].AutoNumbered.empty())
                            notes_[noteRefKind_].AutoNumbered.back() = 1;
                        break;
                    case ccEnSpace: PutChar(unicode_ ? 0x2002 : 32); break;
                    case ccEmSpace: PutChar(unicode_ ? 0x2003 : 32); break;
                    case ccQuarterEmSpace: PutChar(unicode_ ? 0x2005 : 32); break;
                    default: break;
                }
                break;
            case tcWideChar: PutChar(WideChar(value)); break;
            case tcSectionBreak:
                // At the end of the saved range the break becomes a plain paragraph mark, because
                // Run adds the last section itself.
                if (lastOfRange) {
                    PutChar(13);
                } else {
                    PutChar(12);
                    // Recorded after the break character, so the position is the section's end and
                    // the break belongs to it.
                    if (story_ == skMain) sections_.push_back({Cp(), doc_.Objects.FindAs<TSection>(value)});
                }
                markFc = Fc();
                break;
            case tcRowEnd:
                // The row end is the same character as a cell end. The handle lets CloseParagraph
                // add the row's properties.
                rowHandle = value;
                PutChar(7);
                markFc = Fc();
                break;
            case tcCellEnd:
                PutChar(7);
                markFc = Fc();
                break;
            case tcShape:
                if (auto* shape = doc_.Objects.FindAs<TShape>(value)) InlineShape(*shape);
                break;
            case tcOpenObject:
                if (auto* field = doc_.Objects.FindAs<TField>(value)) ObjectStart(field, format);
                break;
            case tcCloseObject:
                if (auto* field = doc_.Objects.FindAs<TField>(value)) ObjectEnd(field, format);
                break;
            default: break;
        }
        if (item.Code >= tcSpecialChar && item.Code <= tcShape) ++charIndex;
        at += item.Length;
    }
    // Objects still open at the end of the range are ended here, the last opened first, so that
    // fields stay nested. ObjectEnd removes the object it is given, which ends the loop.
    if (lastOfRange)
        while (!openObjects_.empty()) ObjectEnd(openObjects_.back(), format);
    if (!ownMarksDone) OwnBookmarks();
    if (markFc == 0) {
        // The paragraph was cut before its mark.
        PutChar(13);
        markFc = Fc();
    }
    // Passes on the number of characters after the mark: one field end in Unicode text is 2 bytes
    // at a width of 2, so 1.
    CloseParagraph(par, Integer((Fc() - markFc) / LongWord(Width())), lastOfRange, rowHandle);
}

void TDocWriter::CloseParagraph(TPar* par, Integer allowance, bool lastOfRange, Cardinal rowHandle) {
    // A list that the save has given no number counts as no list.
    const TAutoList* list = c_.Used.ListNumber(doc_, par->Format[psList]) > 0 ? doc_.Objects.FindAs<TAutoList>(Cardinal(par->Format[psList])) : nullptr;
    const TParFormat own = list != nullptr ? WithHangingListTab(par->Format) : par->Format;
    TParFormat f = own;
    // As with runs, just the differences from the style are written.
    ClearParAttrsEqualTo(f, basePar_);
    if (list != nullptr) {
        // What the list level sets for its paragraphs is set again, so that
        // the paragraph's own values win over the level's.
        const TListLevel& level = list->UsedLevel(par->Format[psListLevel] == UndefinedAttr ? 0 : par->Format[psListLevel]);
        for (int slot = 0; slot < ParFormatSlotCount; ++slot)
            if (level.ParFormat[slot] != UndefinedAttr) f[slot] = own[slot];
    }
    // The paragraph's style is the one its differences were taken against.
    f[psStyle] = groupStyle_;
    std::vector<Byte> papx;
    BuildPapx(f, false, groupStyle_, papx);
    // Row properties go to the paragraph holding the row end, since rowHandle is zero for the
    // others.
    if (hasTables_ && rowHandle != 0 && par->Format[psTableLevel] > 0)
        if (const auto* row = doc_.Objects.FindAs<TTableRow>(rowHandle)) RowSprms(*row, par->Index, papx);
    // The paragraph ends right after its mark. Field ends beyond it fall into the next paragraph,
    // which starts at this position.
    const LongWord end = Fc() - LongWord(allowance * Width());
    FilePapx(parStart_, end, papx, true);
    if (allowance > 0 && lastOfRange) {
        // Field ends after the last mark: one more mark closes them.
        PutChar(13);
        FilePapx(parStart_, Fc(), papx, true);
    }
}

void TDocWriter::FilePapx(LongWord start, LongWord end, std::vector<Byte> list, bool mayMove) {
    // An empty stretch is not filed and leaves parStart_ as it is.
    if (end <= start) return;
    // A list of this length still fits an empty page, where a first entry with its record may take
    // 510 bytes. Longer lists are moved before TDocFkpWriter::Add could refuse them.
    if (mayMove && list.size() > 480) {
        // Too large for a page: the list goes to the Data stream (once per
        // distinct content) and the page refers to it.
        const std::vector<Byte> sprms(list.begin() + 2, list.end());
        // The first two bytes, the style index, stay on the page and are left out of the stored
        // copy.
        LongWord offset = 0;
        const auto found = std::find_if(hugePapx_.begin(), hugePapx_.end(), [&](const auto& e) { return e.first == sprms; });
        if (found != hugePapx_.end()) {
            offset = found->second;
        } else {
            offset = LongWord(data_.size());
            // The stored form is a 16-bit length followed by the properties, and the offset points
            // at the length.
            Put16(data_, Word(sprms.size()));
            data_.insert(data_.end(), sprms.begin(), sprms.end());
            hugePapx_.push_back({sprms, offset});
        }
        // Leaves 8 bytes on the page: the style index, the property's code and the 4-byte offset.
        list.resize(2);
        Put16(list, sprmPHugePapx);
        Put32(list, offset);
    }
    papx_.Add(start, end, list);
    // The next paragraph begins where this one ended, since the pages hold one unbroken row of
    // positions.
    parStart_ = end;
}

void TDocWriter::MarkWithFormats(const TCharFormat& charFormat, const TParFormat& parFormat, Integer styleIndex) {
    // Writes a paragraph mark whose formats are given by the caller and not taken from the running
    // state. groupStyle_, baseChar_ and runFormat_ stay as they were, so writing can go on after
    // it.
    CloseRun();
    PutChar(13);
    std::vector<Byte> list;
    // The character format is listed as given, without taking off what the style sets.
    BuildChpx(charFormat, list);
    // The run covers the mark alone, so it starts one character's width back.
    chpx_.Add(Fc() - LongWord(Width()), Fc(), list);
    runStart_ = Fc();
    TCharFormat styleChar{};
    TParFormat stylePar{};
    // The paragraph's differences are taken against its own style, which may not be the current
    // one.
    const TStyle* style = doc_.Styles && styleIndex >= 0 && styleIndex < doc_.Styles->Count() ? doc_.Styles->Get(styleIndex) : nullptr;
    if (style != nullptr) style->GetEffectiveFormats(&styleChar, &stylePar, 0);
    else stylePar = DefaultParFormat;
    TParFormat f = c_.Used.ListNumber(doc_, parFormat[psList]) > 0 ? WithHangingListTab(parFormat) : parFormat;
    ClearParAttrsEqualTo(f, stylePar);
    f[psStyle] = styleIndex;
    list.clear();
    BuildPapx(f, false, styleIndex, list);
    FilePapx(parStart_, Fc(), list, false);
}

void TDocWriter::ExtraParMark(const TPar* par) {
    TCharFormat full;
    {
        // The flag is wanted for this one lookup, so the scope ends with the block.
        const TStateFlagScope raw(doc_, sfRawCharFormat);
        // The last character of a paragraph is its mark, whose format the extra mark takes over.
        doc_.GetCharFormat(par, doc_.GetParLength(par->Index) - 1, full);
    }
    MarkWithFormats(full, par->Format, par->Format[psStyle]);
}

// The caret travels as an empty bookmark "_CursorPos_<paragraph>_<offset>"
// when the document is saved as a safe copy, or when the option to keep
// the caret is on and the save is not a copy; the writing target as
// "_WritingTarget_<kind>_<target>_<relative-to>" after it.
void TDocWriter::OwnBookmarks() {
    if (!pictureBullets_.empty()) {
        // The pictures of the picture bullets, hidden, inside a bookmark
        // of their own; the list levels refer to them by position.
        bookmarks_.push_back(qrv::ToWide(PictureBulletsName, CP_UTF8));
        bookmarkFields_.push_back(nullptr);
        bookmarkStarts_.push_back(Cp());
        // The end's index is fixed before the pictures and the end is added after them, so nothing
        // written in between may add a bookmark end.
        bookmarkEndIndex_.push_back(Integer(bookmarkEnds_.size()));
        for (TShape* picture : pictureBullets_) InlineShape(*picture, true);
        bookmarkEnds_.push_back(Cp());
    }
    const auto emptyBookmark = [this](const AnsiString& name) {
        // A bookmark of this name in the document goes first, and no second one is added.
        if (doc_.BookmarkExists(name)) return;
        bookmarks_.push_back(qrv::ToWide(name, CP_UTF8));
        bookmarkFields_.push_back(nullptr);
        bookmarkStarts_.push_back(Cp());
        bookmarkEndIndex_.push_back(Integer(bookmarkEnds_.size()));
        bookmarkEnds_.push_back(Cp());
    };
    const bool keepCaret = (Options.LoadSave.Flags & kLoadSaveKeepCaret) != 0 && (c_.Options.Options & soCopy) == 0;
    // While a header or footer is being edited, the place to keep is the one the caret had before
    // that.
    const TDocPosition& caret = doc_.EditedHeaderFooter != nullptr ? doc_.CaretBeforeHeaderFooter : doc_.Caret;
    // A caret at the very start of the document is not stored.
    if ((doc_.Flag(sfWritingSafeCopy) || keepCaret) && (caret.Par != 0 || caret.Offset != 0))
        emptyBookmark(Format("_CursorPos_%d_%d", caret.Par, caret.Offset));
    if (c_.StoresWritingTarget()) {
        const TWritingTarget& target = doc_.WritingTarget;
        emptyBookmark(Format("_WritingTarget_%d_%d_%d", target.Kind, target.Target, target.RelativeTo));
    }
}

// --- Marked objects --------------------------------------------------------------------

void TDocWriter::ObjectStart(TField* field, const TCharFormat& format) {
    // An object that is already open is not started again, so its characters and table entries are
    // written once.
    if (std::find(openObjects_.begin(), openObjects_.end(), field) != openObjects_.end()) return;
    openObjects_.push_back(field);
    switch (field->Kind) {
        case fkField: {
            // An index entry is written as hidden text and gets neither entries in the field table
            // nor a separator.
            const bool xe = field->FieldType == ftXE;
            CloseRun();
            runFormat_ = format;
            TFieldPlc& plc = fieldPlcs_[story_];
            if (!xe) {
                // The field table counts positions from the start of the story, so the story's
                // base is taken off.
                plc.Cps.push_back(Cp() - storyCpBase_);
                // The low byte is the mark character and the high byte the field type: type 88
                // gives 0x5813.
                plc.Flds.push_back(Word(field->FieldType * 256 + 0x13));
            }
            std::vector<Byte> extra;
            if (xe) Append(extra, SprmByte(sprmCFFldVanish, 1));
            Append(extra, SprmByte(sprmCFSpec, 1));
            SpecialRun(0x13, extra);
            WideString instruction = u" " + field->Instruction + u" ";
            for (const WideChar ch : instruction) PutChar(unicode_ || ch < 128 ? ch : WideChar('?'));
            if (!xe) {
                // Ends the instruction's run, so that the separator's position and special run
                // stand apart from it.
                CloseRun();
                plc.Cps.push_back(Cp() - storyCpBase_);
                plc.Flds.push_back(0xFF94);
                SpecialRun(0x14, SprmByte(sprmCFSpec, 1));
            } else {
                // The index entry's instruction is hidden text.
                TCharFormat f = runFormat_;
                ClearCharAttrsEqualTo(f, baseChar_);
                std::vector<Byte> list;
                BuildChpx(f, list);
                Append(list, SprmByte(sprmCFFldVanish, 1));
                // Filed by hand and not through CloseRun, which could not add the hiding property
                // to the list.
                chpx_.Add(runStart_, Fc(), list);
                runStart_ = Fc();
            }
            break;
        }
        case fkBookmark:
            // A hidden bookmark stays on the list of open objects but gets no entry; ObjectEnd
            // finds none and leaves it at that.
            if (field->Flags & ffHiddenBookmark) break;
            bookmarks_.push_back(field->Instruction);
            bookmarkStarts_.push_back(Cp());
            // -1 stands until ObjectEnd knows the number of the bookmark's end.
            bookmarkEndIndex_.push_back(-1);
            bookmarkFields_.push_back(field);
            break;
        case fkNoteReference: {
            if (field->Note == nullptr || story_ != skMain) break;
            const Byte kind = field->Note->NoteKind == nkEndnote ? 1 : 0;
            TNoteList& list = notes_[kind];
            // The references, their numbering flags and their notes are parallel lists; WriteNotes
            // later writes the texts in this same order.
            list.RefCps.push_back(Cp());
            list.AutoNumbered.push_back((field->Flags & ffAutoNumbered) ? 1 : 0);
            list.Notes.push_back(field->Note);
            CloseRun();
            // Set until ObjectEnd, so that an automatic number met in between is credited to this
            // reference.
            noteRefMode_ = true;
            noteRefKind_ = kind;
            break;
        }
        case fkNoteOwnMark:
            CloseRun();
            noteRefMode_ = true;
            // The note's own mark has no reference beside it, so the kind comes from the story
            // being written.
            noteRefKind_ = story_ == skEndnotes ? 1 : 0;
            break;
        case fkShapeAnchor: ShapeAnchor(*field); break;
        default: break;
    }
}

void TDocWriter::ObjectEnd(TField* field, const TCharFormat& format) {
    const auto it = std::find(openObjects_.begin(), openObjects_.end(), field);
    // An object that is not open is ignored, for example when its start lay before the saved range
    // or it was ended already.
    if (it == openObjects_.end()) return;
    openObjects_.erase(it);
    switch (field->Kind) {
        case fkField: {
            const bool xe = field->FieldType == ftXE;
            CloseRun();
            // The end mark is written in the format passed in, and the running format is put back
            // afterwards.
            const TCharFormat saved = runFormat_;
            runFormat_ = format;
            if (!xe) {
                fieldPlcs_[story_].Cps.push_back(Cp() - storyCpBase_);
                // The end mark's flags: a separator, and 0x10 for a locked
                // result.
                fieldPlcs_[story_].Flds.push_back(Word(0x8095 | ((field->Flags & ffLockedResult) ? 0x1000 : 0)));
            }
            std::vector<Byte> extra = SprmByte(sprmCFSpec, 1);
            if (xe) Append(extra, SprmByte(sprmCFFldVanish, 1));
            SpecialRun(0x15, extra);
            runFormat_ = saved;
            break;
        }
        case fkBookmark: {
            const auto found = std::find(bookmarkFields_.begin(), bookmarkFields_.end(), field);
            if (found == bookmarkFields_.end()) break;
            // Ends are stored in the order met, which can differ from the order of the starts. If
            // A opens, then B, and B closes first, B's end is 0 and A's is 1, so the indexes read
            // 1, 0.
            bookmarkEndIndex_[std::size_t(found - bookmarkFields_.begin())] = Integer(bookmarkEnds_.size());
            bookmarkEnds_.push_back(Cp());
            break;
        }
        case fkNoteReference:
        case fkNoteOwnMark:
            CloseRun();
            noteRefMode_ = false;
            break;
        default: break;
    }
}

// --- Stories ---------------------------------------------------------------------------

// The paragraphs of a note's text: from the one holding its start tag to
// the one holding its end tag.
void TDocWriter::WriteNotes(Integer story) {
    TNoteList& list = notes_[story == skEndnotes ? 1 : 0];
    // Without references there is no story, and its length keeps its value.
    if (list.Notes.empty()) return;
    const Integer modelStory = story == skEndnotes ? stEndnotes : stFootnotes;
    const Integer begin = doc_.GetStoryFirstPar(modelStory);
    const Integer end = begin + doc_.StoryCounts[modelStory];
    story_ = story;
    for (TField* note : list.Notes) {
        list.TextCps.push_back(Cp() - storyCpBase_);
        Integer first = -1, last = -1;
        // A note without a span still has its text position, so positions and references stay
        // paired.
        if (doc_.GetNoteSpan(*note, first, last)) WriteRange(first, 0, last, -1, story);
        while (!openObjects_.empty()) ObjectEnd(openObjects_.back(), runFormat_);
    }
    const Integer running = Cp() - storyCpBase_;
    list.TextCps.push_back(running);
    ExtraParMark(doc_.Par(end > begin ? end - 1 : c_.Options.Range.End.Par));
    list.TextCps.push_back(running + 3);
    (story == skEndnotes ? ccpEdn_ : ccpFtn_) = running + 1;
    // The next story starts after this one and its extra mark.
    storyCpBase_ += running + 1;
}

bool TDocWriter::HeaderStoryWanted(const TSection& section, const TField* story) const {
    if (story == nullptr) return false;
    Integer first = 0, last = 0;
    if (!doc_.GetHeaderFooterSpan(story, first, last)) return false;
    const TDocRange& range = c_.Options.Range;
    // The section has to share at least one paragraph with the saved range.
    if (section.LastPar < range.Start.Par || section.FirstPar > range.End.Par) return false;
    // Word takes a missing header from the section before. An empty one therefore has to be
    // written when the range starts before its section, or the earlier header would show there.
    return !doc_.IsHeaderFooterEmpty(story) || range.Start.Par < section.FirstPar;
}

void TDocWriter::WriteHeaderStory() {
    const TDocRange& range = c_.Options.Range;
    std::vector<TSection*> sections;
    for (Integer i = 0; i < doc_.Sections.Count(); ++i) {
        TSection* s = doc_.Sections.Get(i);
        if (s->LastPar >= range.Start.Par && s->FirstPar <= range.End.Par) sections.push_back(s);
    }
    // The table lists the stories section by section, so the sections must be in text order.
    std::sort(sections.begin(), sections.end(), [](const TSection* a, const TSection* b) { return a->FirstPar < b->FirstPar; });
    bool any = (doc_.NoteSeparatorFlags & 3) != 3;
    for (const TSection* s : sections)
        for (const TField* story : s->HeaderFooters) any = any || HeaderStoryWanted(*s, story);
    if (!any) return;
    story_ = skHeaders;
    const Integer base = Cp();
    TParFormat plain = DefaultParFormat;
    plain[psStyle] = 0;
    for (int slot = 0; slot < 7; ++slot) {
        const bool written = (slot < 3 && (doc_.NoteSeparatorFlags & 1) == 0) ||
                             (slot >= 3 && slot < 6 && (doc_.NoteSeparatorFlags & 2) == 0);
        if (written) {
            MarkWithFormats(DefaultCharFormat, plain, 0);
            MarkWithFormats(DefaultCharFormat, plain, 0);
        }
        hdd_.push_back(Cp() - base);
    }
    // The order in which Word's header table expects the six stories of a section.
    static const int kOrder[HeaderFooterCount] = {hfEvenHeader, hfOddHeader, hfEvenFooter, hfOddFooter, hfFirstHeader, hfFirstFooter};
    const TPar* lastPar = nullptr;
    for (const TSection* s : sections) {
        for (const int slot : kOrder) {
            const TField* story = s->HeaderFooters[slot];
            if (HeaderStoryWanted(*s, story)) {
                Integer first = 0, last = 0;
                doc_.GetHeaderFooterSpan(story, first, last);
                // Field positions in every header and footer count from the start of the whole
                // header story, not from their own text.
                storyCpBase_ = base;
                WriteRange(first, 0, last, -1, skHeaders);
                while (!openObjects_.empty()) ObjectEnd(openObjects_.back(), runFormat_);
                ExtraParMark(doc_.Par(last));
                lastPar = doc_.Par(last);
            }
            // Added for unwritten stories too: the same position twice means an empty story, and
            // every section keeps its six entries.
            hdd_.push_back(Cp() - base);
        }
    }
    // With no header written, the closing mark takes its formats from the last header paragraph of
    // the document, or else from the end of the saved range.
    if (lastPar == nullptr)
        lastPar = doc_.Par(doc_.StoryCounts[stHeadersFooters] > 0 ? doc_.GetStoryLastPar(stHeadersFooters) : range.End.Par);
    ExtraParMark(lastPar);
    hdd_.push_back(Cp() - base + 1);
    ccpHdd_ = Cp() - base;
    storyCpBase_ = base + ccpHdd_;
}

// Each text is its paragraphs as they stand; the story ends with a mark of
// its own, which the table of texts lists as one more (empty) text, as
// Word's files have it.
void TDocWriter::WriteTextBoxStory(int list) {
    const Integer base = Cp();
    storyCpBase_ = base;
    std::vector<Integer>& cps = textBoxCps_[list];
    const TPar* lastPar = nullptr;
    for (TFloating& f : floating_[list]) {
        Integer first = 0, last = 0;
        // A shape without text is passed over and its TextBox is not set.
        if (!doc_.GetHeaderFooterSpan(f.Shape->TextStoryObject(), first, last)) continue;
        cps.push_back(Cp() - base);
        // Text boxes are numbered from 1: after the first push the size is 1.
        f.TextBox = Integer(cps.size());
        WriteRange(first, 0, last, -1, list == 0 ? skTextBoxes : skHeaderTextBoxes);
        while (!openObjects_.empty()) ObjectEnd(openObjects_.back(), runFormat_);
        lastPar = doc_.Par(last);
    }
    if (lastPar == nullptr) return;
    // A single text of 5 characters gives the positions 0, 5 and 6: the text, the closing mark and
    // the end.
    cps.push_back(Cp() - base);
    ExtraParMark(lastPar);
    cps.push_back(Cp() - base);
    (list == 0 ? ccpTxbx_ : ccpHdrTxbx_) = Cp() - base;
    storyCpBase_ = Cp();
}

// A range that ends with a cell end gets the rest of its row (through the
// row end) and one more mark, so that the file holds a whole row; not when
// the save asks for no paragraph after a row. Otherwise a selection saved
// as a file of its own that ends with a whole paragraph gets one more mark
// with that paragraph's formats: inserting the file joins its last
// paragraph to the one it goes into, and so keeps that paragraph whole.
void TDocWriter::CompleteRange() {
    const TDocRange& range = c_.Options.Range;
    const TPar* last = doc_.Par(range.End.Par);
    // True when the range reaches the end of its last paragraph, the mark included.
    const bool whole = range.End.Offset >= last->Codes.Size();
    if (WriteRestOfRow(range, last, whole)) return;
    if (c_.Options.SavedSelection != NoSavedSelection && whole) ExtraParMark(last);
}

bool TDocWriter::WriteRestOfRow(const TDocRange& range, const TPar* last, bool whole) {
    // Returns true when the row was completed, and CompleteRange then adds no further mark.
    if (!hasTables_ || (c_.Options.Options & soNoParAfterRow) != 0 || doc_.GetStoryOfPar(range.End.Par) != stMain) return false;
    if (!whole || last->Codes.Size() == 0 || last->Codes.Data()[last->Codes.Size() - 1] != ccCellEnd) return false;
    const Integer mainLast = doc_.GetStoryLastPar(stMain);
    Integer rowEnd = range.End.Par + 1;
    while (rowEnd <= mainLast) {
        const TPar* par = doc_.Par(rowEnd);
        if (par->Codes.Size() > 0 && par->Codes.Data()[par->Codes.Size() - 1] == ccRowEnd) break;
        ++rowEnd;
    }
    // No row end follows in the main text, so nothing is written and the rule for selections
    // applies.
    if (rowEnd > mainLast) return false;
    // Starts at the next paragraph, as the range's own last paragraph is already in the file.
    WriteRange(range.End.Par + 1, 0, rowEnd, -1, skMain);
    ExtraParMark(doc_.Par(mainLast));
    return true;
}

// --- The whole file --------------------------------------------------------------------

std::vector<Byte> TDocWriter::Run() {
    // The order of the steps below matters: numbering and styles first, then the text of the
    // stories, then the tables that describe it, and last the container. Character positions are
    // settled while the text is written, so the tables come after it.
    doc_.UpdateFieldIndex();
    doc_.UpdateSectionRanges();
    hasTables_ = doc_.TableRows.Count() > 0;
    fib_.assign(1536, 0);
    NumberFonts();
    NumberStyles();
    WriteStylesheet();

    // Gathered before the text is written, because OwnBookmarks puts these pictures near the end
    // of the main text.
    for (const TAutoList* list : UsedLists())
        for (int level = 0; level < (list->SingleLevel ? 1 : ListLevelCount); ++level)
            if (list->Levels[level].PictureBullet != nullptr) pictureBullets_.push_back(list->Levels[level].PictureBullet);
    // Has to be settled before the first character, as positions and lengths depend on the width.
    unicode_ = NeedsUnicode();
    // The text starts at FcMin; the bytes ahead of it are zero for now.
    word_.assign(FcMin, 0);
    runStart_ = parStart_ = FcMin;
    runFormat_ = DefaultCharFormat;
    const TDocRange& range = c_.Options.Range;
    storyCpBase_ = 0;
    WriteRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, skMain);
    CompleteRange();
    // Includes what CompleteRange added, so the next story starts after the extra marks.
    ccpText_ = Cp();
    storyCpBase_ = ccpText_;
    // A range of a header or footer is written as that text alone.
    if (doc_.GetStoryOfPar(range.Start.Par) == stMain) {
        // Word expects the stories in this order: footnotes, headers, endnotes, text boxes, header
        // text boxes. Every call leaves storyCpBase_ where the next story begins.
        WriteNotes(skFootnotes);
        WriteHeaderStory();
        WriteNotes(skEndnotes);
        WriteTextBoxStory(0);
        WriteTextBoxStory(1);
    }
    // Once there is a story besides the main text, the whole text ends with one more mark that
    // belongs to none of them.
    if (ccpFtn_ + ccpHdd_ + ccpEdn_ + ccpTxbx_ + ccpHdrTxbx_ > 0) ExtraParMark(doc_.Par(range.End.Par));
    // The open run must be filed before the pages are closed, or its properties would be missing
    // from them.
    CloseRun();
    chpx_.Finish();
    papx_.Finish();
    fcMac_ = Fc();
    // The last section has no break character of its own in the file and is recorded here.
    sections_.push_back({Cp(), doc_.GetSectionOfPar(range.End.Par)});

    WriteDrawing();
    WritePages();
    WriteSections();
    WriteShapeAnchors();
    WriteNotePlcs();
    WriteTextBoxPlcs();
    WriteBookmarks();
    WriteFieldPlcs();
    WriteLists();
    WriteClx();
    WriteFonts();
    WriteDop();
    WriteAssociatedStrings();
    FinishFib();

    TCompoundFileWriter file;
    // The buffers are moved into the container writer, so a TDocWriter can run just once.
    file.AddStream(WordStreamNames[0], std::move(word_));
    file.AddStream(WordStreamNames[2], std::move(table_));
    // The Data stream is made when something was put into it, such as a property list too large
    // for its page.
    if (!data_.empty()) file.AddStream(WordStreamNames[3], std::move(data_));
    file.AddStream(u"\x0005SummaryInformation", SummaryInformation());
    return file.Build();
}

Byte WriteDoc(TWritingContext& context) {
    try {
        TDocWriter writer(context);
        // The file is complete in memory before the buffer gets its first byte, so an error in Run
        // leaves the buffer as it was.
        const std::vector<Byte> bytes = writer.Run();
        context.Buffer.PutBytes(bytes.data(), Integer(bytes.size()));
        context.Buffer.Flush();
        return 0;
    } catch (const EAbort&) {
        // Returns 0 for success and 2 for a cancelled save, an error or lack of memory alike; none
        // of these exceptions reaches the caller.
        return 2;
    } catch (const Exception&) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
