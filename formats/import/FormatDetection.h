#pragma once
// Format detection: one test per format index on the first chunk of a file
// (TLoadInput), run in the order Windows Write, encrypted document, ODT,
// DOCX, Word DOC, RTF; plain text when none matches.
//
// The package tests unpack the zip once into TLoadPackage, which the
// readers then use; the Word test asks TWordBinaryProbe, which the Word
// reader provides. Every test reads from the load's own read-only handle.

#include <memory>

#include "platform/rtl/SysTypes.h"

class TLoadInput;
class TUnpackedZip;

// The unpacked package of a DOCX or ODT file: its temporary folder is
// removed with everything in it when the package goes, whatever ended the
// load.
class TLoadPackage {
public:
    TLoadPackage();
    ~TLoadPackage();
    TLoadPackage(const TLoadPackage&) = delete;
    TLoadPackage& operator=(const TLoadPackage&) = delete;

    // Reads the archive over the input's file; false when it cannot.
    bool Open(TLoadInput& input);
    // The entry's bytes (extracted into the folder first), or false when
    // the archive has no such entry or it cannot be unpacked.
    bool ReadEntry(const AnsiString& name, AnsiString& bytes);
    const AnsiString& Folder() const { return folder_; }  // with a trailing delimiter
    TUnpackedZip* Zip() const { return zip_.get(); }

private:
    AnsiString folder_;
    std::unique_ptr<TUnpackedZip> zip_;
};

// Decides whether a file is a Word document. The Word reader installs one
// that opens the compound file and keeps what it opened for reading; until
// then the built-in test below stands in.
class TWordBinaryProbe {
public:
    virtual ~TWordBinaryProbe() = default;
    virtual bool IsWordDocument(TLoadInput& input) = 0;
};
// The probe in use; nullptr: a file that starts with the compound-file
// signature counts as a Word document (which the opening driver then
// refuses, having no reader for it).
extern TWordBinaryProbe* WordBinaryProbe;

class TFormatDetector {
public:
    TFormatDetector(TLoadInput& input, TLoadPackage& package) : input_(input), package_(package) {}

    // True when the input passes the test of the format index; indexes
    // above fiWrite always pass.
    bool CheckFormat(Integer format);
    // The first format of the detection order that passes; fiText when
    // none does.
    Integer DetectFormat();
    // Any byte of the first chunk below 9 or from 17 to 30.
    bool HasControlBytes() const;
    // The RTF test after any leading white space, as RTF handed over in
    // memory (pasted, or kept in the settings) is taken.
    bool StartsAsRtf() const;

private:
    bool IsRtf() const { return IsRtfAt(0); }
    bool IsRtfAt(Integer at) const;
    bool IsWordBinary();
    bool IsDocxPackage();
    bool IsOdtPackage();
    bool IsEncrypted() const;
    bool IsWrite() const;
    bool UnpackZip();

    TLoadInput& input_;
    TLoadPackage& package_;
    Byte wordCheck_ = 0;  // 0 not run, 1 Word, 2 not Word
    bool zipTried_ = false;
};

// Windows Write files and the older files of the same layout (the page
// count at offset 96 left 0): the header's identification words.
bool IsWriteHeader(const Byte* bytes, Integer count, Int64 fileSize);
