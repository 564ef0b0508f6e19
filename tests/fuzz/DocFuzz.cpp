// Word DOC files opened through the document load: the compound file, the
// file information block, the piece table, disk pages, styles and
// sections. A refusal is a normal outcome; a read document must end with a
// paragraph.
// Seeds: *.doc

#include "tests/fuzz/DocumentLoadFuzz.h"

namespace qrv::fuzz {

// The corpus documents are the seeds; the program writes no DOC files.
std::vector<Bytes> MakeSeeds() { return {}; }

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qrv::fuzz::LoadDocumentFile(data, size, "input.doc", fiDoc);
    return 0;
}
