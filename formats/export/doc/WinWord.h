#pragma once
// The vocabulary the Word 97 binary writer and reader share: the names of
// the compound-file streams, the property codes (sprms) of character,
// paragraph, table and section property lists, the length of a property's
// operand, the packed DTTM dates and the page-number format codes.

#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysTypes.h"

// "WordDocument", "0Table", "1Table", "Data".
extern const WideChar* const WordStreamNames[4];

// Property codes.
enum : Word {
    sprmCFRMarkDel = 0x0800,
    sprmCFFldVanish = 0x0802,
    sprmCPicLocation = 0x6A03,
    sprmCHighlight = 0x2A0C,
    sprmCIstd = 0x4A30,
    sprmCFBold = 0x0835,
    sprmCFItalic = 0x0836,
    sprmCFStrike = 0x0837,
    sprmCFOutline = 0x0838,
    sprmCFShadow = 0x0839,
    sprmCFSmallCaps = 0x083A,
    sprmCFCaps = 0x083B,
    sprmCFVanish = 0x083C,
    sprmCKul = 0x2A3E,
    sprmCDxaSpace = 0x8840,
    sprmCIco = 0x2A42,
    sprmCHps = 0x4A43,
    sprmCHpsPos = 0x4845,
    sprmCIss = 0x2A48,
    sprmCHpsKern = 0x484B,
    sprmCRgFtc0 = 0x4A4F,
    sprmCRgFtc2 = 0x4A51,
    sprmCCharScale = 0x4852,
    sprmCFDStrike = 0x2A53,
    sprmCFImprint = 0x0854,
    sprmCFSpec = 0x0855,
    sprmCFEmboss = 0x0858,
    sprmCRgLid0_80 = 0x486D,
    sprmCCv = 0x6870,
    sprmCShd = 0xCA71,
    sprmCRgLid0 = 0x4873,
    sprmCCvUl = 0x6877,
    sprmCPbiIBullet = 0x6887,
    sprmCPbiGrf = 0x4888,

    sprmPJc80 = 0x2403,
    sprmPFKeep = 0x2405,
    sprmPFKeepFollow = 0x2406,
    sprmPFPageBreakBefore = 0x2407,
    sprmPIlvl = 0x260A,
    sprmPIlfo = 0x460B,
    sprmPFNoLineNumb = 0x240C,
    sprmPChgTabsPapx = 0xC60D,
    sprmPChgTabs = 0xC615,
    sprmPDxaRight80 = 0x840E,
    sprmPDxaLeft80 = 0x840F,
    sprmPDxaLeft180 = 0x8411,
    sprmPDyaLine = 0x6412,
    sprmPDyaBefore = 0xA413,
    sprmPDyaAfter = 0xA414,
    sprmPFInTable = 0x2416,
    sprmPFTtp = 0x2417,
    sprmPFNoAutoHyph = 0x242A,
    sprmPFWidowControl = 0x2431,
    sprmPOutLvl = 0x2640,
    sprmPHugePapx = 0x6646,
    sprmPFDyaBeforeAuto = 0x245B,
    sprmPFDyaAfterAuto = 0x245C,
    sprmPDxaRight = 0x845D,
    sprmPDxaLeft = 0x845E,
    sprmPDxaLeft1 = 0x8460,
    sprmPJc = 0x2461,
    sprmPFContextualSpacing = 0x246D,

    sprmTJc90 = 0x5400,
    sprmTFCantSplit = 0x3403,
    sprmTTableHeader = 0x3404,
    sprmTDyaRowHeight = 0x9407,
    sprmTDxaGapHalf = 0x9602,
    sprmTDefTable = 0xD608,
    sprmTDefTableShd80 = 0xD609,
    sprmTDefTableShd = 0xD612,
    sprmTCellTopColor = 0xD61A,
    sprmTCellLeftColor = 0xD61B,
    sprmTCellBottomColor = 0xD61C,
    sprmTCellRightColor = 0xD61D,
    sprmTCellPadding = 0xD632,
    sprmTCellPaddingDefault = 0xD634,
    sprmTTableWidth = 0xF614,
    sprmTSetShdTable = 0xD660,
    sprmTTableIndent = 0xF661,
    sprmTCellBrcType = 0xD662,
    sprmTDefTableShd2nd = 0xD670,
    sprmTJc = 0x548A,

    sprmSFEvenlySpaced = 0x3005,
    sprmSBkc = 0x3009,
    sprmSFTitlePage = 0x300A,
    sprmSCcolumns = 0x500B,
    sprmSDxaColumns = 0x900C,
    sprmSNfcPgn = 0x300E,
    sprmSFPgnRestart = 0x3011,
    sprmSFEndnote = 0x3012,
    sprmSLnc = 0x3013,
    sprmSNLnnMod = 0x5015,
    sprmSDxaLnn = 0x9016,
    sprmSDyaHdrTop = 0xB017,
    sprmSDyaHdrBottom = 0xB018,
    sprmSLBetween = 0x3019,
    sprmSLnnMin = 0x501B,
    sprmSPgnStart97 = 0x501C,
    sprmSBOrientation = 0x301D,
    sprmSXaPage = 0xB01F,
    sprmSYaPage = 0xB020,
    sprmSDxaLeft = 0xB021,
    sprmSDxaRight = 0xB022,
    sprmSDyaTop = 0x9023,
    sprmSDyaBottom = 0x9024,
    sprmSFpc = 0x303B,
    sprmSRncFtn = 0x303C,
    sprmSRncEdn = 0x303E,
    sprmSNFtn = 0x503F,
    sprmSNfcFtnRef = 0x5040,
    sprmSNEdn = 0x5041,
    sprmSNfcEdnRef = 0x5042,
    sprmSDxaColWidth = 0xF203,
    sprmSDxaColSpacing = 0xF204,
};

// The operand length of a property whose code stands at op - 2 of the
// list g; 0 when the list ends before the length can be known.
Integer SprmOperandLength(Word sprm, const std::vector<Byte>& g, std::size_t op);

// Packed dates: minute in bits 0-5, hour 6-10, day 11-15, month 16-19,
// year - 1900 in 20-28; 0 is no date.
LongWord EncodeDTTM(TDateTime time);
// The zero date-time for 0; the current date and time for fields that make
// no valid date.
TDateTime DecodeDTTM(LongWord dttm);

// The document model's page-number formats and Word's codes (1 and 4, 2
// and 3 swap; everything else is arabic); each is its own inverse.
Byte PageNumFormatToWord(Byte format);
Byte WordToPageNumFormat(Integer code);

// TEscherRecord: one Office drawing record with its child records (owned,
// in the order added). Written as its 8-byte header (version and
// instance, type, length), its body, then each child; a container's length
// covers its body and all its descendants and is computed when written.
class TEscherRecord {
public:
    TEscherRecord(Word verInstance, Word type) : VerInstance(verInstance), Type(type) {}

    TEscherRecord& AddChild(Word verInstance, Word type);
    // Appends a property (id, value) to the body and counts it in the
    // instance: the record becomes a property table of version 3.
    void AddProperty(Word id, LongWord value);
    LongWord GetSize() const;
    void WriteTo(std::vector<Byte>& out) const;

    Word VerInstance;
    Word Type;
    std::vector<Byte> Body;

private:
    std::vector<std::unique_ptr<TEscherRecord>> children_;
};
