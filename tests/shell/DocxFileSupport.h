#pragma once
// Documents for the program's runs on a virtual display: a DOCX of RTF
// text written by the program's own writer into the sandbox.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/model/Document.h"
#include "document/model/DocSavingOptions.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/RtfTestSupport.h"
#include "tests/formats/import/LoadTestSupport.h"

namespace qrv::test {

inline std::string WriteDocxOf(const std::string& rtf, const std::string& name) {
    const std::string source = SandboxFile(name + ".rtf");
    std::ofstream(source, std::ios::binary) << rtf;
    TSaveDoc managers;
    TDoc doc(true);
    TRecordedPrompts prompts;
    EXPECT_TRUE(LoadFile(doc, source, prompts, fiRtf));
    const std::string path = SandboxFile(name);
    doc.FileName = path;
    TDocSavingOptions request;
    request.Format = fiDocx;
    doc.GetMainTextRange(request.Range);
    EXPECT_EQ(doc.WriteDocument(request), 0);
    return path;
}

}  // namespace qrv::test
