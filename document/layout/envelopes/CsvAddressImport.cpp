// Reading a CSV file's table and composing addresses from its rows.

#include "document/layout/envelopes/CsvAddressImport.h"

#include <algorithm>

#include "foundation/text/CodePages.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

constexpr std::string_view CsvUtf8Mark = "\xEF\xBB\xBF";
// The highest address line a column can be put on, counted from 0, so there are at most six lines
// and each number fits one character of digits_.
constexpr Integer MaxLine = 5;

// The file's text as UTF-8.
AnsiString DecodeCsvText(std::string_view bytes) {
    // A two-byte mark at the start tells UTF-16 and its byte order. It is tested first, because
    // the fallbacks below would read such bytes as single-byte text or UTF-8.
    const bool littleEndian = bytes.starts_with("\xFF\xFE");
    if (littleEndian || bytes.starts_with("\xFE\xFF")) {
        WideString wide;
        // Starts after the mark and takes whole pairs; an odd byte at the end is ignored. In
        // little-endian order the bytes 41 00 give 0x0041, in the other order 00 41 does.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const unsigned lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
            const unsigned hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
            wide.push_back(static_cast<WideChar>(hi << 8 | lo));
        }
        return WideToUtf8(wide);
    }
    if (bytes.starts_with(CsvUtf8Mark)) bytes.remove_prefix(CsvUtf8Mark.size());
    WideString wide;
    if (!qrv::DecodeUtf8(bytes, wide, 0))
        wide = qrv::ToWide(bytes, static_cast<unsigned>(GetDefaultAnsiCodePage()));
    return WideToUtf8(wide);
}

// Both characters part fields, even within one file: "a;b,c" is three fields. A field containing
// either must be quoted.
bool IsSeparator(char c) { return c == ',' || c == ';'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Steps over a line end at `i` (CR LF, CR or LF).
std::size_t SkipLineEnd(std::string_view text, std::size_t i) {
    // The caller must already stand on a CR or LF; any other character would be stepped over as if
    // it were one.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return i + 2;
    return i + 1;
}

Integer Digit(const AnsiString& digits, std::size_t i) { return digits[i] - '0'; }

// Accepts one digit per chosen column, each from 0 to 5 and none smaller than the one before:
// "0112" passes for four columns, "0102" doesn't. Compose and MoveChosen rely on this rising
// order.
bool ValidDigits(const AnsiString& digits, std::size_t count) {
    if (digits.size() != count) return false;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '0' + MaxLine) return false;
        if (i > 0 && digits[i] < digits[i - 1]) return false;
    }
    return true;
}

// Reads back the form ChosenNames writes, names parted by CR LF. Empty pieces are skipped, so an
// empty text gives no names.
std::vector<AnsiString> SplitNames(const AnsiString& names) {
    std::vector<AnsiString> list;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find("\r\n", start);
        if (end == AnsiString::npos) end = names.size();
        if (end > start) list.push_back(names.substr(start, end - start));
        start = end + 2;
    }
    return list;
}

// The order is that of the composed address and matches the digits "011223" in ChooseInitially:
// name, then street and city, then postal code and state, then country. Changing one means
// changing the other.
const char* const EnglishColumns[] = {"Name",      "Home Street", "Home City", "Home Postal Code",
                                      "Home State", "Home Country/Region"};
const char* const FrenchColumns[] = {"Nom",           "Rue (domicile)",         "Ville (domicile)",
                                     "Code postal (domicile)", "Département (domicile)", "Pays/région (domicile)"};
// The columns used once all six French ones are found: the department is left out and the postal
// code stands before the town. The digits "01223" belong to this order.
const char* const FrenchChosen[] = {"Nom", "Rue (domicile)", "Code postal (domicile)", "Ville (domicile)",
                                    "Pays/région (domicile)"};

}  // namespace

// Reads the table in one pass, character by character. The first row kept becomes the column names
// and the others the data; earlier contents and choices are cleared first, so ChooseInitially or
// SetChecked has to follow before anything can be composed.
bool TCsvAddressImport::Load(std::string_view bytes) {
    columns_.clear();
    rows_.clear();
    damaged_.clear();
    chosen_.clear();
    digits_.clear();
    const AnsiString text = DecodeCsvText(bytes);
    const std::string_view all(text);
    std::vector<std::vector<AnsiString>> table;
    std::size_t i = 0;
    Integer line = 1;
    while (i < all.size()) {
        const std::size_t rowStart = i;
        const Integer rowLine = line;
        std::vector<AnsiString> fields;
        AnsiString field;
        bool atFieldStart = true;
        bool damaged = false;
        while (i < all.size() && !IsLineEnd(all[i])) {
            const char c = all[i];
            // A quote opens a quoted field only as the field's first character; later on it is
            // ordinary text, as in 5" pipe.
            if (c == '"' && atFieldStart) {
                std::size_t j = i + 1;
                Integer lines = 0;
                bool closed = false;
                while (j < all.size()) {
                    if (all[j] == '"') {
                        // Two quotes in a row inside a quoted field stand for one.
                        if (j + 1 < all.size() && all[j + 1] == '"') {
                            field += '"';
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    // A line end inside quotes belongs to the field and is stored as CR LF
                    // whatever its form in the file. It is counted apart, since the count holds
                    // only if the field is closed.
                    if (IsLineEnd(all[j])) {
                        field += "\r\n";
                        j = SkipLineEnd(all, j);
                        ++lines;
                        continue;
                    }
                    field += all[j++];
                }
                if (!closed) {
                    damaged = true;
                    break;
                }
                line += lines;
                // Goes on behind the closing quote without ending the field, so "a"b reads as ab,
                // and the separator or line end that follows finishes it.
                i = j + 1;
                atFieldStart = false;
                continue;
            }
            if (IsSeparator(c)) {
                fields.push_back(std::move(field));
                field.clear();
                atFieldStart = true;
            } else {
                field += c;
                atFieldStart = false;
            }
            ++i;
        }
        if (damaged) {
            // Left out from its first line; reading goes on after it.
            damaged_.push_back(rowLine);
            // A closed field earlier in this row may have raised the line count already, so the
            // count goes back together with the position. The lines after the first are then read
            // as rows of their own, and one missing quote doesn't swallow the rest of the file.
            line = rowLine;
            i = rowStart;
            while (i < all.size() && !IsLineEnd(all[i])) ++i;
        }
        const bool emptyLine = i == rowStart;
        if (i < all.size()) {
            i = SkipLineEnd(all, i);
            ++line;
        }
        if (damaged || emptyLine) continue;
        // The last field has no separator after it and is stored here. A row ending in a separator
        // therefore gets an empty last field.
        fields.push_back(std::move(field));
        table.push_back(std::move(fields));
    }
    // A usable table needs the names, at least one data row and at least two columns. On failure
    // columns_ and rows_ stay empty, while damaged_ keeps the lines noted.
    if (table.size() < 2 || table.front().size() < 2) return false;
    columns_ = std::move(table.front());
    rows_.assign(std::make_move_iterator(table.begin() + 1), std::make_move_iterator(table.end()));
    return true;
}

// Chooses columns in the order of the names, not of the file, and takes the first column that
// matches each. Names not found are skipped, which callers notice by comparing sizes; digits_ is
// left for the caller to set.
void TCsvAddressImport::SetChosenByName(const std::vector<AnsiString>& names) {
    chosen_.clear();
    for (const AnsiString& name : names)
        for (std::size_t c = 0; c < columns_.size(); ++c)
            if (LocaleCompare(columns_[c], name, false) == 0) {
                chosen_.push_back(static_cast<Integer>(c));
                break;
            }
}

void TCsvAddressImport::ChooseInitially(const AnsiString& savedNames, const AnsiString& savedDigits) {
    chosen_.clear();
    digits_.clear();
    // Leaves its matches in chosen_ as a side effect, so after a success the columns are already
    // chosen. A failed try leaves a partial choice, which the next try or the final clear removes.
    auto allPresent = [&](const std::vector<AnsiString>& names) {
        SetChosenByName(names);
        return !names.empty() && chosen_.size() == names.size();
    };
    const std::vector<AnsiString> saved = SplitNames(savedNames);
    if (allPresent(saved)) {
        digits_ = savedDigits;
        // Saved digits that don't fit the saved columns are replaced by two columns a line: five
        // columns give "00112".
        if (!ValidDigits(digits_, chosen_.size())) {
            digits_.clear();
            for (std::size_t n = 0; n < chosen_.size(); ++n)
                digits_ += static_cast<char>('0' + std::min<std::size_t>(MaxLine, n / 2));
        }
        return;
    }
    if (allPresent({std::begin(EnglishColumns), std::end(EnglishColumns)})) {
        digits_ = "011223";
        return;
    }
    if (allPresent({std::begin(FrenchColumns), std::end(FrenchColumns)})) {
        SetChosenByName({std::begin(FrenchChosen), std::end(FrenchChosen)});
        digits_ = "01223";
        return;
    }
    chosen_.clear();
}

bool TCsvAddressImport::IsChosen(Integer column) const {
    return std::find(chosen_.begin(), chosen_.end(), column) != chosen_.end();
}

void TCsvAddressImport::LayOutDigits() {
    const std::size_t count = chosen_.size();
    digits_.assign(count, '0');
    for (std::size_t n = count >= 2 ? count - 2 : 0; n >= 1 && n < count; --n)
        digits_[n] = static_cast<char>('0' + std::min<std::size_t>(MaxLine, (n + 1) / 2));
    if (count >= 2) digits_[count - 1] = static_cast<char>(std::min<int>('0' + MaxLine, digits_[count - 2] + 1));
}

void TCsvAddressImport::SetChecked(Integer column, bool checked) {
    if (column < 0 || column >= static_cast<Integer>(columns_.size()) || IsChosen(column) == checked) return;
    if (checked)
        chosen_.push_back(column);
    else
        chosen_.erase(std::find(chosen_.begin(), chosen_.end(), column));
    // Ticking or unticking a column puts the choice back into file order and lays the lines out
    // anew, so an arrangement made with MoveChosen is lost.
    std::sort(chosen_.begin(), chosen_.end());
    LayOutDigits();
}

// Here from is an index into chosen_, not a column number. The entry is taken out first, so
// position counts only the others on the target line; one past the end puts it last there.
void TCsvAddressImport::MoveChosen(Integer from, Integer line, Integer position) {
    if (from < 0 || from >= static_cast<Integer>(chosen_.size())) return;
    line = std::clamp<Integer>(line, 0, MaxLine);
    const Integer column = chosen_[from];
    chosen_.erase(chosen_.begin() + from);
    digits_.erase(digits_.begin() + from);
    std::size_t at = 0;
    Integer seen = 0;
    // Passes all entries on earlier lines and then up to position entries on the target line,
    // which keeps digits_ rising after the insertion.
    while (at < chosen_.size() && (Digit(digits_, at) < line || (Digit(digits_, at) == line && seen < position))) {
        if (Digit(digits_, at) == line) ++seen;
        ++at;
    }
    chosen_.insert(chosen_.begin() + static_cast<std::ptrdiff_t>(at), column);
    digits_.insert(digits_.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>('0' + line));
    while (!digits_.empty() && digits_[0] != '0')
        for (char& d : digits_) --d;
}

// The row must be valid. Rows may be shorter than the heading row, and the fields they lack read
// as empty.
AnsiString TCsvAddressImport::Field(Integer row, Integer column) const {
    const std::vector<AnsiString>& fields = rows_[static_cast<std::size_t>(row)];
    return column < static_cast<Integer>(fields.size()) ? fields[static_cast<std::size_t>(column)] : AnsiString();
}

// Builds the address with LF as the line break, then turns the lines into CR LF form and drops the
// empty ones, so a line whose fields are all empty leaves no gap.
AnsiString TCsvAddressImport::Compose(Integer row) const {
    if (row < 0 || row >= RowCount() || chosen_.empty()) return {};
    AnsiString text(static_cast<std::size_t>(Digit(digits_, 0)), '\n');
    for (std::size_t n = 0; n < chosen_.size(); ++n) {
        if (n > 0 && digits_[n] > digits_[n - 1])
            for (Integer b = 0; b < Digit(digits_, n) - Digit(digits_, n - 1); ++b) {
                // A skipped line gets a space so that the last pass keeps it: digits "02" with A
                // and B give "A", a line with one space, and "B".
                if (b > 0) text += ' ';
                text += '\n';
            }
        AnsiString field = Field(row, chosen_[n]);
        // Without its CRs, a line break inside a quoted field is the same LF as the breaks between
        // lines.
        field.erase(std::remove(field.begin(), field.end(), '\r'), field.end());
        if (field.empty()) continue;
        if (!text.empty() && text.back() != '\n' && text.back() != ' ') text += ' ';
        text += field;
    }
    AnsiString address;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == AnsiString::npos) end = text.size();
        if (end > start) address += text.substr(start, end - start) + "\r\n";
        start = end + 1;
    }
    return address;
}

// With four or more chosen columns, rows empty in all of them are left out. With fewer columns, or
// when no row would remain, all rows count.
std::vector<Integer> TCsvAddressImport::CountingRows() const {
    std::vector<Integer> rows;
    if (chosen_.size() >= 4)
        for (Integer r = 0; r < RowCount(); ++r)
            if (std::any_of(chosen_.begin(), chosen_.end(), [&](Integer c) { return !Field(r, c).empty(); }))
                rows.push_back(r);
    if (rows.empty())
        for (Integer r = 0; r < RowCount(); ++r) rows.push_back(r);
    return rows;
}

TEnvAddressList TCsvAddressImport::Entries() const {
    TEnvAddressList list;
    for (Integer r : CountingRows()) {
        TEnvAddress entry;
        entry.Address = Compose(r);
        while (entry.Address.ends_with("\r\n")) entry.Address.resize(entry.Address.size() - 2);
        // The title is the address's first line, or the whole address when it has just one. Titles
        // may repeat here, as the list isn't normalised.
        entry.Title = entry.Address.substr(0, entry.Address.find('\r'));
        // Rows count from 0 without the heading row, so an empty first data row becomes "Address
        // 1".
        if (entry.Title.empty()) entry.Title = "Address " + std::to_string(r + 1);
        list.push_back(std::move(entry));
    }
    return list;
}

// Gives the names in chosen order, the order in which digits_ pairs with them, so that
// ChooseInitially can restore both together.
AnsiString TCsvAddressImport::ChosenNames() const {
    AnsiString names;
    for (Integer c : chosen_) {
        if (!names.empty()) names += "\r\n";
        names += columns_[static_cast<std::size_t>(c)];
    }
    return names;
}
