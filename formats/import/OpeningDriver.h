#pragma once
// TOpeningDriver: the steps of TDoc::Load for one call: open the source,
// check or detect the format, ask about files that are no text, run the
// reader, complete and repair what it read, and clean up. Whatever ends
// the load (success, a refusal, a reader's failure, a cancelled prompt or
// an abort), the temporary copy and the unpacked package are removed when
// the driver goes.

#include "formats/import/LoadContext.h"

class TDoc;
struct TDocOpeningOptions;
struct TLoadPrompts;

class TOpeningDriver {
public:
    TOpeningDriver(TDoc& doc, TDocOpeningOptions& options, const TLoadPrompts& prompts);
    ~TOpeningDriver();
    TOpeningDriver(const TOpeningDriver&) = delete;
    TOpeningDriver& operator=(const TOpeningDriver&) = delete;

    // True when the document was read.
    bool Run();

    const TLoadContext& Context() const { return context_; }

private:
    bool OpenFile();
    bool CopyFileAside();
    bool SettleFormat();
    bool RunReader();
    bool ReadPlainText();
    void TakeFormatTemplate();
    void KeepDocumentFile();
    void CompleteDocument();
    void AlignLaterSections();
    void AppendStories();
    void PlaceCaret();
    void SetUpView();
    void EndProgress();

    TLoadContext context_;
    AnsiString copyPath_;
    bool progressStarted_ = false;
};
