// The single-address editor.

#include "dialogs/envelopes/EditAddr.h"

#include <memory>

#include "foundation/forms/DlgButton.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/text/CodePages.h"
#include "platform/gui/User.h"

namespace {

// Lines separated by CR LF.
std::vector<AnsiString> AddressLines(const AnsiString& text) {
    // The piece after the last line break is kept even when it is empty: "a\r\nb\r\n" gives "a",
    // "b" and "", and an empty text gives one empty line. The result therefore holds at least one
    // line.
    std::vector<AnsiString> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start));
        if (end == AnsiString::npos) return lines;
        // The start may now equal the text's length; find and substr accept that and yield the
        // last, empty line.
        start = end + 2;
    }
}

}  // namespace

// The book row needs 40 pixels: the form is 290 instead of 250 high with it, and top moves down by
// 40, so the fields below keep their distances. Change the three numbers together.
TEditAddrForm::TEditAddrForm(const AnsiString& title, const AnsiString& address, bool withBookChoice)
    : TStdDlgForm(400, withBookChoice ? 290 : 250), withBooks_(withBookChoice) {
    SetCaption(title.empty() ? "New Address" : "Modify Address");
    int top = 10;
    if (withBooks_) {
        PlaceDesigned(BookLbl, *this, 10, top + 3, 90, 16);
        BookLbl.SetCaption("Address &Book:");
        PlaceDesigned(BookCmbBx, *this, 110, top, 280, 21);
        BookCmbBx.Style = TComboBoxStyle::csDropDownList;
        books_ = ListAddressBooks();
        for (const TAddressBookFile& book : books_) BookCmbBx.AddItem(Utf8ToAnsi(book.Name));
        // The placeholder row has no partner in books_, so code that turns a row into a book must
        // test books_ for being empty first.
        if (books_.empty()) {
            BookCmbBx.AddItem("(No Address Books available)");
            BookCmbBx.SetEnabled(false);
        }
        BookCmbBx.SetItemIndex(0);
        top += 40;
    }
    PlaceDesigned(TitleLbl, *this, 10, top, 100, 16);
    TitleLbl.SetCaption("Address &Title");
    PlaceDesigned(TitleHintLbl, *this, 110, top, 280, 16);
    TitleHintLbl.SetCaption("(e.g., \"Milky Way Co.\" or \"My Home Address\"):");
    PlaceDesigned(AddrNameEdt, *this, 10, top + 18, 380, 21);
    AddrNameEdt.MaxLength = MaxAddressTitleLength;
    AddrNameEdt.SetWideText(Utf8ToWide(title));
    PlaceDesigned(AddrLbl, *this, 10, top + 48, 100, 16);
    AddrLbl.SetCaption("&Address:");
    PlaceDesigned(AddrMemo, *this, 10, top + 66, 230, 120);
    AddrMemo.MaxLength = MaxAddressLength;
    AddrMemo.SetWideText(Utf8ToWide(address));
    PlaceDesigned(ExampleLbl, *this, 252, top + 66, 138, 16);
    ExampleLbl.SetCaption("Example:");
    PlaceDesigned(ExampleTextLbl, *this, 252, top + 84, 138, 70);
    ExampleTextLbl.SetCaption("Jane Miller\r\n42 Harbour Road\r\nPortland, OR 97201\r\nUSA");
    // Without a book there is nowhere to put the address, so the first button stays disabled.
    if (withBooks_ && Buttons && Buttons->Buttons[0]) Buttons->Buttons[0]->SetEnabled(!books_.empty());
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

// The base class sets ModalResult first. A field that fails its check puts it back to 0, which
// withdraws the acceptance, and the output members stay unfilled.
void TEditAddrForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    if (ModalResult != 1) return;
    if (AddrNameEdt.WideText().empty()) {
        ShowMessageDlg("Please specify address title.", mtInformation, mbOK);
        AddrNameEdt.SetFocus();
        ModalResult = 0;
        return;
    }
    // Line breaks are taken out for this test only, so a memo holding nothing but breaks counts as
    // empty, while a single space passes.
    AnsiString bare = WideToUtf8(AddrMemo.WideText());
    for (std::size_t at; (at = bare.find("\r\n")) != AnsiString::npos;) bare.erase(at, 2);
    if (bare.empty()) {
        ShowMessageDlg("Please specify address.", mtInformation, mbOK);
        AddrMemo.SetFocus();
        ModalResult = 0;
        return;
    }
    Title = WideToUtf8(AddrNameEdt.WideText());
    // An empty line would end the entry in the book: it becomes a space.
    const std::vector<AnsiString> lines = AddressLines(WideToUtf8(AddrMemo.WideText()));
    Address.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) Address += "\r\n";
        // The last line is left empty if it is so: "A", "", "B", "" becomes "A\r\n \r\nB\r\n".
        Address += lines[i].empty() && i + 1 < lines.size() ? AnsiString(" ") : lines[i];
    }
    if (withBooks_ && BookCmbBx.ItemIndex() >= 0 && !books_.empty())
        Book = books_[static_cast<std::size_t>(BookCmbBx.ItemIndex())].Path;
}

// The caller's strings change only on OK. Without the book choice the form leaves Book unset, so
// book comes back empty.
bool EditAddressDialog(AnsiString& title, AnsiString& address, AnsiString& book, bool withBookChoice) {
    auto form = std::make_unique<TEditAddrForm>(title, address, withBookChoice);
    if (form->ShowModal() != 1) return false;
    title = form->Title;
    address = form->Address;
    book = form->Book;
    return true;
}
