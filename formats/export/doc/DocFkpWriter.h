#pragma once
// TDocFkpWriter: files the character runs (CHPX) or paragraphs (PAPX) of a
// Word 97 text in 512-byte formatted disk pages. Entries are added in text
// order, each starting where the one before ended; an identical property
// list already on the page is shared; a full page is closed and a fresh one
// started. The bin table that maps file positions to pages is made from
// the pages once they have their place in the WordDocument stream.

#include <array>
#include <vector>

#include "platform/rtl/SysTypes.h"

using TFkpPage = std::array<Byte, 512>;

class TDocFkpWriter {
public:
    // paragraph: PAPX pages (13-byte entries, word-counted records), else
    // CHPX pages.
    explicit TDocFkpWriter(bool paragraph);

    // Files [startFc, endFc) with the property list (empty: no properties).
    void Add(LongWord startFc, LongWord endFc, const std::vector<Byte>& list);
    // Closes the page in progress (when it holds entries).
    void Finish();

    const std::vector<TFkpPage>& Pages() const { return pages_; }
    // The bin table: the first page's first position, each page's last
    // position, then the page numbers (firstPage + i).
    std::vector<Byte> BinTable(LongWord firstPage) const;

private:
    void NewPage();
    Integer EntryCount() const { return page_[511]; }

    bool paragraph_;
    TFkpPage page_{};
    Integer free_ = 0;
    Integer top_ = 0;
    std::vector<TFkpPage> pages_;
};
