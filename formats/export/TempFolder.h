#pragma once
// TTempFolder: a new subfolder of the program's temporary folder that is
// removed with everything in it when the job that made it ends, however it
// ends.

#include "platform/rtl/Strings.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "platform/rtl/Exceptions.h"

class TTempFolder {
public:
    TTempFolder() : path_(CreateTempSubfolder()) {
        if (path_.empty()) throw EFCreateError(GetTempFolder());
    }
    ~TTempFolder() { DeleteFolderTree(path_); }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const AnsiString& Path() const { return path_; }

private:
    AnsiString path_;
};
