/*
 * Keeps the indexes in a style list consistent while styles are appended, imported, deleted or
 * moved. Styles refer to each other by position, so deleting or moving one rewrites base and next
 * indexes along with paragraph slot 15. An import runs on a working copy: TStyleImport pulls
 * styles over recursively through their links, and the result is written back only if the user did
 * not cancel. Walks along base styles guard against loops, and the lookups are linear scans.
 */
#include "foundation/styles/StyleList.h"

#include <algorithm>

#include "foundation/styles/StyleManager.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LocaleHook.h"

namespace {

TReplaceStyleAnswer AnswerYes(const AnsiString&) {
    return TReplaceStyleAnswer::Yes;
}

// Shared by all lists and never null, because SetReplaceStyleQuestion puts AnswerYes in place of
// nullptr; ImportStyle calls it unchecked.
TReplaceStyleQuestion replaceStyleQuestion = AnswerYes;

bool Contains(const std::vector<Integer>& v, Integer x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// One run of TStyleList::ImportStyles: the working copy W of the
// destination and the bookkeeping of the styles met so far.
class TStyleImport {
public:
    // pending_ is a copy of info.Chosen because it shrinks during the run, while ImportStyle still
    // consults the full choice.
    TStyleImport(TStyleList& work, TImportStylesInfo& info, bool ask)
        : work_(work), info_(info), ask_(ask), pending_(info.Chosen) {}

    // Each call takes the front index out of pending_ even when it is invalid, so the loop ends.
    // Chosen styles already reached as a base or next style have left the queue by then.
    void Run() {
        while (!pending_.empty()) ImportStyle(pending_.front());
    }

private:
    bool ValidSource(Integer x) const { return x >= 0 && x < info_.Source->Count(); }

    // Imports source style x and returns its index in the working list.
    Integer ImportStyle(Integer x) {
        const auto it = std::find(pending_.begin(), pending_.end(), x);
        if (it != pending_.end()) pending_.erase(it);
        if (!ValidSource(x)) return -1;
        const TStyle& source = *info_.Source->Get(x);
        const Integer y = work_.IndexOfName(source.StoredName);
        if (y < 0) {
            auto copy = std::make_unique<TStyle>(&work_, source);
            TStyle* style = copy.get();
            work_.Add(std::move(copy));
            const Integer added = work_.Count() - 1;
            // Registered before the links are followed: when a style names itself as next, or two
            // styles name each other, the recursion finds this entry and ends.
            handled_.push_back(added);
            info_.Added.push_back(added);
            ImportLinks(*style);
            return added;
        }
        if (Contains(handled_, y)) return y;
        // With ReplaceChosenOnly at 1, a base style that was brought along but not chosen keeps
        // the destination's version, and the returned y links the imported style to it.
        if (info_.ReplaceExisting == 1 && !stopAsking_ &&
            (Contains(info_.Chosen, x) || info_.ReplaceChosenOnly == 0)) {
            // Noted before asking, so the user is asked about a style at most once, whatever the
            // answer.
            handled_.push_back(y);
            bool replace = true;
            if (ask_) {
                const AnsiString text = Format(
                    "Replace style \"%s\" in destination style list with corresponding style from source "
                    "style list?",
                    source.DisplayName);
                switch (replaceStyleQuestion(text)) {
                    // Abort leaves by raising EAbort, which ImportStyles catches, so control does
                    // not run on into the next case.
                    case TReplaceStyleAnswer::Cancel: Abort();
                    case TReplaceStyleAnswer::No: replace = false; break;
                    case TReplaceStyleAnswer::NoToAll:
                        replace = false;
                        stopAsking_ = true;
                        break;
                    case TReplaceStyleAnswer::YesToAll: ask_ = false; break;
                    case TReplaceStyleAnswer::Yes: break;
                }
            }
            if (replace) {
                TStyle& style = *work_.Get(y);
                style.Assign(source);
                // Assign also copied slot 15, which holds the source's index; the style stays at y
                // here.
                style.ParFormat[psStyle] = y;
                info_.Replaced.push_back(y);
                ImportLinks(style);
            }
        }
        return y;
    }

    // The base and next style of a style just taken from the source still
    // hold source indexes.
    void ImportLinks(TStyle& style) {
        // ImportStyle turns a source index into a working index; one outside the source becomes
        // -1.
        if (style.BaseStyle != -1) style.BaseStyle = ImportStyle(style.BaseStyle);
        if (style.NextStyle != -1) style.NextStyle = ImportStyle(style.NextStyle);
    }

    TStyleList& work_;
    TImportStylesInfo& info_;
    bool ask_;
    bool stopAsking_ = false;
    std::vector<Integer> pending_;
    std::vector<Integer> handled_;
};

}  // namespace

TReplaceStyleQuestion SetReplaceStyleQuestion(TReplaceStyleQuestion question) {
    const TReplaceStyleQuestion old = replaceStyleQuestion;
    replaceStyleQuestion = question ? question : AnswerYes;
    return old;
}

void TStyleList::Add(std::unique_ptr<TStyle> style) {
    // Count() before the append is the index the style is about to get.
    style->ParFormat[psStyle] = Count();
    styles_.Add(std::move(style));
}

void TStyleList::Assign(const TStyleList& other) {
    styles_.Clear();
    for (Integer i = 0; i < other.Count(); ++i) {
        styles_.Add(std::make_unique<TStyle>(this, *other.Get(i)));
    }
}

bool TStyleList::ImportStyles(TImportStylesInfo& info, bool ask) {
    TStyleList work(doc_);
    work.Assign(*this);
    info.Added.clear();
    info.Replaced.clear();
    bool result = true;
    try {
        TStyleImport(work, info, ask).Run();
    } catch (const EAbort&) {
        result = false;
    }
    if (result) {
        const Integer oldCount = Count();
        // The import only appends to the copy, so working indexes, and with them Added and
        // Replaced, are valid here too. Existing TStyle objects are overwritten in place, not
        // recreated.
        for (Integer i = 0; i < work.Count(); ++i) {
            if (i < oldCount) {
                Get(i)->Assign(*work.Get(i));
            } else {
                Add(std::make_unique<TStyle>(this, *work.Get(i)));
            }
        }
        // A replaced style may close a loop: the destination's A is based on B, and the imported B
        // is based on A.
        BreakBaseCycles();
    } else {
        info.Added.clear();
        info.Replaced.clear();
    }
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(*this);
    return result;
}

void TStyleList::DeleteStyle(Integer index) {
    const TStyle* gone = Get(index);
    // A style based on itself would otherwise hand its children the index that is going away.
    const Integer goneBase = gone->BaseStyle == index ? -1 : gone->BaseStyle;
    for (Integer i = 0; i < Count(); ++i) {
        if (i == index) continue;
        TStyle& s = *Get(i);
        // Substitution comes before the shift, so an inherited base is lowered too: deleting 2,
        // whose base is 5, gives its children first 5, then 4.
        if (s.BaseStyle == index) s.BaseStyle = goneBase;
        if (s.BaseStyle > index) --s.BaseStyle;
        if (s.NextStyle == index) {
            // When style 0 goes, a style that named it follows itself, at its new place i - 1.
            s.NextStyle = index == 0 ? (i > index ? i - 1 : i) : 0;
        } else if (s.NextStyle > index) {
            --s.NextStyle;
        }
    }
    styles_.Delete(index);
    for (Integer i = 0; i < Count(); ++i) Get(i)->ParFormat[psStyle] = i;
}

void TStyleList::MoveStyle(Integer from, Integer to) {
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count()) return;
    // The index a style had becomes the index it gets.
    const auto moved = [from, to](Integer index) {
        // For a move from 1 to 3, index 1 becomes 3, 2 becomes 1, 3 becomes 2, and the others
        // stay.
        if (index == from) return to;
        if (from < to && index > from && index <= to) return index - 1;
        if (to < from && index >= to && index < from) return index + 1;
        return index;
    };
    for (Integer i = 0; i < Count(); ++i) {
        TStyle& s = *Get(i);
        if (s.BaseStyle >= 0) s.BaseStyle = moved(s.BaseStyle);
        if (s.NextStyle >= 0) s.NextStyle = moved(s.NextStyle);
    }
    styles_.Move(from, to);
    for (Integer i = 0; i < Count(); ++i) Get(i)->ParFormat[psStyle] = i;
}

// Follows the bases from each unseen style and marks the path. Meeting a style of the same path
// means a loop: with 0 based on 1, 1 on 2 and 2 on 1, only style 2 loses its base.
void TStyleList::BreakBaseCycles() {
    enum : Byte { Unseen, OnPath, Done };
    std::vector<Byte> state(static_cast<std::size_t>(Count()), Unseen);
    std::vector<Integer> path;
    for (Integer i = 0; i < Count(); ++i) {
        path.clear();
        Integer s = i;
        while (s >= 0 && s < Count() && state[s] == Unseen) {
            state[s] = OnPath;
            path.push_back(s);
            const Integer base = Get(s)->BaseStyle;
            if (base >= 0 && base < Count() && state[base] == OnPath) {
                Get(s)->BaseStyle = -1;
                break;
            }
            s = base;
        }
        // Done keeps a later walk from mistaking an earlier path for a loop, and from walking it
        // again.
        for (Integer p : path) state[p] = Done;
    }
}

// Key 0 matches styles without a hot key, which is why IsHotKeyUsed rules it out first.
Integer TStyleList::FindByHotKey(Integer key) const {
    for (Integer i = Count() - 1; i >= 0; --i) {
        if (Get(i)->HotKey == key) return i;
    }
    return -1;
}

// An id of -1 finds the last style that is not built in.
Integer TStyleList::IndexOfBuiltIn(Integer id) const {
    for (Integer i = Count() - 1; i >= 0; --i) {
        if (Get(i)->BuiltInId == id) return i;
    }
    return -1;
}

Integer TStyleList::IndexOfName(const AnsiString& name) const {
    for (Integer i = Count() - 1; i >= 0; --i) {
        if (LocaleCompare(Get(i)->StoredName, name, false) == 0) return i;
    }
    return -1;
}

Integer TStyleList::IndexOfDisplayName(const AnsiString& name) const {
    for (Integer i = Count() - 1; i >= 0; --i) {
        if (LocaleCompare(Get(i)->DisplayName, name, false) == 0) return i;
    }
    return -1;
}

Integer TStyleList::IndexOfListLevel(Cardinal listHandle, Integer level) const {
    // Handle 0 would match styles that have no list.
    if (listHandle == 0) return -1;
    for (Integer i = 0; i < Count(); ++i) {
        const TStyle& s = *Get(i);
        if (s.ListHandle() == listHandle && s.ParFormat[psListLevel] == level) return i;
    }
    return -1;
}

void TStyleList::GetAncestors(Integer index, std::vector<Integer>& out) const {
    // out may already hold the caller's entries, so loops are detected against a separate chain
    // that includes index.
    std::vector<Integer> chain{index};
    Integer base = (index >= 0 && index < Count()) ? Get(index)->BaseStyle : -1;
    while (base >= 0 && base < Count() && !Contains(chain, base)) {
        chain.push_back(base);
        out.push_back(base);
        base = Get(base)->BaseStyle;
    }
}

void TStyleList::GetDescendants(Integer index, std::vector<Integer>& out, bool recursive) const {
    std::vector<bool> seen(static_cast<std::size_t>(Count()), false);
    // Marked first, so that a loop cannot list index among its own descendants. An index of -1
    // gives the styles without a base.
    if (index >= 0 && index < Count()) seen[index] = true;
    GetDescendantsOf(index, out, recursive, seen);
}

void TStyleList::GetDescendantsOf(Integer index, std::vector<Integer>& out, bool recursive,
                                  std::vector<bool>& seen) const {
    for (Integer i = 0; i < Count(); ++i) {
        if (Get(i)->BaseStyle != index || seen[i]) continue;
        seen[i] = true;
        out.push_back(i);
        if (recursive) GetDescendantsOf(i, out, recursive, seen);
    }
}

void TStyleList::GetDisplayNames(TStrings& names) const {
    names.Clear();
    for (Integer i = 0; i < Count(); ++i) {
        // The pointer carries the index itself, not an address.
        names.AddObject(Get(i)->DisplayName, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    }
}
