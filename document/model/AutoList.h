#pragma once
// TAutoList: one list definition of a document with its nine levels.
//
// Paragraph formats name their list by its object handle (slot 18) and the
// level in slot 19. A single-level list has only level 0, which answers
// for every level.

#include <vector>

#include "document/model/DocObject.h"
#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/List.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TPar;
class TShape;
class TStyle;

constexpr int ListLevelCount = 9;

// Word number-format codes of list levels (23 and above, except 255, are
// bullet kinds).
enum : Integer {
    lnfDecimal = 0,
    lnfUpperRoman = 1,
    lnfLowerRoman = 2,
    lnfUpperLetter = 3,
    lnfLowerLetter = 4,
    lnfOrdinal = 5,
    lnfCardinalText = 6,
    lnfOrdinalText = 7,
    lnfDecimalLeadingZero = 22,
    lnfFirstBullet = 23,
    lnfNoNumber = 255,  // counts, but shows no number
};

// What follows a label.
enum : Byte {
    lfTab = 0,
    lfSpace = 1,
    lfNothing = 2,
};

struct TListLevel {
    Integer Start = 1;
    Integer NumberFormat = lnfDecimal;
    TShape* PictureBullet = nullptr;  // observed; owned by the document
    // Overrides for the label and for the level's paragraphs; undefined
    // slots inherit.
    TCharFormat CharFormat = UndefinedCharFormat;
    TParFormat ParFormat = UndefinedParFormat;
    Byte Alignment = 0;  // of the number: 0 left, 1 centred, 2 right
    // The label pattern: characters 0..8 stand for the numbers of levels
    // 1..9, every other character is literal.
    WideString LevelText;
    Byte Follower = lfTab;
    Byte NoRestart = 0;       // 1: no restart after a higher level
    Byte LegalNumbering = 0;  // 1: higher-level numbers shown as decimals
    // Fixed texts before and after the number from the older numbering
    // records of Word files.
    AnsiString TextBefore;
    AnsiString TextAfter;
    // Filled by the Word document reader from the level's character
    // properties.
    Byte ReaderFlag = 0;
    Integer ReaderValue = 0;
    TStyle* LinkedStyle = nullptr;  // observed
};

// What numbering has seen of one level of a list so far in text order,
// kept as each paragraph is numbered so that a label never looks back
// over the earlier paragraphs.
struct TListLevelCounter {
    Integer Number = 0;  // of the latest paragraph at the level
    bool Seen = false;   // some paragraph at the level was numbered
    // A paragraph at a higher level (a smaller index) came after the
    // latest at this level, or before any.
    bool HigherSince = false;
    // A paragraph at a deeper level came after the latest paragraph at
    // this level (or since the start) ...
    bool DeeperSinceOwn = false;
    // ... and after the latest at this level or a higher one.
    bool DeeperSinceHigher = false;
};

// TAutoList::SameAs flags.
enum : Cardinal {
    lcIgnoreStarts = 1,
    lcOnlyNumberFormats = 2,
};

class TAutoList : public TDocObject {
public:
    static constexpr TDocObjectKind ClassKind = TDocObjectKind::List;

    // Nine levels starting at 1 with decimal numbers, undefined formats and
    // empty texts.
    TAutoList() : TDocObject(ClassKind) {}

    // The identifier by which a file's list definitions are matched while
    // reading.
    Integer ListId = 0;
    Byte SingleLevel = 0;
    TListLevel Levels[ListLevelCount];
    // The file's list-reference numbers that resolve to this definition.
    std::vector<Integer> ListRefs;
    // The list's paragraphs in text order (observed) and the number of
    // entries in use; filled by list numbering.
    TList<TPar> Pars;
    Integer ParCount = 0;
    // The running numbers per level over the entries in use.
    TListLevelCounter Counters[ListLevelCount];
    // Set by the writers: the list is used and written, under WriterListId.
    Byte Written = 0;
    Integer WriterListId = 0;

    // Copies the single-level flag and the levels; the lists and identifiers
    // stay.
    void Assign(const TAutoList& src);
    // Assign, then every picture bullet of a used level that belongs to
    // another document is replaced by a copy owned by doc, so that the
    // list can move between documents.
    void AssignForDoc(const TAutoList& src, TDoc& doc);
    // Equal single-level flags and, for every used level, equal number
    // formats; unless lcOnlyNumberFormats also equal starts (not with
    // lcIgnoreStarts), formats, alignment, level text, follower, restart and
    // legal-numbering bytes and picture bullets.
    bool SameAs(const TAutoList& other, Cardinal flags) const;
    // 2 for a multi-level list; 0 for a single-level bullet list, else 1.
    Integer GetListKind() const;
    // The level that answers for level (level 0 of a single-level list).
    const TListLevel& UsedLevel(Integer level) const;
    bool IsLevelBullet(Integer level) const;
    bool IsLevelNumbered(Integer level) const { return !IsLevelBullet(level); }
    // No used level counts.
    bool IsAllBullets() const;
};

// Both absent, or both present with the same picture.
bool SamePictureBullet(const TShape* a, const TShape* b);
