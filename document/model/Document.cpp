/*
 * Builds and tears down a document and keeps its numbered state flags, together with the buffers
 * and counters that all documents share. The constructor makes the smallest consistent document,
 * one paragraph in one section, before it creates a window. The destructor frees the operations
 * first, then detaches the document from the shell, and only then gives up its window, paragraphs
 * and fragments. Flag changes meant to be temporary go through a stack that saves the old value,
 * so pushes and pops must balance on every path.
 */
#include "document/model/Document.h"

#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/undo/Operation.h"
#include "document/model/Par.h"
#include "document/model/undo/PostActions.h"
#include "document/model/formatting/RevealedFormatting.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"

Integer DocumentCounter = 0;
TDoc* SensitiveDocument = nullptr;
Integer SensitiveNesting = 0;

Byte* DocLoadBuffer = nullptr;
TMemory* DocWriteBuffer = nullptr;
TMemory* DocPaintBuffer = nullptr;

namespace {

// Only the first InitDocumentUnit sets the buffers up. FinalizeDocumentUnit merely lowers the
// count, never below 0; the buffers are static and stay valid.
Integer documentUnitRefs = 0;

constexpr Integer FlagStackStartSize = 32;

}  // namespace

void InitDocumentUnit() {
    if (documentUnitRefs++ > 0) return;
    InitFormatRecords();
    // The readers' buffer: 64 KB plus room for a look-ahead word after it.
    static Byte loadBuffer[DocLoadBufferSize] = {};
    DocLoadBuffer = loadBuffer;
    static TMemory writeBuffer;
    DocWriteBuffer = &writeBuffer;
    static TMemory paintBuffer;
    paintBuffer.SetSize(512);
    DocPaintBuffer = &paintBuffer;
}

void FinalizeDocumentUnit() {
    if (documentUnitRefs > 0) --documentUnitRefs;
}

const TListFacts* ListFactsOf(const TDoc* doc) { return doc ? &doc->Objects : nullptr; }

TDoc::TDoc(bool headless) {
    SetFlag(sfConstructing, true);
    SerialNumber = ++DocumentCounter;

    Selection = AcquireCompoundFragment();
    for (TCompoundFragment*& f : WorkFragments) f = AcquireCompoundFragment();
    PostActions = std::make_unique<TPostActions>();
    NestedPostActions = std::make_unique<TPostActions>();
    Styles = std::make_unique<TStyleList>(this);
    LineNumberFormat[csFont] = -1;
    // The stack grows by doubling, which cannot enlarge an empty one, so it needs a size before
    // the first push.
    flagStack_.resize(FlagStackStartSize);

    DefaultFormat = DefaultCharFormat;
    CreationTime = Now();

    TPar* par = AcquirePar(this);
    par->Format = DefaultParFormat;
    par->Index = 0;
    Pars.Add(par);
    // Kept in step with Pars: the one paragraph belongs to the main story.
    StoryCounts[stMain] = 1;

    auto section = std::make_unique<TSection>(this);
    section->SetDefaults();
    section->FirstPar = 0;
    section->LastPar = 0;
    // The object table and the index only observe the section. Its address stays the same when
    // ownership moves to Sections.
    Objects.Add(section.get());
    SectionIndex.Add(section.get());
    Sections.Add(std::move(section));

    FootnoteRefFormat = UndefinedCharFormat;
    FootnoteRefFormat[csScript] = 1;
    EndnoteRefFormat = FootnoteRefFormat;

    FindScope = AcquireCompoundFragment();
    SearchAnchor = AcquireCompoundFragment();

    // There is no window yet, so SetZoom may only compute values. A headless document keeps this
    // flag; otherwise it is cleared once the window exists.
    SetFlag(sfNoWindowWork, true);
    SetZoom(100);
    if (headless) {
        SetFlag(sfHeadless, true);
    } else {
        CreateDocWindow();
        SetFlag(sfNoWindowWork, false);
        SetFlag(sfWindowCreated, true);
    }

    SearchAnchor->Clear();
    for (int i = 2; i >= 0; --i) Revealed[i] = std::make_unique<TRevealedFormatting>();
    for (TCompoundFragment*& f : SelectionPreview) f = AcquireCompoundFragment();

    SetFlag(sfSectionRangesStale, true);
    SetFlag(sfFitColumnWidths, true);
    SetFlag(95, true);
    SetFlag(131, true);
    SetFlag(sfConstructing, false);
}

TDoc::~TDoc() {
    // Sub-operations may still look at the document while they are freed.
    OpenOperations.clear();
    CurrentOperation = nullptr;
    UndoHistory.Clear();
    if (Flag(sfOwnsSafeCopy) && !SafeCopyFileName.empty()) DeleteFile(SafeCopyFileName);
    // Nothing may hand out this document once it is gone.
    DetachFromShell();
    // Left in place, the pointer would dangle, and a count above 0 would still mark an operation
    // as running.
    if (SensitiveDocument == this) {
        SensitiveDocument = nullptr;
        SensitiveNesting = 0;
    }
    const bool shuttingDown = IsApplicationShuttingDown();
    if (Window) ReleaseDocWindow(Flag(sfFreeWindowAtOnce) || shuttingDown);
    EditedHeaderFooter = nullptr;
    // At shutdown the pools keep what they hold; nothing is given back.
    if (!shuttingDown) {
        if (LineNumberPar) ReleasePar(LineNumberPar);
        for (TPar* par : Pars) ReleasePar(par);
        FreePages();
    }
    LineNumberPar = nullptr;
    Pars.Clear();
    Pages.Clear();
    AsidePages.Clear();
    ReleaseCompoundFragment(Selection);
    for (TCompoundFragment* f : WorkFragments) ReleaseCompoundFragment(f);
    ReleaseCompoundFragment(FindScope);
    ReleaseCompoundFragment(SearchAnchor);
    for (TCompoundFragment* f : SelectionPreview) ReleaseCompoundFragment(f);
}

// An entry holds the flag number in its low bits and the old value from bit 16 up: flag 5 that was
// on is stored as 0x10005. The same flag may be pushed repeatedly, since each entry restores the
// value it found.
void TDoc::PushStateFlagOn(Byte n) {
    if (flagStackDepth_ == static_cast<Integer>(flagStack_.size())) flagStack_.resize(flagStack_.size() * 2);
    flagStack_[flagStackDepth_++] = n | (static_cast<Cardinal>(stateFlags_[n]) << 16);
    stateFlags_[n] = 1;
}

void TDoc::PushStateFlagOff(Byte n) {
    // The old value is already on the stack, so only the live flag is overwritten afterwards.
    PushStateFlagOn(n);
    stateFlags_[n] = 0;
}

void TDoc::PopStateFlag() {
    if (flagStackDepth_ <= 0) throw EListError("State flag stack is empty");
    const Cardinal entry = flagStack_[--flagStackDepth_];
    stateFlags_[entry & 0xFF] = static_cast<Byte>((entry >> 16) & 0xFF);
}

void TDoc::PopStateFlags(Integer count) {
    for (; count > 0; --count) PopStateFlag();
}

void TDoc::BeginSensitiveOperation() {
    SensitiveDocument = this;
    ++SensitiveNesting;
}

// SensitiveDocument stays set; the count alone tells whether an operation is running.
void TDoc::EndSensitiveOperation() {
    --SensitiveNesting;
}
