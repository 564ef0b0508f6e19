#pragma once
// The files the installer carries: the payload appended to its program
// file (installer/PayloadFormat.h), checked whole (size and CRC-32 of the
// packed bytes, then the inflated size and every record's bounds) before
// anything is written, inflated once into memory and indexed. The same
// object keeps one install queue per component, decides per file whether a
// copy is needed (copy modes), measures a component's disk space, and
// writes a payload file with its stored date.
//
// TAttachedFiles owns the records and the queues; a queued file observes
// its record. Queues are filled on the main thread before the install
// worker starts and only read while it runs.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

// The payload is missing, cut short or damaged.
class EPayloadError : public Exception {
public:
    using Exception::Exception;
};

struct TAttachedFile {
    AnsiString Name;  // relative path, sub-folders separated by "\"
    Cardinal Size = 0;
    TDateTime Date = 0;
    std::size_t DataOffset = 0;  // of the first byte in the inflated payload
};

struct TFileToInstall {
    const TAttachedFile* AttachedFile = nullptr;
    AnsiString DestPath;
    bool Logged = true;  // its "File Copy:" and "Made Dir:" lines go into the install log
};

// Copy modes.
constexpr Integer cmIfAbsent = 0;     // only when the target does not exist
constexpr Integer cmIfDateDiffers = 1;  // unless the target has the same date
constexpr Integer cmAlways = 2;

constexpr int ComponentCount = 6;

// The payload's program file: written executable.
inline constexpr const char* ProgramFileName = "zqv";
// The window layer module the program loads from its own folder.
inline constexpr const char* WindowLayerFileName = "qrvgui.so";
// The thesaurus library the program loads from its own folder; in the
// payload when the build made it.
inline constexpr const char* ThesaurusFileName = "wweb32.so";

struct TComponent {
    const char* Caption;
    const char* FileList;  // names and folder prefixes (ending in "\"), separated by CR
};
extern const std::array<TComponent, ComponentCount> Components;

// The answer to a write error: mrAbort, mrRetry or mrIgnore (modal results
// 3, 4, 5).
using TWriteErrorQuestion = std::function<int(const AnsiString& message)>;

class TAttachedFiles {
public:
    // Reads the payload at the end of the program file; EPayloadError when
    // it is missing, cut short or damaged.
    static std::unique_ptr<TAttachedFiles> FromProgramFile(const AnsiString& programFile);
    // From inflated records; EPayloadError for a record that runs past the end.
    explicit TAttachedFiles(std::vector<Byte> data);
    ~TAttachedFiles();

    const std::vector<TAttachedFile>& Files() const { return files_; }
    const std::vector<TFileToInstall>& Queue(int component) const { return queues_[component]; }

    void ClearQueue(int component);
    // Queues the payload files that the name (or folder prefix) matches;
    // true when at least one was queued.
    bool AddFiles(const AnsiString& name, const AnsiString& destination, int component, Integer mode);
    bool AddFileToInstall(const TAttachedFile& file, const AnsiString& destination, int component, Integer requested,
                          Integer effective);
    // Disk bytes the files of a component's list need on the destination's drive.
    Int64 GetComponentSize(const AnsiString& fileList, const AnsiString& destination) const;
    // The bytes of all queued files (the progress maximum).
    Int64 GetTotalSize() const;
    // Writes one file (found by name from the last record back when file
    // is null) with its stored date; false only when the user chose Abort.
    bool ExtractFile(const TAttachedFile* file, const AnsiString& name, const AnsiString& target);

    // Every queued file is written whatever its mode (a fixed drive).
    bool ForceOverwrite = false;
    // While set, AddFileToInstall writes to the destination itself.
    bool ExactTarget = false;
    // Set by the caller: queued files below it go to UpdateList.
    AnsiString SharedFolder;
    // Full paths of the queued files below SharedFolder, "\t!" appended
    // for those asked to be copied only when absent.
    TStringList UpdateList;
    // Asked after a write error; without one the error aborts.
    TWriteErrorQuestion AskWriteError;

private:
    const TAttachedFile* FindLast(const AnsiString& name) const;
    void WriteOnce(const TAttachedFile& file, const AnsiString& target);

    std::vector<Byte> data_;
    std::vector<TAttachedFile> files_;
    std::array<std::vector<TFileToInstall>, ComponentCount> queues_;
};

// Temporary files of the setup: "~QuorvaneWordProcessorSetup" plus a number.
AnsiString GetTempPrefix();
AnsiString GetSetupTempFolder();
AnsiString GetTempFileNameEx();
void DeleteTempLeftovers();
Int64 RoundUpToCluster(const AnsiString& folder, Int64 bytes);
// Appends "/" to a non-empty path that does not end in one.
AnsiString AddBackslash(const AnsiString& path);
// The message of a write error for the file.
AnsiString WriteErrorMessage(const AnsiString& target);
