/*
 * Lets the person pick one of a document's bookmarks and hands its name back to the caller. The
 * name box and the list follow each other: typing selects a row through NameChanged, and clicking
 * a row writes its text into the box. The filling_ flag breaks that circle while the code itself
 * changes the list. The sort order is kept in the shared Options flags and decides, in Refill and
 * NameChanged alike, which of the document's two name lists the row numbers refer to, so both must
 * read the same flag.
 */
#include "panels/bookmarks/BookmarkDialog.h"

#include <memory>

#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/CodePages.h"
#include "foundation/text/WideStringList.h"
#include "panels/board/BookmarkPage.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int MaxBookmarkName = 40;

bool SameName(const AnsiString& a, const AnsiString& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for negative values other than
        // EOF, which a plain char above 127 can become.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

TBookmarkForm::TBookmarkForm(TDoc& doc, const AnsiString& name) : TStdDlgForm(307, 196), doc_(doc) {
    SetCaption("Bookmarks");
    NameLbl.SetParent(this);
    NameLbl.SetCaption("Bookmark &name:");
    NameLbl.SetBounds(ScaleByDpi(8), ScaleByDpi(8), ScaleByDpi(200), ScaleByDpi(16));
    NameEdt.SetParent(this);
    NameEdt.MaxLength = MaxBookmarkName;
    NameEdt.SetBounds(ScaleByDpi(8), ScaleByDpi(26), ScaleByDpi(200), ScaleByDpi(21));
    NameEdt.LinkedListBox = &NameLstBx;
    NameLstBx.SetParent(this);
    // The list ends above the button bar.
    const int listBottom = ClientRect().bottom - Buttons->BottomMargin - Buttons->ButtonHeight - ScaleByDpi(8);
    NameLstBx.SetBounds(ScaleByDpi(8), ScaleByDpi(52), ScaleByDpi(200), listBottom - ScaleByDpi(52));
    SortLbl.SetParent(this);
    SortLbl.SetCaption("Sort by:");
    SortLbl.SetBounds(ScaleByDpi(220), ScaleByDpi(52), ScaleByDpi(80), ScaleByDpi(16));
    sortGroup_ = {&SortByNameRadBtn, &SortByLocatRadBtn};
    int top = 70;
    for (TRadioButton* button : sortGroup_) {
        button->SetParent(this);
        button->SetGroup(&sortGroup_);
        button->SetBounds(ScaleByDpi(220), ScaleByDpi(top), ScaleByDpi(80), ScaleByDpi(18));
        top += 20;
    }
    SortByNameRadBtn.SetCaption("Na&me");
    SortByLocatRadBtn.SetCaption("&Location");
    // The click handlers are attached further down, so restoring the saved order here neither
    // rewrites the flag nor refills the list.
    if ((Options.Internal.Flags & BookmarksByNameFlag) != 0) SortByNameRadBtn.Select();
    else SortByLocatRadBtn.Select();

    // The name has to be in the box before Refill runs: with the list still empty, Refill takes
    // the name to select from there.
    NameEdt.SetText(name);
    Refill();
    if (NameLstBx.ItemIndex() < 0 && !NameLstBx.RowData().empty()) NameLstBx.SelectRow(0);
    // A name that has no row stays in the box although the first row is selected; only an empty
    // one is replaced by that row's name.
    if (name.empty() && NameLstBx.ItemIndex() >= 0) NameEdt.SetText(NameLstBx.Item(NameLstBx.ItemIndex()));
    if (TDlgButton* ok = Buttons->Buttons[0]) ok->SetEnabled(!NameLstBx.RowData().empty());

    NameEdt.OnChange = [this](TEdit&) { NameChanged(); };
    NameLstBx.OnClick = [this](TListBox&) {
        if (filling_ || NameLstBx.ItemIndex() < 0) return;
        NameEdt.SetText(NameLstBx.Item(NameLstBx.ItemIndex()));
    };
    // Sets the result ExecuteBookmarkDialog waits for without passing through DlgButtonClick; the
    // name comes from a row, so the check for a known name is not needed.
    NameLstBx.OnActivate = [this](TBoardListBox&) {
        NameEdt.SetText(NameLstBx.Item(NameLstBx.ItemIndex()));
        ModalResult = 1;
    };
    auto sortChanged = [this](bool byName) {
        // The flag changes first, because Refill and NameChanged both read the order from it.
        if (byName) Options.Internal.Flags |= BookmarksByNameFlag;
        else Options.Internal.Flags &= ~BookmarksByNameFlag;
        Refill();
        NameChanged();
    };
    // A radio button's OnClick runs for the one unchecked too.
    SortByNameRadBtn.OnClick = [sortChanged](TCheckBox& sender) {
        if (sender.Checked()) sortChanged(true);
    };
    SortByLocatRadBtn.OnClick = [sortChanged](TCheckBox& sender) {
        if (sender.Checked()) sortChanged(false);
    };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TBookmarkForm::Refill() {
    filling_ = true;
    doc_.UpdateFieldIndex();
    const bool byName = (Options.Internal.Flags & BookmarksByNameFlag) != 0;
    const TWideStringList& names = byName ? doc_.SortedBookmarkNames : doc_.BookmarkNames;
    // The name is noted before the rows are replaced and then found again by its text, since a row
    // number means another bookmark once the order changes. With "b", "a" in text order and "a"
    // selected, row 1 becomes row 0 by name. The first match wins, and without one the row stays
    // -1.
    const AnsiString selected = NameLstBx.ItemIndex() >= 0 && !NameLstBx.RowData().empty()
                                    ? NameLstBx.Item(NameLstBx.ItemIndex())
                                    : NameEdt.Text();
    std::vector<TBoardListBox::TRow> rows;
    int row = -1;
    for (Integer i = 0; i < names.Count(); ++i) {
        rows.push_back({WideToUtf8(names.Get(i)), reinterpret_cast<std::intptr_t>(names.GetObject(i))});
        if (row < 0 && SameName(rows.back().Text, selected)) row = static_cast<int>(i);
    }
    NameLstBx.SetRows(rows, "");
    NameLstBx.SelectRow(row);
    filling_ = false;
}

void TBookmarkForm::NameChanged() {
    if (filling_) return;
    const bool byName = (Options.Internal.Flags & BookmarksByNameFlag) != 0;
    const TWideStringList& names = byName ? doc_.SortedBookmarkNames : doc_.BookmarkNames;
    const Integer match = FindWideStringByPrefix(names, NameEdt.GetWideText(), byName);
    // Without a match the old row stays selected, so the box and the list can disagree. That is
    // why DlgButtonClick checks the box's text and not the selected row.
    if (match < 0 || match == NameLstBx.ItemIndex()) return;
    // Should selecting a row raise OnClick, the flag keeps it from replacing a half-typed "ch" in
    // the box with the row's whole name.
    filling_ = true;
    NameLstBx.SelectRow(static_cast<int>(match));
    filling_ = false;
}

void TBookmarkForm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    auto* button = dynamic_cast<TDlgButton*>(&sender);
    // Buttons of another kind leave here, so the dialog can be dismissed whatever the box holds.
    if (button == nullptr || button->Kind != 0) return;
    const AnsiString name = NameEdt.Text();
    bool known = false;
    for (const TBoardListBox::TRow& row : NameLstBx.RowData()) known = known || SameName(row.Text, name);
    if (!name.empty() && known) return;
    ShowInfoMessage(name.empty() ? AnsiString("Please specify a name for the bookmark.")
                                 : Format("The \"%s\" bookmark could not be found in this document.", name));
    NameEdt.SetFocus();
    // This has to follow the base class's handling of the click, so that a result set there is
    // cleared again and the dialog stays open.
    ModalResult = 0;
}

bool ExecuteBookmarkDialog(TDoc& doc, AnsiString& name) {
    auto form = std::make_unique<TBookmarkForm>(doc, name);
    if (form->ShowModal() != 1) return false;
    name = form->Name();
    return true;
}
