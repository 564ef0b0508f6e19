#pragma once
// Test support: every test runs with QRV_PLATFORM_ROOT set to a fresh,
// empty folder of its own, removed again after the test.

#include <string>

namespace qrv::test {

// The current test's sandbox root.
std::string SandboxPath();

// A path below the sandbox root (no file is created).
std::string SandboxFile(const std::string& relative);

// The folder of the source tree and of the shared corpus of real documents.
std::string SourcePath(const std::string& relative);
std::string CorpusPath(const std::string& relative);
// False where the corpus is not checked out beside the source tree; tests
// that read it skip then.
bool CorpusAvailable();

// A whole file's bytes ("" when it cannot be read), and a whole file
// written from bytes, its folders made first.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Whether the text (a file's bytes, an XML part) holds the part.
inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace qrv::test
