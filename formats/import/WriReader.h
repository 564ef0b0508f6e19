#pragma once
// TWriReader: Windows Write documents (".wri"), and the older files of the
// same layout. The file is a row of 128-byte pages: a header, the text
// from offset 128, then pages of character runs, paragraph runs and the
// font-name table. The reader keeps the text with its fonts, sizes, bold,
// italic, underline, super- and subscript, paragraphs with alignment,
// indents, line spacing and tab stops, and the pictures as metafiles;
// header and footer paragraphs and embedded objects are left out.
//
// The file is outside input: every offset, length and count is checked
// against the file before use; a value pointing outside is clamped (text
// end, property lengths, picture sizes) or ends that part (runs, fonts).

#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/SysTypes.h"

struct TLoadContext;

class TWriReader {
public:
    explicit TWriReader(TLoadContext& context);

    // True when the document was read; a failure shows "Error opening
    // document".
    bool Read();

private:
    // The run pages of one kind: the first and the page after the last.
    struct TRunPages {
        Integer First = 0;
        Integer Limit = 0;
        Integer Page = -1;
        Integer Record = 0;
        Integer LastProps = -2;  // bfprop of the record taken last
    };

    static constexpr Integer CharPropsSize = 6;
    static constexpr Integer ParaPropsSize = 78;

    bool LoadFile();
    void ReadHeader();
    void ReadFontTable();
    void ReadText();
    // Takes the next record of the pages: its end in the file and its
    // properties over the defaults in block; false when none is left.
    // changed tells whether the properties differ from the record before.
    bool NextRun(TRunPages& pages, Int64& limit, Byte* block, Integer blockSize, const Byte* defaults,
                 bool& changed);
    void NextParaRun();
    void NextCharRun();
    void MakeParFormat();
    void MakeCharFormat();
    void AdvanceParaRuns();
    void ApplyCharRuns();
    void AppendCharAttributes(bool changedOnly);
    void SkipSpecialParagraphs();
    void InsertPicture(Int64 start, Int64 end);
    void EndParagraph();

    TLoadContext& context_;
    std::vector<Byte> file_;
    // The file's fields, read through the checks (0 outside the file).
    TByteReader bytes_{nullptr, 0};
    Int64 size_ = 0;
    Int64 textEnd_ = 128;
    Integer pageCount_ = 0;
    Integer fontTablePage_ = 0;
    bool olderLayout_ = false;
    std::vector<Integer> fonts_;
    TRunPages charPages_;
    TRunPages paraPages_;
    Int64 charLimit_ = 0;
    Int64 paraLimit_ = 0;
    Byte charProps_[CharPropsSize] = {};
    Byte paraProps_[ParaPropsSize] = {};
    TCharFormat charFormat_{};
    TParFormat parFormat_{};
    bool headerFooterPara_ = false;
    bool picturePara_ = false;
    Int64 pos_ = 128;
};
