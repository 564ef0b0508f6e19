// The address-book manager and the offer to keep a new address.

#include "dialogs/envelopes/ManageAddrBooks.h"

#include <memory>

#include "dialogs/envelopes/EditAddr.h"
#include "dialogs/envelopes/EditAddrBook.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/User.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/sys/ShellOpen.h"

namespace {

// Runs the modal manager over the book files of one folder and, apart from it, offers to store an
// envelope's address in one of those books. The form pairs list rows with books_ by position, so a
// row number serves as an index into it. Creating, editing and deleting act on the files first,
// and Refresh then reads the folder again to bring the rows and buttons into line. The offer
// searches the books, asks, makes sure a book exists, lets the user adjust the entry and then
// saves it. ManagerShown is the one state shared outside the form and is set around its modal run.
bool ManagerShown = false;
constexpr Byte KeepAddressQuestion = 13;

// The slash stays on the result: "/a/b.txt" gives "/a/", and a name without a slash gives an empty
// string. NewBook relies on this both to compare with the book folder and to cut the folder off by
// its length.
AnsiString FolderOf(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash + 1);
}

}  // namespace

TManageAddrBookFrm::TManageAddrBookFrm() : TStdDlgForm(420, 290) {
    SetCaption("Address Books");
    SetHelpTopic(36500);
    Buttons->ButtonIndexes = "1";
    Buttons->CreateButtons();
    if (Buttons->Buttons[1]) Buttons->Buttons[1]->SetCaption("Close");
    PlaceDesigned(FolderLbl, *this, 10, 10, 300, 16);
    FolderLbl.SetCaption("Address Book &folder:");
    PlaceDesigned(FldrEdt, *this, 10, 28, 310, 21);
    FldrEdt.ReadOnly = true;
    PlaceDesigned(ViewBtn, *this, 330, 27, 80, 23);
    ViewBtn.SetCaption("&View...");
    ViewBtn.OnClick = [this](TButton&) { ViewFolder(); };
    PlaceDesigned(AvailLbl, *this, 10, 60, 300, 16);
    AvailLbl.SetCaption("Available Address &Books:");
    PlaceDesigned(AvailLstBx, *this, 10, 78, 310, 170);
    AvailLstBx.OnDblClick = [this](TListBox&) { EditBook(); };
    PlaceDesigned(NewBtn, *this, 330, 78, 80, 23);
    NewBtn.SetCaption("&New...");
    NewBtn.OnClick = [this](TButton&) { NewBook(); };
    PlaceDesigned(EditBtn, *this, 330, 108, 80, 23);
    EditBtn.SetCaption("&Edit...");
    EditBtn.OnClick = [this](TButton&) { EditBook(); };
    PlaceDesigned(DeleteBtn, *this, 330, 138, 80, 23);
    DeleteBtn.SetCaption("&Delete");
    DeleteBtn.OnClick = [this](TButton&) { DeleteBook(); };
    // This first fill also settles whether the list, Edit and Delete are enabled.
    Refresh();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The selection is remembered by path, since row numbers shift when files come or go. With books A
// and C and C selected at row 1, a new B between them moves C to row 2, and the path finds it
// there.
void TManageAddrBookFrm::Refresh() {
    const AnsiString folder = AddressBookFolder();
    FldrEdt.SetWideText(Utf8ToWide(folder));
    CreateFolderPath(folder);
    const int index = AvailLstBx.ItemIndex();
    // The path has to be copied before books_ is replaced. The range check also covers the
    // placeholder row, which has no entry in books_.
    const AnsiString selected =
        index >= 0 && index < static_cast<int>(books_.size()) ? books_[static_cast<std::size_t>(index)].Path : AnsiString();
    books_ = ListAddressBooks();
    AvailLstBx.Clear();
    int chosen = 0;
    for (std::size_t i = 0; i < books_.size(); ++i) {
        AvailLstBx.AddItem(books_[i].Name);
        if (books_[i].Path == selected) chosen = static_cast<int>(i);
    }
    // This row exists only in the list box. It is left unselected in a disabled list, and EditBook
    // and DeleteBook turn it away by checking the row against the size of books_.
    if (books_.empty()) AvailLstBx.AddItem("(No Address Books available)");
    AvailLstBx.SetItemIndex(books_.empty() ? -1 : chosen);
    AvailLstBx.SetEnabled(!books_.empty());
    EditBtn.SetEnabled(!books_.empty());
    DeleteBtn.SetEnabled(!books_.empty());
}

void TManageAddrBookFrm::ViewFolder() {
    const AnsiString folder = AddressBookFolder();
    CreateFolderPath(folder);
    ShellOpen(folder);
}

// Proposes the first free number: if books 1 and 2 exist, the name ends in 3. The save dialog then
// comes back until the file lies directly in the book folder or the user cancels.
bool TManageAddrBookFrm::NewBook() {
    const AnsiString folder = AddressBookFolder();
    AnsiString proposal;
    for (int n = 1;; ++n) {
        proposal = "My Address Book " + std::to_string(n) + ".txt";
        if (!FileExists(folder + proposal)) break;
    }
    while (true) {
        TFileDialog dialog(TFileDialogKind::fdSave);
        dialog.Title = "Create New Address Book";
        dialog.Filter = "Text Files (*.txt)|*.txt";
        dialog.DefaultExt = "txt";
        dialog.InitialDir = folder;
        dialog.FileName = folder + proposal;
        dialog.Options = TFileDialog::ofOverwritePrompt | TFileDialog::ofHideReadOnly | TFileDialog::ofPathMustExist |
                         TFileDialog::ofNoReadOnlyReturn;
        if (!dialog.Execute()) return false;
        AnsiString file = dialog.FileName;
        // The length is tested first because size() - 4 would wrap around for a shorter name.
        // "Work" becomes "Work.txt", while "Work.TXT" stays as it is.
        if (file.size() < 4 || CompareText(file.substr(file.size() - 4), ".txt") != 0) file += ".txt";
        if (SameText(FolderOf(file), folder)) {
            // Saving an empty list is what puts the file on disk, so it must come before Refresh,
            // which lists the folder.
            SaveAddressBook(file, {});
            Refresh();
            // Refresh has kept the former selection, so the new book is picked here by its exact
            // path.
            for (std::size_t i = 0; i < books_.size(); ++i)
                if (books_[i].Path == file) AvailLstBx.SetItemIndex(static_cast<int>(i));
            return true;
        }
        ShowMessageDlg("All Address Books should be saved to their assigned folder:\r\"" + Utf8ToAnsi(folder) + "\"",
                       mtInformation, mbOK);
        // Only the name is carried into the next round, where it is put behind the right folder
        // again: "/x/Work.txt" is proposed as "Work.txt".
        proposal = file.substr(FolderOf(file).size());
    }
}

// Serves both the button and a double click on the list, hence its own check of the row. The list
// is read again whatever the editor's outcome.
void TManageAddrBookFrm::EditBook() {
    const int index = AvailLstBx.ItemIndex();
    if (index < 0 || index >= static_cast<int>(books_.size())) return;
    EditAddressBook(books_[static_cast<std::size_t>(index)].Path);
    Refresh();
}

void TManageAddrBookFrm::DeleteBook() {
    const int index = AvailLstBx.ItemIndex();
    if (index < 0 || index >= static_cast<int>(books_.size())) return;
    if (ShowMessageDlg("Are you sure that you want to delete the selected Address Book?", mtConfirmation,
                       mbYes | mbNo) != IDYES)
        return;
    DeleteToRecycleBin(books_[static_cast<std::size_t>(index)].Path);
    // With no row selected, Refresh has no path to look for and falls back to the first row; the
    // next step then sets the row wanted here.
    AvailLstBx.SetItemIndex(-1);
    Refresh();
    // The selection stays at the same place or moves to the new last row: deleting row 2 of three
    // books gives min(2, 1) = 1.
    if (!books_.empty()) AvailLstBx.SetItemIndex(std::min(index, static_cast<int>(books_.size()) - 1));
}

void ShowAddressBooksDialog() {
    auto form = std::make_unique<TManageAddrBookFrm>();
    ManagerShown = true;
    form->ShowModal();
    ManagerShown = false;
}

bool AddressBookManagerOpen() { return ManagerShown; }

// The folder is not listed again after the manager closes, so the result is false even if the user
// has just made a book there, and the caller's action ends.
bool CheckAddressBooksAvailable() {
    if (!ListAddressBooks().empty()) return true;
    if (ShowMessageDlg("No address books are currently available.\rCreating Address Books is easy with the "
                       "Address Book Editor.\rWould you like to launch the Address Book Editor right now?",
                       mtConfirmation, mbYes | mbNo) == IDYES)
        ShowAddressBooksDialog();
    return false;
}

void OfferToAddEnvelopeAddress(const AnsiString& address) {
    // Only line breaks at the end are dropped, so "Name\r\nStreet\r\n\r\n" becomes
    // "Name\r\nStreet". An address made of nothing else ends up empty and is not offered.
    AnsiString trimmed = address;
    while (trimmed.ends_with("\r\n")) trimmed.resize(trimmed.size() - 2);
    if (trimmed.empty()) return;
    const std::vector<TAddressBookFile> books = ListAddressBooks();
    // The first match in any book ends the offer without a question.
    for (auto book = books.rbegin(); book != books.rend(); ++book) {
        TEnvAddressList entries;
        LoadAddressBook(book->Path, entries);
        for (const TEnvAddress& entry : entries)
            if (SameAddress(entry.Address, trimmed)) return;
    }
    AnsiString question = OptionalMessageTable[KeepAddressQuestion].Text;
    // The message text must contain "%s": without it find gives npos and replace throws.
    question.replace(question.find("%s"), 2, Utf8ToAnsi(trimmed));
    if (ShowOptionalMessageDlg(question, mtConfirmation, KeepAddressQuestion) != IDYES)
        return;
    if (!CheckAddressBooksAvailable()) return;
    // The first line becomes the proposed title, "Name" for "Name\r\nStreet". An address of one
    // line has no '\r', and substr then takes all of it.
    AnsiString title = trimmed.substr(0, trimmed.find('\r')), text = trimmed, book;
    if (!EditAddressDialog(title, text, book, true) || book.empty()) return;
    TEnvAddressList entries;
    // The book is saved as a whole list, so its present entries are loaded first and the new one
    // is added to them.
    LoadAddressBook(book, entries);
    entries.push_back({title, text});
    NormalizeAddressList(entries);
    // A failed save is reported here and goes no further, so it does not reach the code that made
    // the envelope.
    try {
        SaveAddressBook(book, entries);
    } catch (const std::exception& error) {
        ShowMessageDlg(error.what(), mtError, mbOK);
    }
}
