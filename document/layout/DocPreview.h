#pragma once
// TDocPreviewer: renders a document file into a bitmap without a window,
// for the previews of the file dialog, clips and envelopes. It loads the
// file quietly into a private headless document (no questions, no
// messages; a file that cannot be read leaves the previewer empty) and
// paints the first page with the normal painting code.

#include <memory>

#include "platform/rtl/SysTypes.h"

class TBitmap;
class TDoc;
struct TDocOpeningOptions;

class TDocPreviewer {
public:
    TDocPreviewer();
    ~TDocPreviewer();
    TDocPreviewer(const TDocPreviewer&) = delete;
    TDocPreviewer& operator=(const TDocPreviewer&) = delete;

    // Loads the file (format 7 detects it) into a new document, freeing the
    // one loaded before; with skipText only the properties are read; with
    // askPassword an encrypted file's password is asked for (the program's
    // password prompt), the one question the load may ask. True on
    // success.
    bool LoadDocument(const AnsiString& fileName, Integer format, bool skipText = false, bool askPassword = false);
    // Loads an RTF text made by the program (a page of properties).
    bool LoadRtf(const AnsiString& rtf);
    // Takes a document built by the caller (an envelope) as the loaded
    // one.
    void Adopt(std::unique_ptr<TDoc> document);
    // Paints the loaded document's first page. With fit False the bitmap is
    // made at least as large as the screen and the page + 20 pixels, at
    // 100 %; with fit True the bitmap keeps its size and the page is zoomed
    // so that its text width fills it. Nothing happens when empty.
    void PaintToBitmap(TBitmap& bitmap, bool fit);
    void FreeDocument();

    bool Loaded() const { return loaded_; }
    // The loaded document (owned), for callers that change it before
    // painting; nullptr when empty.
    TDoc* Document() const { return document_.get(); }

private:
    bool Load(const TDocOpeningOptions& opening, bool askPassword = false);

    std::unique_ptr<TDoc> document_;
    bool loaded_ = false;
};
