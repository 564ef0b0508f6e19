// TDoc: inserting formatted content and plain text, and the font fallback
// for characters the current font lacks.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "document/model/fields/ChangeFieldPropsOperation.h"
#include "document/model/operations/ChangeSectHeadersOperation.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/operations/InsDelOperation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/fonts/Fonts.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"

namespace {

// Raw text is turned into a tagged content stream by InsertPlainText, and InsertContent puts such
// a stream into the document through a recorded operation. Both first move the requested position
// to a place where content may stand. PendingSections connects them: section breaks found in the
// text are collected there, and the next InsertContent hands them to its operation. Fonts are
// switched within the stream as code pages change or a character is missing from the current font,
// with FindFontForChar looking for a substitute.
constexpr Byte CR = 13;
constexpr Byte LF = 10;
constexpr Byte FormFeed = 12;
// Appends a tag for every slot of the format, or of the slots where it
// differs from base.
void AppendFormatTags(TMemory& stream, const TCharFormat& format, const TCharFormat* base) {
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) {
        if (!base || format[slot] != (*base)[slot]) {
            AppendContentTag(stream, static_cast<Word>(slot), static_cast<LongWord>(format[slot]));
        }
    }
}

void SetFont(TMemory& stream, TCharFormat& current, Integer font) {
    // A negative index means that no font was found, and the current font then stays. Updating
    // current together with the tag matters, because later tags are worked out as differences from
    // it.
    if (font < 0 || font == current[csFont]) return;
    current[csFont] = font;
    AppendContentTag(stream, csFont, static_cast<LongWord>(font));
}

// The same family in the character set of a code page.
void SwitchFontToCodePage(TMemory& stream, TCharFormat& current, Integer codePage) {
    if (!FontManager || codePage == NoCodePage) return;
    const Integer fontId = FontManager->Entry(current[csFont]).FontId;
    SetFont(stream, current, FontManager->GetFontIndexForCharset(fontId, CodePageToCharset(codePage)));
}

// The address a hyperlink's instruction names: its target, then "#" and the
// bookmark when it has one.
AnsiString HyperlinkAddress(const TField& field, WideString* tooltip) {
    AnsiString target;
    AnsiString bookmark;
    WideString tip;
    ParseHyperlinkInstruction(field.Instruction, target, bookmark, tip);
    if (tooltip) *tooltip = tip;
    // A target "page.htm" with the bookmark "top" gives "page.htm#top", the form that
    // InsertContent compares with the visible text.
    return bookmark.empty() ? target : target + "#" + bookmark;
}

// The tag walk can't be stopped early, so once a reference is found the remaining tags are passed
// over. Tags carry object numbers, so the objects must be registered in doc.Objects by the time
// this runs.
bool OpensNoteReference(const TDoc& doc, const TMemory& stream) {
    bool found = false;
    ForEachStreamTag(stream, [&](Byte code, Cardinal value) {
        if (code != tcOpenObject || found) return;
        const TField* object = doc.Objects.FindAs<TField>(value);
        found = object != nullptr && object->Kind == fkNoteReference;
    });
    return found;
}

}  // namespace

// A position behind a paragraph's end mark is no place for content. In a paragraph of 6 codes,
// offset 6 becomes the start of the next paragraph, or offset 5, just before the mark, when the
// paragraph is the last of its story. Any other position comes back unchanged, so applying this
// twice does no harm.
TDocPosition TDoc::InsertionPoint(const TDocPosition& position) const {
    TDocPosition at = position;
    if (at.Par < 0 || at.Par >= ParCount()) return at;
    const TMemory& codes = Par(at.Par)->Codes;
    const Integer length = codes.Size();
    if (length == 0 || at.Offset < length) return at;
    const Byte last = codes.Data()[length - 1];
    if (last != ccParEnd && last != ccSectionBreak && last != ccCellEnd && last != ccRowEnd) return at;
    if (at.Par < GetStoryLastPar(GetStoryOfPar(at.Par))) MakeDocPosition(at.Par + 1, 0, at);
    else MakeDocPosition(at.Par, length - 1, at);
    return at;
}

void TDoc::InsertContent(const TMemory& stream, const TDocPosition& requested, Integer parEnds, Byte story,
                         Word flags) {
    const TDocPosition position = InsertionPoint(requested);
    // Hyperlinks whose text is their own address, at the insertion point:
    // their address follows the text.
    std::vector<TField*> ownAddressLinks;
    // Text with a paragraph end can't remain a single address, so links are looked for only when
    // the insertion stays in one paragraph.
    if (parEnds == 0) {
        TCompoundFragment* around = AcquireCompoundFragment();
        around->SetSingleRange(position.Par, position.Offset, position.Par, position.Offset + 1);
        TList<TField> links;
        CollectFieldsInFragments(*around, fkField, links, ftHYPERLINK);
        ReleaseCompoundFragment(around);
        for (TField* link : links) {
            const TDocRange r = GetFieldRange(link);
            // A link made of just the character at the insertion point is left out. The others are
            // remembered only if their text equals their address now, since after the insertion
            // the two no longer match.
            const bool oneChar = r.Start.Par == position.Par && r.End.Par == position.Par &&
                                 r.Start.Offset == position.Offset && r.End.Offset == position.Offset + 1;
            if (r.Start.Par == r.End.Par && !oneChar && GetRangeTextPart(r) == HyperlinkAddress(*link, nullptr)) {
                ownAddressLinks.push_back(link);
            }
        }
    }
    // Markers at the insertion point that must not take the new text in
    // (fields' starts; with paragraph ends also bookmarks) are lifted out
    // and put back after it.
    const bool liftMarkers = !Flag(sfKeepFieldMarkers);
    // The extra flag covers only the saving step and is taken off again before the insertion runs.
    if (liftMarkers) {
        if (parEnds > 0) PushStateFlagOn(sfMarkersLiftBookmarks);
        SaveFieldMarkersBeforeDelete(position, position, 1);
        if (parEnds > 0) PopStateFlag();
    }
    auto sub = std::make_unique<TInsDelOperation>(this, false);
    // A stream without its own leading format gets a full set of format tags in front, so its
    // first characters have a defined format.
    if (!(flags & icHasFormat)) AppendFormatTags(sub->SavedStream, AfterCaretFormat, nullptr);
    sub->SavedStream.AppendMemory(stream);
    sub->StartPar = position.Par;
    sub->StartOffset = position.Offset;
    sub->ParCount = parEnds;
    sub->Story = story;
    sub->OwnsObjects = (flags & icObjectsRegistered) ? 0 : 1;
    // The operation must own the new sections before Redo, which works on the stream that refers
    // to them. The list is cleared so that the next insertion doesn't pick up the emptied entries.
    for (auto& section : PendingSections) sub->HeldSections.push_back(std::move(section));
    PendingSections.clear();
    sub->Redo();
    TDocPosition end;
    // The end is known only after Redo, and it must be read before the operation is moved away
    // below.
    sub->GetCaretAfter(end);
    AddSubOperation(std::move(sub));
    if (liftMarkers) RestoreFieldMarkersAfterDelete(end, end);
    TPostActions& post = GetPostActions();
    post.Selection->Clear();
    if (flags & icSelectInserted) {
        post.Selection->SetSingleRange(position.Par, position.Offset, end.Par, end.Offset);
    }
    post.CaretTarget = end;
    for (TField* link : ownAddressLinks) {
        // The insertion may have removed a remembered link from the document. Looking the pointer
        // up in Fields first avoids reading a field that is gone.
        if (Fields.IndexOf(link) < 0) continue;
        WideString tooltip;
        const AnsiString address = HyperlinkAddress(*link, &tooltip);
        const AnsiString text = GetRangeTextPart(GetFieldRange(link));
        if (text == address) continue;
        // The edited text is split at its first "#": "page.htm#top2" gives the target "page.htm"
        // and the bookmark "top2". Without a "#" the whole text is the target.
        const std::size_t hash = text.find('#');
        const AnsiString target = text.substr(0, hash);
        const AnsiString bookmark = hash == AnsiString::npos ? AnsiString() : text.substr(hash + 1);
        // A tooltip that merely repeated the old address follows the new one, while one with other
        // wording is kept.
        if (tooltip == AnsiToWideCP(address, CP_ACP)) tooltip = AnsiToWideCP(text, CP_ACP);
        auto change = std::make_unique<TChangeFieldPropsOperation>(this);
        change->Field = link;
        change->FieldType = ftHYPERLINK;
        change->Instruction = BuildHyperlinkInstruction(target, bookmark, tooltip);
        change->Redo();
        AddSubOperation(std::move(change));
    }
    // Reference marks that came in may stand before marks already there:
    // the note texts follow the order of their marks.
    if (story == stMain && StoryCounts[stFootnotes] + StoryCounts[stEndnotes] > 0 &&
        OpensNoteReference(*this, stream))
        SortNoteBodies();
}

void TDoc::InsertPlainText(const TMemory& text, const TDocPosition& requested, Word flags) {
    const TDocPosition position = InsertionPoint(requested);
    const bool wide = (flags & iptWideText) != 0;
    const TPar* target = Par(position.Par);
    // Inside a table, section breaks aren't made and page or column breaks become line breaks,
    // unless the caller asks to keep them.
    const bool inTable = target->Format[psTableLevel] != 0 && !(flags & iptKeepBreaksInTables);
    TCharFormat current = TypingFormat;
    TMemory out;
    // The stream opens with every format slot, and from here on current mirrors the format the
    // stream has reached. Each later tag is a change against it.
    AppendFormatTags(out, current, nullptr);

    // Wide text arrives as bytes, two for each unit, so 10 bytes are 5 characters.
    const Integer count = wide ? text.Size() / 2 : text.Size();
    const WideChar* units = reinterpret_cast<const WideChar*>(text.Data());
    std::vector<char> bytes;
    std::vector<int> runEnds;
    std::vector<Integer> codePages;
    if (wide) {
        bytes.resize(static_cast<std::size_t>(count));
        // Each wide unit gets one byte in its run's code page, and runEnds holds the index just
        // past each run. The loop can then walk units and bytes with the same index.
        SplitWideTextByCodePage(units, bytes.data(), count, runEnds, codePages);
        if (!codePages.empty()) SwitchFontToCodePage(out, current, codePages[0]);
    } else {
        bytes.assign(text.Data(), text.Data() + count);
    }
    std::size_t run = 0;
    Integer parEnds = 0;
    bool produced = false;
    bool firstSectionBreak = true;
    auto restartParagraph = [&] {
        // Character formats start again from DefaultCharFormat after a paragraph end in the
        // stream, so the slots that differ from it are written anew. Without this, text after the
        // break would lose its format.
        AppendFormatTags(out, current, &DefaultCharFormat);
    };
    for (Integer i = 0; i < count; ++i) {
        const Byte c = static_cast<Byte>(bytes[static_cast<std::size_t>(i)]);
        const WideChar unit = wide ? units[i] : WideChar(c);
        while (wide && run + 1 < runEnds.size() && i >= runEnds[run]) ++run;
        // A character in a run without a code page has no usable byte, which is why it is later
        // written as a tcWideChar tag.
        const Integer runCodePage = wide && run < codePages.size() ? codePages[run] : NoCodePage;
        if (unit == CR || unit == LF) {
            AppendContentTag(out, tcSpecialChar, ccParEnd);
            out.AppendByte(StreamParEnd);
            ++parEnds;
            produced = true;
            const Integer next = i + 1;
            if (next < count) {
                const WideChar n = wide ? units[next] : WideChar(static_cast<Byte>(bytes[std::size_t(next)]));
                // A CR and LF pair in either order makes one paragraph end, while two equal codes
                // make two. The sequence 13 10 13 10 gives 2 ends, and 13 13 also gives 2.
                if ((n == CR || n == LF) && n != unit) ++i;
            }
            restartParagraph();
        } else if (unit == FormFeed && !inTable && i + 2 < count &&
                   (wide ? units[i + 1] : WideChar(static_cast<Byte>(bytes[std::size_t(i) + 1]))) == 0) {
            // A form feed, a zero and the break kind: a section break.
            const Integer kind = wide ? units[i + 2] : static_cast<Byte>(bytes[std::size_t(i) + 2]);
            TSection* base = GetSectionOfPar(position.Par);
            auto section = std::make_unique<TSection>(this);
            section->Assign(*base);
            section->Format.BreakKind = kind;
            // This happens once for each insertion: the first new section receives the header and
            // footer entries of the section being split, and the change to that section is
            // recorded as its own operation.
            if (firstSectionBreak) {
                firstSectionBreak = false;
                std::copy(std::begin(base->HeaderFooters), std::end(base->HeaderFooters), section->HeaderFooters);
                auto headers = std::make_unique<TChangeSectHeadersOperation>(this);
                headers->Section = base;
                headers->Redo();
                AddSubOperation(std::move(headers));
            }
            // The stream refers to the section by its object number, while PendingSections owns it
            // until InsertContent takes it over.
            AppendContentTag(out, tcSectionBreak, Objects.Add(section.get()));
            PendingSections.push_back(std::move(section));
            out.AppendByte(StreamParEnd);
            // A section break also ends a paragraph, so it is counted with the others.
            // InsertContent gives this count to the operation, and the two must agree.
            ++parEnds;
            produced = true;
            // Skips the zero and the break kind, which would otherwise be read as text.
            i += 2;
            restartParagraph();
        } else if (CharToSpecialCode[c] != 0) {
            Byte code = CharToSpecialCode[c];
            // A table cell can't hold a page or column break, so the text continues on a new line
            // instead.
            if (inTable && (code == ccPageBreak || code == ccColumnBreak)) code = ccLineBreak;
            AppendContentTag(out, tcSpecialChar, code);
            produced = true;
        } else if (unit < 32) {
            // Other control characters are dropped.
        } else if (!wide) {
            out.AppendByte(c);
            produced = true;
        } else {
            const Byte special = GetSpecialCharCode(unit);
            // 255 means that the unit has no special code. Units that have one, such as those the
            // byte table above doesn't catch, are stored as a tag and need no font check.
            if (special != 255) {
                AppendContentTag(out, tcSpecialChar, special);
            } else {
                if (FontManager && !FontHasChar(current[csFont], unit)) {
                    // Where no font has the character, the face stays: a font
                    // without a name would lose the character set of the
                    // text after it on saving.
                    AnsiString name = FindFontForChar(unit, current);
                    if (name.empty()) name = FontManager->Entry(current[csFont]).GetName(FontManager->Families());
                    const Integer charset = runCodePage == NoCodePage ? 1 : CodePageToCharset(runCodePage);
                    // The substitute stays in force for the characters after this one, until one
                    // is missing from it too or the next run switches the font.
                    SetFont(out, current, FontManager->GetFontIndex(name, charset, false));
                }
                if (runCodePage == NoCodePage) AppendContentTag(out, tcWideChar, unit);
                else out.AppendByte(c);
            }
            produced = true;
        }
        // After any character that ends its run (a paragraph end, a tab or
        // a dash as much as a letter) the font follows the next run's code
        // page, so that its bytes read back in their own character set.
        if (wide && run + 1 < runEnds.size() && i + 1 >= runEnds[run]) {
            while (run + 1 < runEnds.size() && i + 1 >= runEnds[run]) ++run;
            SwitchFontToCodePage(out, current, codePages[run]);
        }
    }
    // Brings the format at the end of the stream to the one expected after the caret, writing only
    // the slots that differ from current.
    AppendFormatTags(out, AfterCaretFormat, &current);
    // Empty text, or text of nothing but dropped control characters, records no insertion and
    // leaves the caret where it is.
    if (!produced) {
        GetPostActions().CaretTarget = Caret;
        return;
    }
    // The stream already starts with its format tags, so icHasFormat keeps InsertContent from
    // adding a second set.
    InsertContent(out, position, parEnds, static_cast<Byte>(GetStoryOfPar(position.Par)),
                  static_cast<Word>(flags | icHasFormat));
}

// Candidates run from the closest to the most general: the given font, fonts already used in the
// document, a few common families, the favourites, then every installed family. The first one with
// the character wins, so a document tends to keep to the fonts it has.
AnsiString TDoc::FindFontForChar(WideChar ch, const TCharFormat& format) {
    if (!FontManager) return {};
    const auto& families = FontManager->Families();
    std::vector<Integer> tried;
    auto has = [&](Integer index) {
        // The same font can turn up many times in the document and again in the later lists.
        // Remembering the indexes means each is checked for the character once, and negative ones
        // are turned away.
        if (index < 0 || std::find(tried.begin(), tried.end(), index) != tried.end()) return false;
        tried.push_back(index);
        return FontHasChar(index, ch);
    };
    auto nameOf = [&](Integer index) { return FontManager->Entry(index).GetName(families); };
    if (has(format[csFont])) return nameOf(format[csFont]);
    // Paragraphs are searched from the last to the first, but the tags within each from its start.
    // Only fonts named by a tag in the content count here.
    for (Integer p = ParCount() - 1; p >= 0; --p) {
        const TMemory& content = Par(p)->Content;
        const TContentStream stream(content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (item.IsTag && item.Code == csFont && has(static_cast<Integer>(item.Value))) {
                return nameOf(static_cast<Integer>(item.Value));
            }
        }
    }
    const Integer charset = FontManager->DefaultCharset();
    for (const char* name : {"Arial", "Times New Roman", "Arial Unicode MS", "Symbol"}) {
        // Asking for the family first keeps a name that isn't installed from being turned into a
        // font index.
        if (FontManager->FindFamily(name) < 0) continue;
        const Integer index = FontManager->GetFontIndex(name, charset, false);
        if (has(index)) return nameOf(index);
    }
    for (const AnsiString& name : FontManager->FavouriteFonts) {
        if (FontManager->FindFamily(name) < 0) continue;
        const Integer index = FontManager->GetFontIndex(name, charset, false);
        if (has(index)) return nameOf(index);
    }
    for (std::size_t f = 0; f < families.size(); ++f) {
        // Here each family is tried in its own character set rather than the default one, which
        // gives fonts such as symbol fonts a chance.
        const Integer index = FontManager->GetFontIndex(families[f]->FaceName, families[f]->Charset, false);
        if (has(index)) return nameOf(index);
    }
    // An empty name tells InsertPlainText that no font has the character, and it then stays with
    // the current face.
    return {};
}
