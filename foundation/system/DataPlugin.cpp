/*
 * Opens a container file, checks its magic number and lists its named elements, whose data stays
 * in the file until it is asked for. The elements read through the one stream that the plugin
 * owns, so each read moves a shared file position, and an element is usable only while its plugin
 * exists and keeps that file open. The sizes are checked once, when a list is built, and the
 * reading methods rely on the offsets stored then.
 */
#include "foundation/system/DataPlugin.h"

#include "foundation/system/AppDataFolders.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/text/StringHelpers.h"
#include "platform/rtl/FileStream.h"
#include "platform/sys/Files.h"

namespace {

// Retry and Cancel buttons and the Retry answer of a message box.
constexpr int kRetryAnswer = 4;

}  // namespace

void TDPElement::SeekData() const { plugin_->Stream()->Seek(DataStart, soBeginning); }

Integer TDPElement::ReadData(void* buffer) const {
    SeekData();
    return plugin_->Stream()->Read(buffer, static_cast<Integer>(DataSize()));
}

AnsiString TDPElement::ReadDataString() const {
    AnsiString text(DataSize(), '\0');
    if (text.empty()) return text;
    Integer got = ReadData(text.data());
    // A short read leaves only the bytes that arrived, and a negative count gives an empty text.
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return text;
}

TDPElementList::TDPElementList(LongWord start, LongWord end, TDataPlugin& plugin) {
    TFileStream& stream = *plugin.Stream();
    // 64-bit positions: a size field near 4 GB must not wrap around.
    Int64 p = start;
    while (p < end) {
        // Every element needs its size field, its type and its name length,
        // and its size must cover its name and stay inside the range.
        if (p + 6 > end) throw EDataPluginError("Element header past the end of its range");
        stream.Seek(p, soBeginning);
        LongWord n = 0;
        stream.ReadBuffer(&n, 4);
        auto element = std::make_unique<TDPElement>(plugin);
        Byte k = 0;
        stream.ReadBuffer(&element->Kind, 1);
        stream.ReadBuffer(&k, 1);
        // The size counts from behind its own field: at p = 4 with n = 10 and a name of 3 bytes,
        // the data runs from 13 up to 18, where the next element starts.
        const Int64 next = p + 4 + static_cast<Int64>(n);
        // The lower bound keeps DataEnd from falling below DataStart, where the unsigned DataSize
        // would wrap around. It also makes each round of the loop move forward.
        if (n < 2u + k || next > end) throw EDataPluginError("Element size past the end of its range");
        element->Name.resize(k);
        if (k > 0) stream.ReadBuffer(element->Name.data(), k);
        element->DataStart = static_cast<LongWord>(p + 6 + k);
        element->DataEnd = static_cast<LongWord>(next);
        items_.push_back(std::move(element));
        p = next;
    }
}

TDPElement* TDPElementList::FindElement(const AnsiString& name) const {
    for (const auto& item : items_)
        if (item->Name == name) return item.get();
    return nullptr;
}

AnsiString TDPElementList::ReadElementText(const AnsiString& name, const AnsiString& defaultText) const {
    const TDPElement* element = FindElement(name);
    return element ? element->ReadDataString() : defaultText;
}

TDataPlugin::TDataPlugin() = default;

TDataPlugin::~TDataPlugin() {
    elements_.reset();
    stream_.reset();
}

bool TDataPlugin::Open(const AnsiString& fileName, LongWord magic) {
    // Elements of a file opened earlier are destroyed here, even when the new open fails, so
    // callers must not keep pointers to them.
    elements_.reset();
    stream_.reset();
    fileName_ = fileName;
    for (;;) {
        try {
            stream_ = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
            break;
        } catch (const EFOpenError&) {
            if (ShowMessageDlg("Cannot open file " + Quoted(fileName) + ".", mtError, mbRetry | mbCancel) !=
                kRetryAnswer)
                return false;
        }
    }
    try {
        LongWord found = 0;
        stream_->ReadBuffer(&found, 4);
        if (found != magic) throw EDataPluginError("Wrong magic number");
        const Int64 size = stream_->Size();
        // Offsets are 32-bit: a larger file cannot be listed.
        if (size > 0xFFFFFFFFll) throw EDataPluginError("File too large");
        // The first element starts at offset 4, right behind the magic number.
        elements_ = std::make_unique<TDPElementList>(4, static_cast<LongWord>(size), *this);
        return true;
    } catch (const Exception&) {
        elements_.reset();
        stream_.reset();
        ShowErrorMessage("File " + Quoted(fileName) + " is not a valid data plugin");
        return false;
    }
}

AnsiString ResolveDataPluginFileName(const AnsiString& path) {
    if (FileExists(path)) return path;
    const std::size_t slash = path.rfind(PathDelim);
    const AnsiString name = slash == AnsiString::npos ? path : path.substr(slash + 1);
    // A path that ends with a delimiter has no file name to look for in the data folder.
    if (name.empty()) return path;
    const AnsiString inDataFolder = GetAppFolder(4) + name;
    return FileExists(inDataFolder) ? inDataFolder : path;
}
