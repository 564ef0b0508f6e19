#pragma once
// TCompoundFileWriter: builds a compound file (the container of Word 97
// documents) from the streams of its root storage, in the layout the
// reader TCompoundFile follows: 512-byte sectors, streams below 4 KB in
// the mini stream, the directory as a balanced tree of black entries.
// The whole file is made in memory and handed to the caller, who writes it
// with the save's usual temporary file and rename.

#include <vector>

#include "platform/rtl/SysTypes.h"

class TCompoundFileWriter {
public:
    // Adds a stream of the root storage; a name is at most 31 characters.
    void AddStream(const WideString& name, std::vector<Byte> bytes);
    // The file's bytes.
    std::vector<Byte> Build() const;

private:
    struct TStream {
        WideString Name;
        std::vector<Byte> Bytes;
    };
    std::vector<TStream> streams_;
};
