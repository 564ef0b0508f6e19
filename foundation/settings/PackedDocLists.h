#pragma once
// The packed per-document lists of the settings ("WritingData" and
// "EbookMeta"): entries of a path and a record, the paths in portable form
// and front-coded against the entry before, the whole compressed with zlib.
// Reading treats the bytes as outside input: every length is checked, a
// record that does not fit ends the list, one that cannot be expanded is
// skipped, and nothing is read past the end.

#include <array>
#include <vector>

#include "platform/rtl/SysTypes.h"

// A document's writing statistics: seconds of writing, typed characters and
// the day index of its last use, 32 bits each.
struct TWritingDataEntry {
    AnsiString Path;
    std::array<Byte, 12> Record{};

    Integer LastUsedDay() const;
    friend bool operator==(const TWritingDataEntry&, const TWritingDataEntry&) = default;
};

// A document's eBook metadata block.
struct TEbookMetaEntry {
    AnsiString Path;
    std::vector<Byte> Meta;

    friend bool operator==(const TEbookMetaEntry&, const TEbookMetaEntry&) = default;
};

namespace qrv {

// Empty lists pack to no bytes. An entry whose stored name would not fit
// its one-byte length is left out rather than cut into another name.
std::vector<Byte> PackWritingData(const std::vector<TWritingDataEntry>& entries);
std::vector<TWritingDataEntry> UnpackWritingData(const std::vector<Byte>& packed);
std::vector<Byte> PackEbookMeta(const std::vector<TEbookMetaEntry>& entries);
std::vector<TEbookMetaEntry> UnpackEbookMeta(const std::vector<Byte>& packed);

// The front coding of one stored name against the previous stored one
// (both in portable form), and its expansion; Expand fails (false) when the
// name refers to more of the previous name than there is.
AnsiString FrontCodeName(const AnsiString& previous, const AnsiString& name);
bool ExpandName(const AnsiString& previous, const AnsiString& stored, AnsiString& name);

// zlib streams with a header; Inflate gives false for a stream that is
// damaged or would unpack to more than `limit` bytes.
std::vector<Byte> Deflate(const std::vector<Byte>& data);
bool Inflate(const std::vector<Byte>& packed, std::vector<Byte>& data, std::size_t limit);

}  // namespace qrv
