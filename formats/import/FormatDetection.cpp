// Format detection on the first chunk of a file.

#include "formats/import/FormatDetection.h"

#include <cctype>
#include <cstring>

#include "formats/export/encryption/Encrypt.h"
#include "formats/export/UnpackedZip.h"
#include "document/model/DocOpeningOptions.h"
#include "formats/import/LoadInput.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/ByteReader.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"

// Tells which import format an input has from its first buffered chunk and its size, unpacking
// zip-based files along the way. DetectFormat goes down the format indexes from fiWrite to fiRtf
// and stops at the first test that passes, so a test further down may count on the ones above
// having failed. The two package tests share a single unpacking attempt, whose result stays in the
// caller's TLoadPackage, and the Word answer is kept as well. A detector therefore serves one
// input; another input needs a new detector and package.
TWordBinaryProbe* WordBinaryProbe = nullptr;

namespace {

constexpr Byte CompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The fill is compared first, so a chunk shorter than the signature fails without memcmp reading
// past it.
bool StartsWith(const TLoadInput& input, const Byte* bytes, Integer count) {
    return input.BufferFill >= count && std::memcmp(input.Buffer, bytes, static_cast<std::size_t>(count)) == 0;
}

}  // namespace

TLoadPackage::TLoadPackage() = default;

TLoadPackage::~TLoadPackage() {
    // The archive object was built on the folder, so it goes before the tree is deleted. The
    // substr drops the trailing delimiter that folder_ carries.
    zip_.reset();
    if (!folder_.empty()) DeleteFolderTree(folder_.substr(0, folder_.size() - 1));
}

bool TLoadPackage::Open(TLoadInput& input) {
    if (zip_) return true;
    if (!input.File()) return false;
    // A folder left by a failed attempt is used again, so one package makes at most one folder.
    if (folder_.empty()) {
        const AnsiString folder = CreateTempSubfolder();
        if (folder.empty()) return false;
        folder_ = folder + PathDelim;
    }
    try {
        zip_ = std::make_unique<TUnpackedZip>(input.File()->Handle(), folder_);
    } catch (const Exception&) {
        zip_.reset();
        return false;
    }
    return true;
}

// An empty entry succeeds with empty bytes. On false, bytes may already have been resized, so
// callers must not use it.
bool TLoadPackage::ReadEntry(const AnsiString& name, AnsiString& bytes) {
    if (!zip_) return false;
    const AnsiString path = folder_ + name;
    try {
        if (!zip_->ExtractFile(path, AnsiString())) return false;
        TFileStream file(path, fmOpenRead | fmShareDenyNone);
        const Int64 size = file.Size();
        if (size < 0 || size > TUnpackedZip::MaxEntrySize) return false;
        bytes.assign(static_cast<std::size_t>(size), '\0');
        if (size > 0) file.ReadBuffer(bytes.data(), static_cast<Integer>(size));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool IsWriteHeader(const Byte* bytes, Integer count, Int64 fileSize) {
    // Zero needs its own test because 0 % 128 is 0. A size of 1280 passes (10 * 128), 1300 does
    // not.
    if (fileSize <= 0 || fileSize % 128 != 0 || count < 128) return false;
    TByteReader reader(bytes, static_cast<std::size_t>(count));
    const std::uint32_t ident = reader.U16At(0);
    return (ident == 0xBE31 || ident == 0xBE32) && reader.U16At(4) == 0xAB00;
}

bool TFormatDetector::CheckFormat(Integer format) {
    switch (format) {
        case fiRtf: return IsRtf();
        case fiDoc: return IsWordBinary();
        case fiDocx: return IsDocxPackage();
        case fiOdt: return IsOdtPackage();
        case fiEncrypted: return IsEncrypted();
        case fiWrite: return IsWrite();
        default: return format > fiWrite;
    }
}

Integer TFormatDetector::DetectFormat() {
    // Relies on the numeric order of the indexes: renumbering them changes which test wins.
    for (Integer format = fiWrite; format >= fiRtf; --format)
        if (CheckFormat(format)) return format;
    return fiText;
}

bool TFormatDetector::HasControlBytes() const {
    for (Integer i = input_.BufferFill - 1; i >= 0; --i) {
        const Byte b = input_.Buffer[i];
        if (b < 9 || (b >= 17 && b <= 30)) return true;
    }
    return false;
}

bool TFormatDetector::StartsAsRtf() const {
    Integer at = 0;
    while (at < input_.BufferFill && std::isspace(input_.Buffer[at])) ++at;
    return IsRtfAt(at);
}

bool TFormatDetector::IsRtfAt(Integer at) const {
    // More than five bytes must remain in the input, and the five compared must be in the buffer:
    // a file holding just "{\rtf" fails, one byte more passes.
    if (input_.InputSize - at <= 5 || input_.BufferFill - at < 5) return false;
    const Byte* b = input_.Buffer + at;
    auto lower = [](Byte c) { return c >= 'A' && c <= 'Z' ? Byte(c + 32) : c; };
    return b[0] == '{' && b[1] == '\\' && lower(b[2]) == 'r' && lower(b[3]) == 't' && lower(b[4]) == 'f';
}

bool TFormatDetector::IsWordBinary() {
    // The answer is kept, so the probe is asked once per detector.
    if (wordCheck_ == 0) {
        const bool word = WordBinaryProbe ? WordBinaryProbe->IsWordDocument(input_)
                                          : StartsWith(input_, CompoundFileSignature, 8);
        wordCheck_ = word ? 1 : 2;
    }
    return wordCheck_ == 1;
}

bool TFormatDetector::UnpackZip() {
    if (!zipTried_) {
        // Set before the attempt, so an archive that fails to open is not unpacked again for the
        // second package test.
        zipTried_ = true;
        static constexpr Byte local[4] = {'P', 'K', 3, 4};
        if (StartsWith(input_, local, 4)) package_.Open(input_);
    }
    return package_.Zip() != nullptr;
}

bool TFormatDetector::IsDocxPackage() {
    AnsiString types;
    if (!UnpackZip() || !package_.ReadEntry("[Content_Types].xml", types)) return false;
    return types.find("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml") !=
               AnsiString::npos ||
           types.find("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml") !=
               AnsiString::npos;
}

bool TFormatDetector::IsOdtPackage() {
    AnsiString mime;
    // The whole entry must match; even a trailing line break makes the test fail.
    return UnpackZip() && package_.ReadEntry("mimetype", mime) && mime == "application/vnd.oasis.opendocument.text";
}

bool TFormatDetector::IsEncrypted() const {
    return input_.BufferFill >= EncryptedSignatureSize && IsEncryptedDocument(input_.Buffer, input_.InputSize);
}

bool TFormatDetector::IsWrite() const {
    return IsWriteHeader(input_.Buffer, input_.BufferFill, input_.InputSize);
}
