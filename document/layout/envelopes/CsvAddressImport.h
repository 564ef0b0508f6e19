#pragma once
// The data of the import of addresses from a CSV file: the file's columns
// and rows, the columns chosen for the address with the line ("digit",
// 0 to 5) each goes on, and the addresses composed from the rows.
//
// Fields are separated by commas and semicolons (the list separators of
// every locale). A field in double quotes may hold separators and line
// ends, and "" stands for one quote inside it. A row whose quote is never
// closed is damaged: it is left out and its line reported, and reading goes
// on at the next line.

#include <string_view>
#include <vector>

#include "document/layout/envelopes/AddressBook.h"
#include "platform/rtl/SysTypes.h"

class TCsvAddressImport {
public:
    // Reads the file's bytes (UTF-8 with or without its byte-order mark,
    // UTF-16 behind its mark, else the default ANSI code page). False when
    // the text is no CSV table: fewer than two rows, or one column only.
    bool Load(std::string_view bytes);

    const std::vector<AnsiString>& Columns() const { return columns_; }
    Integer RowCount() const { return static_cast<Integer>(rows_.size()); }
    // The 1-based lines of the file where the damaged rows began.
    const std::vector<Integer>& DamagedLines() const { return damaged_; }

    // The first choice: the saved names (lines separated by CR LF) and
    // digits when every name is a column; else the six English or French
    // home-address columns of a contact export; else nothing.
    void ChooseInitially(const AnsiString& savedNames, const AnsiString& savedDigits);
    // The chosen columns (indexes into Columns()) in address order, and
    // their digits ('0' to '5', one per name, never decreasing).
    const std::vector<Integer>& Chosen() const { return chosen_; }
    const AnsiString& Digits() const { return digits_; }
    bool IsChosen(Integer column) const;
    // Checks or unchecks a column: the chosen names become the checked
    // ones in column order, with their digits laid out afresh.
    void SetChecked(Integer column, bool checked);
    // Moves chosen name `from` to line `line` (0 to 5), after the first
    // `position` names of that line (not counting the moved one). The
    // digits are then lowered until the first is 0.
    void MoveChosen(Integer from, Integer line, Integer position);

    // The address a data row (0-based) gives: lines ending in CR LF.
    AnsiString Compose(Integer row) const;
    // The rows that become addresses: with four or more chosen names, the
    // rows with a chosen field that is not empty, unless there are none.
    std::vector<Integer> CountingRows() const;
    // One entry per counting row: the address (without its last line end)
    // titled by its first line, or "Address %d" with the 1-based row.
    TEnvAddressList Entries() const;
    // The names (lines separated by CR LF) and digits to remember.
    AnsiString ChosenNames() const;

private:
    AnsiString Field(Integer row, Integer column) const;
    void SetChosenByName(const std::vector<AnsiString>& names);
    void LayOutDigits();

    std::vector<AnsiString> columns_;
    std::vector<std::vector<AnsiString>> rows_;
    std::vector<Integer> damaged_;
    std::vector<Integer> chosen_;
    AnsiString digits_;
};
