#pragma once
// Files for the spelling tests: whole files written and read back, own
// spellcheckers, and text given a language.

#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/app/ProgramStatus.h"
#include "foundation/styles/FormatRecords.h"
#include "language/SpellLexicon.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/SysTypes.h"
#include "tests/common/Sandbox.h"

namespace qrv::test {

// The main window's status, as a long run shows its progress there.
class TProgressLog : public IProgramStatus {
public:
    void UpdatePendingUI() override {}
    void BeginProgress(Integer maximum, const AnsiString& message) override {
        Events.push_back("begin " + std::to_string(maximum) + " " + message);
    }
    void SetProgressPosition(Integer position) override { Events.push_back("at " + std::to_string(position)); }
    void EndProgress(bool) override { Events.push_back("end"); }
    void SuspendProgress() override {}
    void ResumeProgress() override {}
    void SetStatusMessage(Byte, const AnsiString&) override {}
    void PlaceFormAtBottom(TForm&, Byte) override {}
    std::vector<std::string> Events;
};

inline void WriteText(const AnsiString& path, const AnsiString& text) {
    TSafeFileStream::WriteFile(path, text.data(), text.size());
}

inline AnsiString ReadText(const AnsiString& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A descriptor of the program's own kind for the language in the sandbox,
// its packed lexicon holding the words.
inline void InstallOwn(const AnsiString& name, LANGID lang, const std::vector<AnsiString>& words) {
    WriteText(SandboxFile(name + ".zlx"), BuildPackedLexicon(words, lang, false));
    WriteText(SandboxFile(name + ".qsc"), "[General]\r\nLanguage=" + std::to_string(lang) +
                                              "\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=" + name + ".zlx\r\n");
}

// Gives the range the language as an edit would.
inline void MarkLanguage(TDoc& doc, Integer par, Integer start, Integer end, Integer lang) {
    TCompoundFragment range;
    range.SetSingleRange(par, start, par, end);
    TCharFormat change = UndefinedCharFormat;
    change[csLanguage] = lang;
    Byte flags = 0;
    doc.PerformOperation(otFormatFont, {&range, nullptr, &change, &flags});
}

}  // namespace qrv::test
