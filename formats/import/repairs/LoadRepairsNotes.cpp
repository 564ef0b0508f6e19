// Note reference styles after reading: the file's "Footnote Reference" and
// "Endnote Reference" character styles give the document the format of its
// note marks, and the mark at the start of each note's text becomes the
// note's own mark, which follows its reference's number and format.

#include <memory>
#include <vector>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/fields/Field.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/StyleManager.h"
#include "platform/rtl/TextCompare.h"

namespace {

// The last of the file's character styles named as the built-in style.
const TReadCharStyle* FindCharStyle(const TLoadContext& context, Integer builtInId) {
    const char* name = BuiltInStyleName(builtInId);
    for (auto it = context.ReadCharStyles.rbegin(); it != context.ReadCharStyles.rend(); ++it)
        if (SameText(it->Name, name)) return &*it;
    return nullptr;
}

// Where the note's own mark goes in a paragraph of a note story: around its
// automatic number, or else around the superscript run after the start of
// the note's text (a mark of the note's own). Nothing when the paragraph
// has an own mark already, or neither.
struct TMarkSpan {
    Integer Open = -1;
    Integer Close = -1;
};

TMarkSpan FindOwnMarkSpan(const TDoc& doc, const TPar& par) {
    const TContentStream stream(par.Content);
    TContentItem item;
    bool noteStarted = false;
    Integer superscriptAt = -1;
    TMarkSpan custom;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) continue;
        if (item.Code == tcOpenObject) {
            const TField* field = doc.Objects.FindAs<TField>(item.Value);
            if (field == nullptr) continue;
            if (field->Kind == fkNoteOwnMark) return {};
            if (field->Kind == fkNoteText) noteStarted = true;
        } else if (item.Code == tcSpecialChar && item.Value == ccAutoNoteMark) {
            return {at, at + item.Length};
        } else if (item.Code == csScript && noteStarted && custom.Open < 0) {
            if (superscriptAt < 0 && item.Value == 1) {
                superscriptAt = at + item.Length;
            } else if (superscriptAt >= 0) {
                custom = {superscriptAt, at};
            }
        }
    }
    // A run with no character in it marks nothing.
    if (custom.Open < 0) return {};
    const TContentStream run(par.Content.Data() + custom.Open, custom.Close - custom.Open);
    return run.CharacterCount() > 0 ? custom : TMarkSpan{};
}

// Every note paragraph of the story gets its own mark where it has none.
void MarkOwnNoteNumbers(TDoc& doc, Integer story) {
    if (doc.StoryCounts[story] == 0) return;
    bool changed = false;
    for (Integer p = doc.GetStoryLastPar(story); p >= doc.GetStoryFirstPar(story); --p) {
        TPar& par = *doc.Par(p);
        par.NormalizeContent();
        const TMarkSpan span = FindOwnMarkSpan(doc, par);
        if (span.Open < 0) continue;
        TField* own = doc.AddField(std::make_unique<TField>(fkNoteOwnMark, 0));
        // The close tag first: the open tag moves what follows it.
        InsertContentTag(par.Content, span.Close, tcCloseObject, own->Handle());
        InsertContentTag(par.Content, span.Open, tcOpenObject, own->Handle());
        par.Flags &= static_cast<Word>(~pfNormalized);
        changed = true;
    }
    if (changed) doc.SetFlag(sfFieldIndexStale, true);
}

}  // namespace

void ApplyNoteReferenceStyles(TLoadContext& context) {
    TDoc& doc = context.Doc;
    const struct {
        Integer BuiltInId;
        TCharFormat& Format;
        Integer Story;
    } kinds[] = {
        {bsFootnoteReference, doc.FootnoteRefFormat, stFootnotes},
        {bsEndnoteReference, doc.EndnoteRefFormat, stEndnotes},
    };
    for (const auto& kind : kinds) {
        const TReadCharStyle* style = FindCharStyle(context, kind.BuiltInId);
        if (style == nullptr) continue;
        kind.Format = style->Format;
        MarkOwnNoteNumbers(doc, kind.Story);
    }
}
