#pragma once
// A folder list for choosing where to install: the drive's root and each
// folder down to the open one, a step further in each, then the open
// folder's subfolders (sorted by name) a step further still; row i stands
// for Folders()[i]. The open folder is the deepest part of the asked-for
// folder that exists on the drive (the drive's root when it lies on
// another). A double click opens the row's folder, then OnChange runs.

#include <functional>
#include <vector>

#include "platform/gui/ListBox.h"

class TFolderListBox : public TListBox {
public:
    TFolderListBox();

    // Lists the folder on the drive whose root is given; nothing without a
    // root.
    void SetFolder(const AnsiString& folder, const AnsiString& root);
    const std::vector<AnsiString>& Folders() const { return folders_; }
    // The folder of the selected row, empty when none is selected.
    AnsiString SelectedFolder() const;
    // The open folder, empty while nothing is listed.
    const AnsiString& OpenFolder() const { return open_; }
    // Opens the selected row's folder, as a double click on it does.
    void OpenSelected();

    std::function<void(TFolderListBox& sender)> OnChange;

private:
    std::vector<AnsiString> folders_;
    AnsiString root_;
    AnsiString open_;
};
