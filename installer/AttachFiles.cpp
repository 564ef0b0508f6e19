/*
 * Unpacks the payload at the end of the setup program into memory, queues its records per
 * component and writes them to disk. FromProgramFile verifies and inflates the bytes, and the
 * constructor indexes them into files_. AddFiles then fills the queues, and ExtractFile writes one
 * record through WriteOnce, asking the user what to do when that fails. Queue entries point into
 * files_, so that vector must not change after construction.
 */
#include "installer/AttachFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>

#include "foundation/settings/PackedDocLists.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "installer/InstallLog.h"
#include "installer/PayloadFormat.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"

// ComponentCount sizes this table and the queues alike. With fewer rows than that, the remaining
// captions and file lists would be null pointers.
const std::array<TComponent, ComponentCount> Components = {{
    {"Quorvane Word Processor", "zqv\rqrvgui.so\rquorvane.png\rLicense.txt\rwweb32.so"},
    // The spellcheckers the build makes from the system's dictionaries.
    {"English spellchecker", "Spellcheck\\"},
    {"Hyphenation module", "Hyphenation.dat"},
    {"Document templates", "Templates\\"},
    {"Clip library", "Clip Library\\"},
    {"Basic sound scheme", "Basic.qsn"},
}};

namespace {

constexpr int mrAbortResult = 3;
constexpr int mrRetryResult = 4;

bool EndsWithBackslash(const AnsiString& s) { return !s.empty() && s.back() == '\\'; }

bool StartsWithNoCase(const AnsiString& s, const AnsiString& prefix) {
    return s.size() >= prefix.size() && SameTextNoCase(s.substr(0, prefix.size()), prefix);
}

// A record name as a path below the destination.
AnsiString LocalName(const AnsiString& name) {
    AnsiString local = name;
    for (char& c : local)
        if (c == '\\') c = PathDelim;
    return local;
}

std::vector<AnsiString> SplitLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end of the text acts as a last separator and is tested first, so text[i] is not read
        // there. Empty pieces are dropped: "a\r\rb" gives "a" and "b".
        if (i == text.size() || text[i] == '\r') {
            if (i > start) lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// The packed payload from the end of the program file, checked against its
// trailer.
std::vector<Byte> ReadPackedPayload(const AnsiString& programFile, qrv::payload::TTrailer& trailer) {
    const AnsiString damaged = "The setup program \"" + programFile +
                               "\" is damaged or incomplete.\rPlease download it again.";
    TFileStream file(programFile, fmOpenRead | fmShareDenyNone);
    const Int64 size = file.Size();
    // A file shorter than the trailer would make the seek position below negative.
    if (size < Int64(qrv::payload::TrailerSize)) throw EPayloadError(damaged);
    unsigned char raw[qrv::payload::TrailerSize];
    file.SetPosition(size - Int64(qrv::payload::TrailerSize));
    file.ReadBuffer(raw, Integer(sizeof raw));
    // The packed size is held against the file size before it is used to allocate the buffer and
    // to seek; the packed bytes lie directly before the trailer.
    if (!qrv::payload::DecodeTrailer(raw, trailer) || trailer.PackedSize == 0 ||
        Int64(trailer.PackedSize) > size - Int64(qrv::payload::TrailerSize))
        throw EPayloadError(damaged);
    std::vector<Byte> packed(trailer.PackedSize);
    file.SetPosition(size - Int64(qrv::payload::TrailerSize) - Int64(trailer.PackedSize));
    file.ReadBuffer(packed.data(), Integer(packed.size()));
    // The checksum covers the packed bytes, so damage is found before anything is inflated.
    if (crc32(0, packed.data(), uInt(packed.size())) != trailer.PackedCrc) throw EPayloadError(damaged);
    return packed;
}

// Sets the file's last-write time to a local date, in the two-second steps
// that the date of a file is compared in.
void SetFileDate(const AnsiString& path, TDateTime date) {
    std::time_t t = DateTimeToUnix(date);
    // An odd second is lowered by one, so 1001 becomes 1000.
    t -= t % 2;
    timespec times[2];
    // The first element is the access time and the second the write time; both get the stored
    // date.
    times[0].tv_sec = times[1].tv_sec = t;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw EFCreateError(path, errno);
}

}  // namespace

std::unique_ptr<TAttachedFiles> TAttachedFiles::FromProgramFile(const AnsiString& programFile) {
    qrv::payload::TTrailer trailer;
    std::vector<Byte> packed;
    // An EPayloadError already has its message and passes unchanged. Other exceptions, such as a
    // failed read, are turned into one, so the caller has a single type to handle.
    try {
        packed = ReadPackedPayload(programFile, trailer);
    } catch (const EPayloadError&) {
        throw;
    } catch (const Exception& e) {
        throw EPayloadError("The setup program cannot read its own file:\r" + e.Message());
    }
    std::vector<Byte> data;
    data.reserve(trailer.InflatedSize);
    // Success alone is not enough: the length must also equal the one in the trailer.
    if (!qrv::Inflate(packed, data, trailer.InflatedSize) || data.size() != trailer.InflatedSize)
        throw EPayloadError("The setup program \"" + programFile +
                            "\" is damaged or incomplete.\rPlease download it again.");
    return std::make_unique<TAttachedFiles>(std::move(data));
}

// A record is one length byte, the name, an 8-byte date, a 4-byte size and the data. A 3-letter
// name with 5 data bytes takes 13 + 3 + 5 = 21 bytes: the date is at 4, the size at 12, the data
// at 16, and the next record starts at 21.
TAttachedFiles::TAttachedFiles(std::vector<Byte> data) : data_(std::move(data)) {
    const std::size_t size = data_.size();
    std::size_t p = 0;
    while (p < size) {
        const std::size_t n = data_[p];
        // Subtracting p from size cannot wrap because p is below size here. The check covers the
        // whole header, so the reads below stay inside the data.
        if (size - p < 13 + n) throw EPayloadError("The setup program's files are damaged.");
        TAttachedFile f;
        f.Name.assign(reinterpret_cast<const char*>(&data_[p + 1]), n);
        p += 1 + n;
        // The date can start at any offset, so its bytes are copied instead of read through a
        // double pointer.
        std::memcpy(&f.Date, &data_[p], 8);
        f.Size = qrv::payload::GetUint32(&data_[p + 8]);
        f.DataOffset = p + 12;
        // The data must fit in what is left after the header. A date that is infinite or not a
        // number is refused here, before any later date conversion meets it.
        if (f.Size > size - f.DataOffset || f.Name.empty() || !std::isfinite(f.Date))
            throw EPayloadError("The setup program's files are damaged.");
        p = f.DataOffset + f.Size;
        files_.push_back(std::move(f));
    }
}

TAttachedFiles::~TAttachedFiles() { DeleteTempLeftovers(); }

void TAttachedFiles::ClearQueue(int component) { queues_[component].clear(); }

bool TAttachedFiles::AddFiles(const AnsiString& name, const AnsiString& destination, int component, Integer mode) {
    // The effective mode decides whether to copy; the requested one is passed along as well
    // because UpdateList marks files by what was asked for.
    const Integer effective = ForceOverwrite ? cmAlways : mode;
    if (EndsWithBackslash(name)) {
        bool any = false;
        // All records below the folder have to be offered, so the loop does not stop at the first
        // one queued.
        for (const TAttachedFile& f : files_)
            if (StartsWithNoCase(f.Name, name) && AddFileToInstall(f, destination, component, mode, effective))
                any = true;
        return any;
    }
    // The first record of that name decides. The result is false both when no record matches and
    // when the target needs no copy.
    for (const TAttachedFile& f : files_)
        if (SameTextNoCase(f.Name, name)) return AddFileToInstall(f, destination, component, mode, effective);
    return false;
}

bool TAttachedFiles::AddFileToInstall(const TAttachedFile& file, const AnsiString& destination, int component,
                                      Integer requested, Integer effective) {
    // With ExactTarget the destination is already the complete file path, and the record's own
    // name is not appended.
    const AnsiString target = ExactTarget ? destination : AddBackslash(destination) + LocalName(file.Name);
    if (effective != cmAlways && FileExists(target)) {
        if (effective == cmIfAbsent) return false;
        // Reached only when the target exists and the mode is cmIfDateDiffers; equal dates mean
        // there is nothing to copy.
        if (DateTimeToSeconds(GetFileWriteTime(target)) == DateTimeToSeconds(file.Date)) return false;
    }
    // The queue keeps the record's address, so file must be an element of files_. Whether the file
    // is logged is fixed now, at queueing time, from the current suspend state.
    queues_[component].push_back({&file, target, !InstallLog::Suspended()});
    if (!SharedFolder.empty() && target.compare(0, SharedFolder.size(), SharedFolder) == 0)
        UpdateList.Add(requested == cmIfAbsent ? target + "\t!" : target);
    return true;
}

Int64 TAttachedFiles::GetComponentSize(const AnsiString& fileList, const AnsiString& destination) const {
    Int64 total = 0;
    const std::vector<AnsiString> lines = SplitLines(fileList);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // Going backwards makes a plain name count its last record, the one FindLast would give,
        // while a folder prefix counts all its records. Files are rounded one by one: with
        // 4096-byte clusters, 100 and 5000 bytes need 4096 + 8192 = 12288.
        for (auto f = files_.rbegin(); f != files_.rend(); ++f) {
            if (EndsWithBackslash(*line)) {
                if (StartsWithNoCase(f->Name, *line)) total += RoundUpToCluster(destination, f->Size);
            } else if (SameTextNoCase(f->Name, *line)) {
                total += RoundUpToCluster(destination, f->Size);
                break;
            }
        }
    }
    return total;
}

// Adds the plain record sizes without cluster rounding, unlike GetComponentSize.
Int64 TAttachedFiles::GetTotalSize() const {
    Int64 total = 0;
    for (const auto& queue : queues_)
        for (const TFileToInstall& f : queue) total += f.AttachedFile->Size;
    return total;
}

const TAttachedFile* TAttachedFiles::FindLast(const AnsiString& name) const {
    for (auto f = files_.rbegin(); f != files_.rend(); ++f)
        if (SameTextNoCase(f->Name, name)) return &*f;
    return nullptr;
}

// The order matters: folders come first, the date is set after the content because writing would
// change it, and the log line comes last so that a failed file leaves none.
void TAttachedFiles::WriteOnce(const TAttachedFile& file, const AnsiString& target) {
    const auto slash = target.rfind(PathDelim);
    if (slash != AnsiString::npos && slash > 0 && !ForceDirectoriesLogged(target.substr(0, slash + 1)))
        throw EFCreateError(target, errno);
    TSafeFileStream::WriteFile(target, data_.data() + file.DataOffset, file.Size);
    if (file.Name == ProgramFileName && ::chmod(target.c_str(), 0755) != 0) throw EFCreateError(target, errno);
    SetFileDate(target, file.Date);
    InstallLog::AddLine("File Copy: " + target);
}

// A name with no record throws, since asking the user could not help. Write errors go to
// AskWriteError: Retry repeats the whole of WriteOnce, Abort gives false.
bool TAttachedFiles::ExtractFile(const TAttachedFile* file, const AnsiString& name, const AnsiString& target) {
    if (file == nullptr) file = FindLast(name);
    if (file == nullptr) throw EPayloadError("The setup program does not carry \"" + name + "\".");
    for (;;) {
        try {
            WriteOnce(*file, target);
            return true;
        } catch (const Exception&) {
            const int answer = AskWriteError ? AskWriteError(WriteErrorMessage(target)) : mrAbortResult;
            if (answer == mrAbortResult) return false;
            // Every other answer skips the file and still returns true, so true does not prove
            // that the file was written.
            if (answer != mrRetryResult) return true;
        }
    }
}

AnsiString WriteErrorMessage(const AnsiString& target) {
    return "Cannot create file \"" + target +
           "\".\rAnother application might already be using this file.\r\r"
           "Please make sure that the setup of Quorvane Word Processor is not blocked by your security software "
           "(firewall/antivirus) in any way.\rYou might want to temporarily disable your security software and try "
           "again.";
}

AnsiString GetTempPrefix() {
    AnsiString prefix = "~";
    for (char c : AnsiString("Quorvane Word Processor - Setup"))
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) prefix += c;
    return prefix;
}

AnsiString GetSetupTempFolder() {
    AnsiString folder = GetTempDirectory();
    // The personal folder stands in when the temporary directory does not exist.
    if (!DirectoryExists(folder)) folder = GetSpecialFolderPath(CSIDL_PERSONAL);
    return AddBackslash(folder);
}

// Counts up from 0 to the first free number: if 0 and 1 exist, the name ends in 2.tmp. Nothing is
// created, so a second call gives the same name until the caller makes the file.
AnsiString GetTempFileNameEx() {
    const AnsiString base = GetSetupTempFolder() + GetTempPrefix();
    for (Integer n = 0;; ++n) {
        const AnsiString name = base + std::to_string(n) + ".tmp";
        if (!FileExists(name) && !DirectoryExists(name)) return name;
    }
}

void DeleteTempLeftovers() {
    const AnsiString folder = GetSetupTempFolder();
    const AnsiString prefix = GetTempPrefix();
    TSearchRec rec;
    // Paths are collected first and deleted after FindClose, so the folder does not change while
    // it is being searched.
    std::vector<AnsiString> found;
    if (FindFirst(folder + prefix + "*", faAnyFile, rec)) {
        do {
            // The exact prefix is checked again so that deletion does not depend on how the search
            // matches its pattern.
            if (rec.Name.compare(0, prefix.size(), prefix) == 0) found.push_back(folder + rec.Name);
        } while (FindNext(rec));
        FindClose(rec);
    }
    for (const AnsiString& path : found) {
        if (DirectoryExists(path)) {
            DeleteFolderTree(path);
        } else {
            DeleteFile(path);
        }
    }
}

// The cluster size comes from the nearest existing parent, as the destination may not have been
// made yet: "/opt/app/" falls back to "/opt". With 4096-byte clusters, 5000 becomes (1 + 1) * 4096
// = 8192. An exact multiple, or an unknown cluster size, leaves the count as it is.
Int64 RoundUpToCluster(const AnsiString& folder, Int64 bytes) {
    AnsiString existing = folder;
    while (!existing.empty() && !DirectoryExists(existing)) {
        const auto slash = existing.rfind(PathDelim, existing.size() > 1 ? existing.size() - 2 : 0);
        existing = slash == AnsiString::npos || slash == 0 ? AnsiString("/") : existing.substr(0, slash);
    }
    const Int64 k = GetClusterSize(existing);
    if (k <= 0 || bytes % k == 0) return bytes;
    return (bytes / k + 1) * k;
}

AnsiString AddBackslash(const AnsiString& path) {
    // An empty path stays empty; a separator would turn it into the root folder.
    if (path.empty() || path.back() == PathDelim) return path;
    return path + PathDelim;
}
