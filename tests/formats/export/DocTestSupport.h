#pragma once
// Test support for the Word DOC writer and reader: a document written as
// DOC into memory, DOC bytes read back into a document, and the little-endian
// values of hand-built DOC structures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace qrv::test {

// The main text as a DOC file (or another format) in memory; empty when the
// writer failed.
inline std::vector<Byte> WriteDocToMemory(TDoc& doc, Integer format = fiDoc) {
    TMemory memory;
    TDocSavingOptions request;
    request.Target = svMemory;
    request.Memory = &memory;
    request.Format = format;
    doc.GetMainTextRange(request.Range);
    if (doc.WriteDocument(request) != 0) return {};
    return std::vector<Byte>(memory.Data(), memory.Data() + memory.Size());
}

// Reads the bytes as a DOC file (the reader reads files only); no message
// may be shown.
inline bool ReadBack(const std::vector<Byte>& bytes, TDoc& into) {
    const std::string path = SandboxFile("written.doc");
    TSafeFileStream::WriteFile(path, bytes.data(), bytes.size());
    TRecordedPrompts prompts;
    const bool ok = LoadFile(into, path, prompts, fiDoc);
    EXPECT_TRUE(prompts.Shown.empty()) << prompts.Shown.front();
    return ok;
}

// Appends v as a little-endian 16-bit or 32-bit value, for DOC structures
// built by hand.
inline void Put16(std::vector<Byte>& out, Integer v) {
    out.push_back(Byte(v & 0xFF));
    out.push_back(Byte((v >> 8) & 0xFF));
}
inline void Put32(std::vector<Byte>& out, LongWord v) {
    Put16(out, Integer(v & 0xFFFF));
    Put16(out, Integer(v >> 16));
}

}  // namespace qrv::test
