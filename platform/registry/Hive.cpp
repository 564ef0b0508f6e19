#include "platform/registry/Hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/rtl/ByteReader.h"
#include "platform/sys/SpecialFolders.h"

namespace qrv {

namespace {

// File layout: the magic, the CRC-32 and length of the body, the body.
// The body is the root key; a key is its name, its values (name, type,
// data) and its sub-keys, every count and length a 32-bit little-endian
// number and every name or data block preceded by its length.
constexpr char kMagic[8] = {'Q', 'R', 'V', 'H', 'I', 'V', 'E', '1'};
constexpr size_t kHeaderSize = sizeof kMagic + 8;
constexpr int kMaxDepth = 512;
// A key needs at least its name length and two counts, a value its name
// length, type and data length.
constexpr size_t kMinRecord = 12;

void PutNumber(std::vector<Byte>& out, Cardinal value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(value >> (8 * i)));
}

void PutBlock(std::vector<Byte>& out, const void* data, size_t size) {
    PutNumber(out, static_cast<Cardinal>(size));
    const Byte* bytes = static_cast<const Byte*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void PutKey(std::vector<Byte>& out, const TRegKeyNode& key) {
    PutBlock(out, key.Name.data(), key.Name.size());
    PutNumber(out, static_cast<Cardinal>(key.Values.size()));
    for (const TRegValueData& value : key.Values) {
        PutBlock(out, value.Name.data(), value.Name.size());
        PutNumber(out, value.Type);
        PutBlock(out, value.Data.data(), value.Data.size());
    }
    PutNumber(out, static_cast<Cardinal>(key.SubKeys.size()));
    for (const auto& sub : key.SubKeys) PutKey(out, *sub);
}

// Reads the keys of a hive's body.
class TKeyReader {
public:
    TKeyReader(const Byte* data, size_t size) : in_(data, size) {}

    size_t Left() const { return in_.Left(); }

    bool Number(Cardinal& value) { return in_.U32(value); }

    bool Block(const Byte*& start, size_t& size) {
        Cardinal length = 0;
        if (!Number(length) || !in_.Bytes(length, start)) return false;
        size = length;
        return true;
    }

    bool Text(AnsiString& text) {
        Cardinal length = 0;
        return Number(length) && in_.Text(text, length);
    }

    bool Key(TRegKeyNode& key, int depth) {
        if (depth > kMaxDepth || !Text(key.Name)) return false;
        Cardinal count = 0;
        if (!Number(count) || count > Left() / kMinRecord) return false;
        key.Values.resize(count);
        for (TRegValueData& value : key.Values) {
            const Byte* start = nullptr;
            size_t size = 0;
            if (!Text(value.Name) || !Number(value.Type) || !Block(start, size)) return false;
            value.Data.assign(start, start + size);
        }
        if (!Number(count) || count > Left() / kMinRecord) return false;
        key.SubKeys.reserve(count);
        for (Cardinal i = 0; i < count; ++i) {
            key.SubKeys.push_back(std::make_unique<TRegKeyNode>());
            if (!Key(*key.SubKeys.back(), depth + 1)) return false;
        }
        return true;
    }

private:
    TByteReader in_;
};

// One code point of UTF-8 text, upper-cased; a byte that starts no valid
// sequence stands for itself (offset so it never equals a code point).
UChar32 NextFolded(const AnsiString& text, int32_t& index) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t start = index;
    UChar32 c = 0;
    U8_NEXT(bytes, index, length, c);
    if (c < 0) {
        index = start + 1;
        return 0x110000 + bytes[start];
    }
    return u_toupper(c);
}

bool ReadWholeFile(int fd, std::vector<Byte>& out) {
    Byte buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        out.insert(out.end(), buffer, buffer + got);
    }
}

bool WriteWholeFile(int fd, const std::vector<Byte>& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

AnsiString FolderOf(const AnsiString& path) {
    const auto slash = path.rfind(PathDelim);
    return slash == AnsiString::npos || slash == 0 ? AnsiString("/") : path.substr(0, slash);
}

// Opens and locks a lock file; -1 when that fails. Closing the descriptor
// releases the lock.
int OpenLocked(const AnsiString& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

bool SameRegistryName(const AnsiString& a, const AnsiString& b) {
    int32_t i = 0, j = 0;
    const auto sizeA = static_cast<int32_t>(a.size());
    const auto sizeB = static_cast<int32_t>(b.size());
    while (i < sizeA && j < sizeB) {
        if (NextFolded(a, i) != NextFolded(b, j)) return false;
    }
    return i == sizeA && j == sizeB;
}

TRegKeyNode* TRegKeyNode::FindSubKey(const AnsiString& name) const {
    for (const auto& sub : SubKeys) {
        if (SameRegistryName(sub->Name, name)) return sub.get();
    }
    return nullptr;
}

TRegValueData* TRegKeyNode::FindValue(const AnsiString& name) {
    for (TRegValueData& value : Values) {
        if (SameRegistryName(value.Name, name)) return &value;
    }
    return nullptr;
}

const TRegValueData* TRegKeyNode::FindValue(const AnsiString& name) const {
    return const_cast<TRegKeyNode*>(this)->FindValue(name);
}

THive::THive(AnsiString fileName) : fileName_(std::move(fileName)) {}

THive& THive::ForFile(const AnsiString& fileName) {
    static std::mutex guard;
    static std::map<AnsiString, std::unique_ptr<THive>> hives;
    std::lock_guard<std::mutex> lock(guard);
    auto& hive = hives[fileName];
    if (!hive) hive = std::make_unique<THive>(fileName);
    return *hive;
}

std::vector<Byte> THive::Encode(const TRegKeyNode& root) {
    std::vector<Byte> body;
    PutKey(body, root);
    std::vector<Byte> out(kMagic, kMagic + sizeof kMagic);
    PutNumber(out, static_cast<Cardinal>(crc32(0L, body.data(), static_cast<uInt>(body.size()))));
    PutNumber(out, static_cast<Cardinal>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool THive::Decode(const Byte* data, size_t size, TRegKeyNode& root) {
    root = TRegKeyNode();
    if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
    TKeyReader header(data + sizeof kMagic, 8);
    Cardinal checksum = 0, length = 0;
    header.Number(checksum);
    header.Number(length);
    const Byte* body = data + kHeaderSize;
    if (length != size - kHeaderSize || crc32(0L, body, static_cast<uInt>(length)) != checksum) return false;
    TKeyReader reader(body, length);
    TRegKeyNode parsed;
    if (!reader.Key(parsed, 0) || reader.Left() != 0) return false;
    root = std::move(parsed);
    return true;
}

void THive::Refresh() {
    const int fd = open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        root_ = TRegKeyNode();
        signature_ = TSignature();
        loaded_ = true;
        return;
    }
    struct stat st {};
    TSignature now;
    if (fstat(fd, &st) == 0) {
        now = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    if (loaded_ && now.Exists && now == signature_) {
        close(fd);
        return;
    }
    std::vector<Byte> data;
    const bool read = now.Exists && ReadWholeFile(fd, data);
    close(fd);
    if (!read || !Decode(data.data(), data.size(), root_)) {
        root_ = TRegKeyNode();
        if (!damageReported_) {
            std::fprintf(stderr, "The registry file \"%s\" is damaged; its contents are ignored.\n", fileName_.c_str());
            damageReported_ = true;
        }
    }
    signature_ = now;
    loaded_ = true;
}

void THive::Read(const std::function<void(const TRegKeyNode& root)>& reader) {
    std::lock_guard<std::mutex> lock(mutex_);
    // While a batch holds the lock file nobody else writes, and the
    // collected changes are not in the file yet.
    if (batchLock_ < 0) Refresh();
    reader(root_);
}

bool THive::WriteOut() {
    const std::vector<Byte> data = Encode(root_);
    // Only the holder of the lock file writes, so one temporary name will do.
    const AnsiString temp = fileName_ + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteWholeFile(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), fileName_.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable.
    const int folder = open(FolderOf(fileName_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    struct stat st {};
    if (stat(fileName_.c_str(), &st) == 0) {
        signature_ = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    } else {
        loaded_ = false;
    }
    return true;
}

int THive::LockFile() {
    if (!ForceDirectories(FolderOf(fileName_))) return -1;
    return OpenLocked(fileName_ + ".lock");
}

bool THive::Change(const std::function<bool(TRegKeyNode& root)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (batchLock_ >= 0) {
        if (!change(root_)) return false;
        batchChanged_ = true;
        return true;
    }
    const int lockFile = LockFile();
    if (lockFile < 0) return false;
    // Another process may have written since this one last looked.
    Refresh();
    bool written = change(root_);
    if (written && !WriteOut()) {
        // The change did not reach the file: read the file again next time.
        loaded_ = false;
        written = false;
    }
    close(lockFile);
    return written;
}

void THive::BeginBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (batchDepth_++ > 0) return;
    // Without the lock file the changes go out one by one as usual.
    batchLock_ = LockFile();
    batchChanged_ = false;
    if (batchLock_ >= 0) Refresh();
}

void THive::EndBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (batchDepth_ == 0 || --batchDepth_ > 0 || batchLock_ < 0) return;
    if (batchChanged_ && !WriteOut()) loaded_ = false;
    close(batchLock_);
    batchLock_ = -1;
    batchChanged_ = false;
}

}  // namespace qrv
