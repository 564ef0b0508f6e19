#pragma once
// A read-only container file of named, nestable elements (sound schemes are
// such files). After a caller-chosen 32-bit magic number the file holds a
// sequence of elements: a 32-bit size n of what follows, a type byte, a name
// length byte k, the name, and n - 2 - k bytes of data, which may again be a
// sequence of elements. Nothing is loaded up front: the lists keep the file
// offsets of each element's data, read on demand.

#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysTypes.h"

class TDataPlugin;
class TFileStream;

// Raised when a range does not hold a well-formed sequence of elements.
class EDataPluginError : public Exception {
public:
    using Exception::Exception;
};

class TDPElement {
public:
    explicit TDPElement(TDataPlugin& plugin) : plugin_(&plugin) {}

    AnsiString Name;
    Byte Kind = 0;
    // The data range: DataStart up to, not including, DataEnd.
    LongWord DataStart = 0;
    LongWord DataEnd = 0;

    LongWord DataSize() const { return DataEnd - DataStart; }
    // Moves the container's file position to the data, for callers that
    // stream it themselves.
    void SeekData() const;
    // Reads the data into a buffer of at least DataSize() bytes; returns
    // the number of bytes read.
    Integer ReadData(void* buffer) const;
    AnsiString ReadDataString() const;

private:
    TDataPlugin* plugin_;
};

class TDPElementList {
public:
    // Lists the elements of the file range [start, end); raises
    // EDataPluginError when the range is not a sequence of whole elements.
    TDPElementList(LongWord start, LongWord end, TDataPlugin& plugin);

    Integer Count() const { return static_cast<Integer>(items_.size()); }
    TDPElement& operator[](Integer i) const { return *items_[static_cast<std::size_t>(i)]; }
    // The first element of the name (compared exactly), or null.
    TDPElement* FindElement(const AnsiString& name) const;
    // The data of the element of the name as text, or the default.
    AnsiString ReadElementText(const AnsiString& name, const AnsiString& defaultText) const;

private:
    std::vector<std::unique_ptr<TDPElement>> items_;
};

class TDataPlugin {
public:
    TDataPlugin();
    ~TDataPlugin();
    TDataPlugin(const TDataPlugin&) = delete;
    TDataPlugin& operator=(const TDataPlugin&) = delete;

    // Opens the file (for reading, other writers denied), checks the magic
    // number and lists the top-level elements. When the file cannot be
    // opened the user may retry; failures are reported to the user and
    // give false.
    bool Open(const AnsiString& fileName, LongWord magic);

    const AnsiString& FileName() const { return fileName_; }
    // The open file; null before a successful open.
    TFileStream* Stream() const { return stream_.get(); }
    // The top-level elements; null before a successful open.
    TDPElementList* Elements() const { return elements_.get(); }

private:
    AnsiString fileName_;
    std::unique_ptr<TFileStream> stream_;
    std::unique_ptr<TDPElementList> elements_;
};

// The magic number of sound scheme files.
constexpr LongWord SoundSchemeMagic = 0xAFE54C04u;

// The path itself when it exists; else, when the data folder holds a file
// of the same name, that file's path; else the path unchanged.
AnsiString ResolveDataPluginFileName(const AnsiString& path);
