#pragma once
// One registry hive: the tree of keys and values of one root, kept in one
// file. Every change is made under the hive's lock file on the latest
// contents of the file and written out at once through a temporary file
// and a rename, so other processes see it and a killed writer never leaves
// a half-written hive. The file is outside input: a damaged one is
// reported once on stderr and read as an empty hive.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/SysTypes.h"

namespace qrv {

// Key and value names compare as the registry does: letter case ignored
// (simple Unicode upper-casing of UTF-8 text; other bytes as they are).
bool SameRegistryName(const AnsiString& a, const AnsiString& b);

struct TRegValueData {
    AnsiString Name;
    Cardinal Type = 0;
    std::vector<Byte> Data;
};

struct TRegKeyNode {
    AnsiString Name;
    std::vector<TRegValueData> Values;
    std::vector<std::unique_ptr<TRegKeyNode>> SubKeys;

    TRegKeyNode* FindSubKey(const AnsiString& name) const;
    TRegValueData* FindValue(const AnsiString& name);
    const TRegValueData* FindValue(const AnsiString& name) const;
};

class THive {
public:
    explicit THive(AnsiString fileName);

    // The process-wide hive object of a file.
    static THive& ForFile(const AnsiString& fileName);

    const AnsiString& FileName() const { return fileName_; }

    // Runs reader on the hive's contents, re-read first when the file has
    // changed since it was last read.
    void Read(const std::function<void(const TRegKeyNode& root)>& reader);

    // Applies change to the latest contents under the lock file and writes
    // the hive out. change answers false when it changed nothing; then
    // nothing is written and Change answers false too, as it does when the
    // hive cannot be written. Inside a batch the change is only collected.
    bool Change(const std::function<bool(TRegKeyNode& root)>& change);

    // A batch holds the lock file from its first begin to its last end and
    // writes all changes made meanwhile once, at the end. Batches nest.
    void BeginBatch();
    void EndBatch();

    // The file form of a tree and back; Decode fails on anything malformed.
    static std::vector<Byte> Encode(const TRegKeyNode& root);
    static bool Decode(const Byte* data, size_t size, TRegKeyNode& root);

private:
    struct TSignature {
        bool Exists = false;
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        long ModifiedSeconds = 0;
        long ModifiedNanoseconds = 0;
        bool operator==(const TSignature&) const = default;
    };

    void Refresh();
    bool WriteOut();
    int LockFile();

    std::mutex mutex_;
    AnsiString fileName_;
    TRegKeyNode root_;
    TSignature signature_;
    bool loaded_ = false;
    bool damageReported_ = false;
    int batchDepth_ = 0;
    int batchLock_ = -1;  // the lock file held by the batch, or -1
    bool batchChanged_ = false;
};

}  // namespace qrv
