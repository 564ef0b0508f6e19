// The nested data container (sound schemes): opening, then listing every
// nested range as elements and reading every element's data.
// Seeds: *.qsn

#include <cstdlib>
#include <cstring>

#include "foundation/system/DataPlugin.h"
#include "platform/gui/TestHooks.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {
namespace {

void PutLe32(Bytes& out, LongWord v) {
    for (int i = 0; i < 4; ++i) out.push_back(Byte(v >> (8 * i)));
}

// One element: the size field, type, name length, name and data.
Bytes Element(const std::string& name, const Bytes& data, Byte kind = 1) {
    Bytes out;
    PutLe32(out, LongWord(2 + name.size() + data.size()));
    out.push_back(kind);
    out.push_back(Byte(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::vector<Bytes> MakeSeeds() {
    Bytes magic;
    PutLe32(magic, SoundSchemeMagic);
    const Bytes text = {'d', 'i', 'n', 'g', '.', 'w', 'a', 'v'};
    return {magic + Element("NAME", text) + Element("SOUND", Element("FILE", text) + Element("VOLUME", {80}), 2),
            magic, magic + Element("", {})};
}

}  // namespace qrv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = qrv::fuzz::WriteScratchFile("input.qsn", data, size);
    // A file that is not a container is refused with a message: its answer.
    QueueModalAnswer(IDOK);
    {
        TDataPlugin plugin;
        if (plugin.Open(path, SoundSchemeMagic)) {
            // Ranges still to list, each inside the file; a well-formed one
            // holds elements of at least 6 bytes, so the walk ends.
            std::vector<std::unique_ptr<TDPElementList>> lists;
            std::vector<TDPElementList*> pending = {plugin.Elements()};
            while (!pending.empty()) {
                TDPElementList* list = pending.back();
                pending.pop_back();
                for (Integer i = 0; i < list->Count(); ++i) {
                    TDPElement& e = (*list)[i];
                    if (e.DataStart > e.DataEnd || e.DataEnd > size) std::abort();
                    std::vector<Byte> buffer(e.DataSize() + 1);
                    if (LongWord(e.ReadData(buffer.data())) > e.DataSize()) std::abort();
                    e.ReadDataString();
                    try {
                        lists.push_back(std::make_unique<TDPElementList>(e.DataStart, e.DataEnd, plugin));
                        pending.push_back(lists.back().get());
                    } catch (const EDataPluginError&) {
                    }
                }
                list->ReadElementText("NAME", "none");
            }
        }
    }
    ClearModalAnswers();
    return 0;
}
