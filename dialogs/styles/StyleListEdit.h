#pragma once
// TStyleListEdit: the rules by which the Style dialog (and the Styles page)
// change the working copy of a document's style list held in a
// TFormatStyleListInfo request. It keeps, beside each working style, the
// index the style had in the document's list when editing began (-1 for a
// style made or imported since), so that the request can name the deleted
// and changed styles by their old indexes however the working list moved
// since. The working list is the request's NewStyles (owned there).

#include <utility>
#include <vector>

#include "document/model/formatting/FormatStyleListInfo.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

// How a style with derived styles is deleted.
enum class TStyleDeleteChoice { WithDerived, Alone, Cancel };

class TStyleListEdit {
public:
    // The request's NewStyles must hold the working copy; its styles are
    // taken as those the document had, in the same order.
    explicit TStyleListEdit(TFormatStyleListInfo& info);
    // Puts a working copy of the document's style list into the request's
    // NewStyles, each style knowing its own index.
    static void MakeWorkingCopy(TDoc& doc, TFormatStyleListInfo& info);

    TStyleList& Styles() const { return *info_.NewStyles; }
    TFormatStyleListInfo& Request() const { return info_; }
    // The style's index in the document's list, -1 for a new style.
    Integer OrigIndex(Integer index) const;
    // Nothing was deleted or changed and no style was added.
    bool Unchanged() const;

    // The name "Style %d" with the smallest number whose text is neither a
    // stored nor a display name of the list (without case).
    static AnsiString NewStyleName(const TStyleList& list);
    // Appends an empty style under that name, based on "Normal" (index 0),
    // followed by itself; its index.
    Integer AddNewStyle();
    // Takes back the style AddNewStyle made (the editor was cancelled).
    void DropNewStyle(Integer index);

    // Records the style and every style derived from it as changed (those
    // the document had), without duplicates.
    void MarkChanged(Integer index);
    // Whether base may become the base of style: -1 (none) or a style that
    // is neither style itself nor one derived from it, so that no chain can
    // loop.
    bool CanBeBase(Integer style, Integer base) const;
    // Makes base the base of style when it may be; records the change.
    bool Rebase(Integer style, Integer base);

    // Deletes the style at current (with its derived styles or alone) and
    // moves current to the deleted style's base (0 when it has none); the
    // request's style to apply follows the shift. False when nothing was
    // deleted: the default style, or Cancel.
    bool DeleteStyle(Integer& current, TStyleDeleteChoice choice);
    // The same with the questions to the user (none when silent, which
    // deletes the derived styles too); the default style is refused with a
    // message.
    bool DeleteStyleAsking(Integer& current, bool silent);

    // The index of the first style whose display name an earlier style has
    // already (compared without case), -1 when every name is unique.
    Integer FindDuplicateName() const;
    // The first pair of styles with the same hot key other than 0, as
    // (earlier, later); (-1, -1) when there is none.
    std::pair<Integer, Integer> FindSharedHotKey() const;

    // Imports the chosen styles of source (replacing same-named ones; ask:
    // the question before each is replaced) and makes the lists they carry
    // lists of the working list's document. current becomes the first added
    // style, else the first replaced one. False when cancelled.
    bool ImportStyles(const TStyleList& source, const std::vector<Integer>& chosen, bool ask, Integer& current);

private:
    void RecordChanged(Integer orig);

    TFormatStyleListInfo& info_;
    std::vector<Integer> orig_;
};

// The style editor on a copy of the document's style at index (of a new
// style when isNew); OK changes the style list in one undoable step. The
// edited style's index in the changed list, -1 when nothing changed.
Integer EditDocumentStyle(TDoc& doc, Integer index, bool isNew);
// Deletes the document's styles of these display names, each with the
// styles derived from it, in one undoable step and without asking.
void DeleteDocumentStyles(TDoc& doc, const std::vector<AnsiString>& names);
// The document's style at index takes the defined attributes of the
// formats given (either may be nullptr), in one undoable step.
void SetDocumentStyleFormats(TDoc& doc, Integer index, const TCharFormat* chars, const TParFormat* pars);
