#pragma once
// The "Import Addresses from CSV File" dialog: the file's columns to tick,
// the import order drawn as boxes on up to six lines (dragged to reorder),
// and a sample of the address the first row gives.

#include <memory>

#include "document/layout/envelopes/CsvAddressImport.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Memo.h"
#include "platform/gui/ScrollBar.h"

class TImportCSVForm : public TStdDlgForm {
public:
    explicit TImportCSVForm(TCsvAddressImport& table);
    void DlgButtonClick(TControl& sender) override;

    // The boxes and the sample after the chosen names changed.
    void Refresh();

    // The paint box of the import order: a box per chosen name on its
    // line, pressed and dragged to another place.
    class TTemplateBox : public TWinControl {
    public:
        explicit TTemplateBox(TImportCSVForm& form) : form_(form) {}
        void WndProc(TMessage& message) override;
        // The box of chosen name i (client pixels, scrolled).
        RECT NameBox(HDC dc, Integer index) const;
        // Where a drop at the point puts the name: the line and how many
        // names of that line (the dragged one left out) stand before it.
        void DropTarget(HDC dc, POINT point, Integer& line, Integer& position) const;
        Integer Dragged = -1;
        Integer ScrollX = 0;
        // The width of the widest line (pixels).
        Integer ContentWidth(HDC dc) const;

    private:
        void Paint(HDC dc);
        int TextHeight(HDC dc) const;
        TImportCSVForm& form_;
        POINT dragAt_{};
    };

    TCsvAddressImport& Table;
    TLabel NamesLbl, OrderLbl, NoteLbl, SampleLbl;
    TListBox ValNameLstBx;
    TTemplateBox TemplatePaintBx{*this};
    TScrollBar TemplateScroll;
    TMemo SampleMemo;
};

// Reads the CSV file and, when it is a table, runs the dialog; true on OK
// with the addresses in `entries`. Damaged rows are reported first; a file
// that is no table is refused with a message.
bool ImportAddressesFromCSV(const AnsiString& fileName, TEnvAddressList& entries);
