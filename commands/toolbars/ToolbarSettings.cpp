/*
 * Holds the built-in layout of the toolbars and the settings record that overrides it, and turns
 * that record into a tagged byte block and back. Bars go by table index in memory and by
 * persistent id in the block. An unset override (0, or no list) sends the getters back to the
 * tables, picked by style, button size and spacing. Decode changes just the fields whose records
 * it finds, so Reset has to come before it. The last functions derive button metrics and interface
 * colours.
 */
#include "commands/toolbars/ToolbarSettings.h"

#include <algorithm>
#include <cstring>


namespace {

// One bar's defaults. Its position in the table is the bar's index, while Id is what Encode
// writes, so an Id must not change once blocks are stored with it.
struct TBarEntry {
    Integer Id;
    std::vector<Integer> Commands;
    // Small, Small compact, Normal, Normal compact, Large, Large compact.
    std::array<Integer, 6> Widths;
    Integer Rows;
};

// The id is the index plus one up to index 12, then the two part: index 13 has id 28 and index 30
// has id 27. ClassicBar, HelpBar and DocumentBarIndex depend on this order, and ToolbarBarCount
// must equal the number of entries, because ValidBar tests against it and not against the table's
// size.
const std::vector<TBarEntry>& BarTable() {
    static const std::vector<TBarEntry> table = {
        {1, {100, 120, 180, 1260, 200, 300, 240, 260, 290, 280, 125, 265, 12310, 123, 231, 230, 202, 220, 1311, 1312, 233, 160},
         {138, 118, 153, 134, 171, 151}, 3},
        {2, {3840, 3860, 3640, 3420, 3340, 3360, 3200, 3740, 8050, 3920, 3500, 3680, 3925, 3745, 5250, 4040, 3930, 3931,
             3880, 3900, 4500, 6400, 3440, 3445, 3460, 3480, 3485},
         {114, 98, 127, 111, 141, 125}, 3},
        {3, {212100, 212200, 12120, 12140, 12160, 12170, 704, 705, 702, 12180, 12200, 12380, 12400, 12215, 12210, 12150,
             12171, 12360, 12340, 12240, 12220, 12020, 12040, 12320, 12000},
         {146, 126, 163, 143, 181, 161}, 3},
        {4, {209050, 9080, 9081, 9082, 9083, 9320, 9321, 9322, 9120, 9100, 9170, 9235, 9180, 9200, 9220, 9300, 9270, 9271,
             9272, 9310, 9020, 9040, 9260, 9000},
         {138, 118, 153, 134, 171, 151}, 3},
        {5, {3580, 3540, 3560, 3620, 3600, 15600, 5050, 4540, 4531, 15900, 3520, 4600, 5300, 5295, 5051, 5052, 3630, 5000,
             3590, 15750, 5100},
         {146, 126, 163, 143, 181, 161}, 3},
        {6, {6000, 7000, 6500, 7200, 6060, 6065, 6020, 8120, 90400, 90000, 90020, 90040, 8125, 8110}, {70, 60, 78, 68, 86, 76}, 2},
        {7, {800, 12440, 870, 850, 863, 600, 880, 890, 1200, 4120}, {82, 70, 91, 79, 101, 89}, 2},
        {8, {}, {125, 125, 150, 150, 180, 180}, 1},
        {9, {}, {125, 125, 150, 150, 180, 180}, 1},
        {10, {}, {125, 125, 150, 150, 180, 180}, 1},
        {11, {4546, 4547, 4548}, {38, 32, 42, 36, 46, 40}, 1},
        {12, {4541, 4545, 4550, 4555, 4560, 4565, 4561}, {70, 60, 78, 68, 86, 76}, 2},
        {13, {4601, 4650, 4640, 4645, 4620, 4655, 4630}, {70, 60, 78, 68, 86, 76}, 1},
        {28, {5330, 5334, 5332, 5333, 5331, 5335}, {70, 60, 78, 68, 86, 76}, 1},
        {14, {1313, 1314, 1316, 1315}, {38, 32, 42, 36, 46, 40}, 1},
        {15, {7400, 7401, 7350, 3570, 3571, 15700, 7340, 7300, 7410}, {102, 88, 114, 100, 126, 112}, 2},
        {16, {9560, 9562, 9564, 9370, 9371, 9380, 9340, 9341, 9535, 9530, 9531, 9532}, {102, 88, 114, 100, 126, 112}, 2},
        {17, {9561, 9563, 9565, 9372, 9373, 9381, 9342, 9343, 9536, 9350, 9351}, {102, 88, 114, 100, 126, 112}, 2},
        {18, {90405, 90401, 90402, 90403, 90406, 90407}, {70, 60, 78, 68, 86, 76}, 1},
        {19, {16000, 15950, 16100, 16170, 16110, 15940, 16180, 16111, 16150, 16156, 16155, 16190, 16112, 16160},
         {102, 88, 114, 100, 126, 112}, 2},
        {20, {15001, 3700, 15045, 15046, 15049, 15047, 15092, 15093}, {70, 60, 78, 68, 86, 76}, 1},
        {29, {15110, 15115, 15120}, {38, 32, 42, 36, 46, 40}, 1},
        {21, {5074, 5075, 5080, 5085, 5058, 5063}, {70, 60, 78, 68, 86, 76}, 2},
        {22, {5074, 5076, 5081, 5086, 5057, 5064}, {70, 60, 78, 68, 86, 76}, 2},
        {23, {5074, 5059, 5080, 5085, 5081, 5086, 5062}, {70, 60, 78, 68, 86, 76}, 2},
        {24, {15640, 15641, 15642, 15643}, {38, 32, 42, 36, 46, 40}, 1},
        {30, {8121, 8122}, {38, 32, 42, 36, 46, 40}, 1},
        {31, {8126, 8127, 8128}, {38, 32, 42, 36, 46, 40}, 1},
        {25, {703, 291}, {38, 32, 42, 36, 46, 40}, 1},
        {26, {100000, 101120, 640}, {50, 42, 55, 47, 61, 53}, 1},
        {27, {}, {270, 270, 270, 270, 270, 270}, 2},
    };
    return table;
}

// Takes the place of bar 7's empty table list in style 1. An id such as 150100 may occur several
// times, so a command list can't be treated as a set.
const std::vector<Integer>& ClassicCommands() {
    static const std::vector<Integer> list = {
        100,   120,   180,    300,    1260,   150100, 280,    290,   800,   150100, 3420,  3340,
        3360,  702,   150100, 3840,   3860,   150100, 3580,   4540,  15900, 15600,  150100, 6000,
        100000, 150101, 209050, 212100, 212200, 150100, 12120, 12140, 12160, 150100, 9080,  9081,
        9082,  9083,  150100, 9321,   9320,   9120,   9100,   150100, 704,   705};
    return list;
}

// Value-box widths by command, in the width table's columns.
struct TComboDefault {
    Integer Command;
    std::array<Integer, 6> Widths;
};
// These rows also decide what counts as a value box, because IsValueBoxCommand searches this
// table; a new row therefore affects GetMinBarWidth too.
constexpr TComboDefault ComboDefaults[] = {
    {206100, {60, 54, 68, 62, 76, 70}},
    {209050, {128, 112, 143, 128, 161, 145}},
    {209150, {80, 80, 80, 80, 80, 80}},
    {212100, {88, 75, 103, 93, 116, 108}},
    {212200, {44, 42, 46, 42, 51, 45}},
};

// Default widths of the tool band, in the same six columns that WidthColumn selects.
constexpr std::array<Integer, 6> ToolBandWidths = {146, 126, 163, 143, 181, 161};

bool ValidBar(int bar) {
    return bar >= 0 && bar < ToolbarBarCount;
}

// Tags of the stored block.
enum : Word {
    // The numbers are part of the stored format: changing or reusing one would make Decode misread
    // existing blocks.
    tagContextBars = 5,
    tagBrightness = 10,
    tagRows = 20,
    tagCompact = 30,
    tagButtonSize = 35,
    tagDisabled = 40,
    tagBanners = 50,
    tagTooltips = 60,
    tagWidths = 70,
    tagBarRows = 75,
    tagCommands = 80,
    tagColor = 90,
    tagBandWidth = 100,
    tagComboWidths = 110,
};

class TBlockWriter {
public:
    // Appends the tag, the payload length in bytes and the payload, low byte first whatever the
    // machine's byte order. Scalar(tagRows, 3) gives the hex bytes 14 00 04 00 03 00 00 00. An
    // empty list still gives a header, with length 0.
    void Record(Word tag, const std::vector<Cardinal>& words) {
        PutWord(tag);
        PutWord(static_cast<Word>(words.size() * 4));
        for (Cardinal w : words) PutCardinal(w);
    }
    void Scalar(Word tag, Cardinal value) { Record(tag, {value}); }
    std::vector<Byte> Bytes;

private:
    void PutWord(Word w) {
        Bytes.push_back(static_cast<Byte>(w));
        Bytes.push_back(static_cast<Byte>(w >> 8));
    }
    void PutCardinal(Cardinal c) {
        for (int i = 0; i < 4; ++i) Bytes.push_back(static_cast<Byte>(c >> (8 * i)));
    }
};

// Reverses PutCardinal. The caller must have checked that four bytes are there; p needs no
// alignment.
Cardinal ReadCardinal(const Byte* p) {
    return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
}

}  // namespace

Integer BarIdOfIndex(int index) {
    return ValidBar(index) ? BarTable()[static_cast<std::size_t>(index)].Id : -1;
}

int BarIndexOfId(Integer id) {
    const auto& table = BarTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].Id == id) return static_cast<int>(i);
    return -1;
}

// The result refers to static storage and so outlives any settings record. An index outside the
// table gets a shared empty list.
const std::vector<Integer>& DefaultBarCommands(int index, Byte style) {
    static const std::vector<Integer> none;
    if (!ValidBar(index)) return none;
    if (index == ClassicBar && style == 1) return ClassicCommands();
    return BarTable()[static_cast<std::size_t>(index)].Commands;
}

Integer DefaultBarRows(int index) {
    return ValidBar(index) ? BarTable()[static_cast<std::size_t>(index)].Rows : 1;
}

bool IsValueBoxCommand(Integer id) {
    return std::any_of(std::begin(ComboDefaults), std::end(ComboDefaults),
                       [id](const TComboDefault& d) { return d.Command == id; });
}

TToolbarSettings::TToolbarSettings(Byte style) : Style(style) {
    Reset();
}

// Keeps Style and chooses the defaults by it. Zero widths and rows and missing lists mean "not
// set", which makes the getters read the tables.
void TToolbarSettings::Reset() {
    const bool classic = Style == 1;
    Customized = false;
    CustomizeContextBars = false;
    IconBrightness = classic ? 4 : 1;
    CommandRows = classic ? 2 : 3;
    CompactSpacing = true;
    // Normal buttons on screens wide enough for them.
    ButtonSize = 0;
    // These are indexes, not ids. Bars 7 to 9 have empty table lists and start switched off
    // outside the classic style.
    DisabledBars = classic ? std::vector<int>{} : std::vector<int>{7, 8, 9};
    ShowBanners = true;
    AdvancedTooltips = true;
    BarWidths.fill(0);
    BarRows.fill(0);
    for (auto& list : BarCommands) list.reset();
    BackgroundColor = classic ? 0xC0C0C0 : 0xFFFFFF;
    ToolBandWidth = 0;
    ComboWidths.clear();
}

std::vector<Byte> TToolbarSettings::Encode() const {
    // An uncustomised record is stored as an empty block, which Decode reads back as uncustomised.
    // A change made without setting Customized is therefore not stored.
    if (!Customized) return {};
    TBlockWriter w;
    w.Scalar(tagContextBars, CustomizeContextBars ? 1 : 0);
    w.Scalar(tagBrightness, IconBrightness);
    w.Scalar(tagRows, CommandRows);
    w.Scalar(tagCompact, CompactSpacing ? 1 : 0);
    w.Scalar(tagButtonSize, ButtonSize);
    // SetBarDisabled appends, so without sorting the same set of bars could give different bytes
    // depending on the order they were switched off. The copy leaves the record untouched.
    std::vector<int> disabled = DisabledBars;
    std::sort(disabled.begin(), disabled.end());
    std::vector<Cardinal> ids;
    for (int bar : disabled)
        if (ValidBar(bar)) ids.push_back(static_cast<Cardinal>(BarIdOfIndex(bar)));
    // Written even when empty: without this record Decode would keep bars 7, 8 and 9 as Reset left
    // them, and switching them on would be lost.
    w.Record(tagDisabled, ids);
    w.Scalar(tagBanners, ShowBanners ? 1 : 0);
    w.Scalar(tagTooltips, AdvancedTooltips ? 1 : 0);
    // Both arrays share one format, pairs of bar id and value. Zeros are left out, and with
    // nothing set there is no record at all.
    for (const auto& [tag, values] : {std::pair{Word(tagWidths), &BarWidths}, std::pair{Word(tagBarRows), &BarRows}}) {
        std::vector<Cardinal> pairs;
        for (int bar = 0; bar < ToolbarBarCount; ++bar) {
            if ((*values)[static_cast<std::size_t>(bar)] == 0) continue;
            pairs.push_back(static_cast<Cardinal>(BarIdOfIndex(bar)));
            pairs.push_back(static_cast<Cardinal>((*values)[static_cast<std::size_t>(bar)]));
        }
        if (!pairs.empty()) w.Record(tag, pairs);
    }
    for (int bar = 0; bar < ToolbarBarCount; ++bar) {
        const auto& list = BarCommands[static_cast<std::size_t>(bar)];
        if (!list) continue;
        // The bar's id leads the list, so a bar emptied by the user is a record of one word and
        // stays distinct from a bar without a list of its own.
        std::vector<Cardinal> words{static_cast<Cardinal>(BarIdOfIndex(bar))};
        for (Integer id : *list) words.push_back(static_cast<Cardinal>(id));
        w.Record(tagCommands, words);
    }
    w.Scalar(tagColor, BackgroundColor);
    // Left out when 0, because Decode would raise a stored 0 to MinStoredBarWidth and turn "use
    // the default" into a fixed 36.
    if (ToolBandWidth > 0) w.Scalar(tagBandWidth, static_cast<Cardinal>(ToolBandWidth));
    if (!ComboWidths.empty()) {
        std::vector<Cardinal> words;
        for (const TComboWidth& c : ComboWidths) {
            words.push_back(static_cast<Cardinal>(c.BarId));
            words.push_back(static_cast<Cardinal>(c.Command));
            words.push_back(static_cast<Cardinal>(c.Width));
        }
        w.Record(tagComboWidths, words);
    }
    return w.Bytes;
}

// Walks the block record by record. A tag without a case is skipped by its length, a scalar of the
// wrong length is ignored, and a field without a record keeps its value.
void TToolbarSettings::Decode(const std::vector<Byte>& block) {
    Customized = !block.empty();
    const bool classic = Style == 1;
    std::size_t at = 0;
    // The offset never passes the block's size, so the unsigned subtraction can't wrap. One to
    // three leftover bytes end the loop.
    while (block.size() - at >= 4) {
        const Word tag = static_cast<Word>(block[at] | block[at + 1] << 8);
        const std::size_t length = static_cast<std::size_t>(block[at + 2] | block[at + 3] << 8);
        at += 4;
        // A record claiming more bytes than remain ends the decoding; the records before it stay
        // in effect.
        if (length > block.size() - at) break;
        const Byte* p = block.data() + at;
        // Advancing before the switch lets every case break early and still leaves the offset at
        // the next header.
        at += length;
        const std::size_t words = length / 4;
        const Cardinal first = words > 0 ? ReadCardinal(p) : 0;
        const Byte low = static_cast<Byte>(first);
        const bool scalar = length == 4;
        switch (tag) {
            case tagContextBars: if (scalar) CustomizeContextBars = first != 0; break;
            // Judged by the low byte alone: 7 falls back to the style's default, while 260, whose
            // low byte is 4, reads as 4.
            case tagBrightness: if (scalar) IconBrightness = low > 4 ? (classic ? 4 : 1) : low; break;
            case tagRows: if (scalar) CommandRows = low == 0 || low > 5 ? (classic ? 2 : 3) : low; break;
            case tagCompact: if (scalar) CompactSpacing = first != 0; break;
            case tagButtonSize: if (scalar) ButtonSize = std::min<Byte>(low, 2); break;
            case tagBanners: if (scalar) ShowBanners = first != 0; break;
            case tagTooltips: if (scalar) AdvancedTooltips = first != 0; break;
            case tagColor: if (scalar) BackgroundColor = first; break;
            case tagBandWidth:
                if (scalar) ToolBandWidth = std::max<Integer>(static_cast<Integer>(first), MinStoredBarWidth);
                break;
            case tagDisabled:
                DisabledBars.clear();
                for (std::size_t i = 0; i < words; ++i) {
                    const int bar = BarIndexOfId(static_cast<Integer>(ReadCardinal(p + 4 * i)));
                    // Unknown ids, the document bar and repeats are dropped. IsBarDisabled
                    // searches the very list being filled, hence the clear above. A repeat would
                    // outlive SetBarDisabled(bar, false), which erases one entry.
                    if (bar >= 0 && bar != DocumentBarIndex && !IsBarDisabled(bar)) DisabledBars.push_back(bar);
                }
                break;
            case tagWidths:
            case tagBarRows:
                // An odd word at the end is ignored. The help bar takes no stored width or rows,
                // and a width under 36 is skipped rather than raised, unlike the tool band's.
                for (std::size_t i = 0; i + 1 < words; i += 2) {
                    const int bar = BarIndexOfId(static_cast<Integer>(ReadCardinal(p + 4 * i)));
                    const auto value = static_cast<Integer>(ReadCardinal(p + 4 * i + 4));
                    if (bar < 0 || bar == HelpBar) continue;
                    if (tag == tagWidths && value >= MinStoredBarWidth) BarWidths[static_cast<std::size_t>(bar)] = value;
                    if (tag == tagBarRows && value > 0) BarRows[static_cast<std::size_t>(bar)] = value;
                }
                break;
            case tagCommands: {
                if (words == 0) break;
                const int bar = BarIndexOfId(static_cast<Integer>(first));
                // The first record for a bar wins. A list set before decoding blocks it as well,
                // so the lists must be cleared by Reset beforehand.
                if (bar < 0 || BarCommands[static_cast<std::size_t>(bar)]) break;
                std::vector<Integer> list;
                for (std::size_t i = 1; i < words; ++i) list.push_back(static_cast<Integer>(ReadCardinal(p + 4 * i)));
                BarCommands[static_cast<std::size_t>(bar)] = std::move(list);
                break;
            }
            case tagComboWidths:
                // The loop reads whole triples of bar id, command and width, 12 bytes each. Any
                // other length would take it past the record, so the record is refused and the
                // present widths stay.
                if (length % 12 != 0) break;
                ComboWidths.clear();
                for (std::size_t i = 0; i < words; i += 3)
                    ComboWidths.push_back({static_cast<Integer>(ReadCardinal(p + 4 * i)),
                                           static_cast<Integer>(ReadCardinal(p + 4 * i + 4)),
                                           static_cast<Integer>(ReadCardinal(p + 4 * i + 8))});
                break;
            default: break;
        }
    }
}

// The reference may point into this record, so it must not be kept across a Reset, which destroys
// the bar's own list.
const std::vector<Integer>& TToolbarSettings::BarCommandList(int bar) const {
    if (ValidBar(bar) && BarCommands[static_cast<std::size_t>(bar)]) return *BarCommands[static_cast<std::size_t>(bar)];
    return DefaultBarCommands(bar, Style);
}

std::vector<Integer>& TToolbarSettings::EditBarCommands(int bar) {
    auto& list = BarCommands[static_cast<std::size_t>(std::clamp(bar, 0, ToolbarBarCount - 1))];
    // From here on the bar has its own copy of the default, which Encode writes for a customised
    // record even if the caller alters nothing.
    if (!list) list = DefaultBarCommands(bar, Style);
    return *list;
}

bool TToolbarSettings::IsBarDisabled(int bar) const {
    return std::find(DisabledBars.begin(), DisabledBars.end(), bar) != DisabledBars.end();
}

void TToolbarSettings::SetBarDisabled(int bar, bool disabled) {
    // This return also guarantees that the erase below finds its entry; erasing at end() would be
    // undefined.
    if (!ValidBar(bar) || IsBarDisabled(bar) == disabled) return;
    if (disabled) DisabledBars.push_back(bar);
    else DisabledBars.erase(std::find(DisabledBars.begin(), DisabledBars.end(), bar));
}

int TToolbarSettings::WidthColumn() const {
    // Each size has two columns, the second for compact spacing: Large and compact gives 2 * 2 + 1
    // = 5. The cap at 2 keeps the index within the six columns.
    return std::min<int>(ButtonSize, 2) * 2 + (CompactSpacing ? 1 : 0);
}

Integer TToolbarSettings::DefaultBarWidth(int bar) const {
    if (!ValidBar(bar)) return 0;
    if (bar == ClassicBar && Style == 1) {
        const TToolbarMetrics m = ComputeToolbarMetrics(ButtonSize, CompactSpacing, 96);
        // The counts of buttons, arrows and gaps are fixed and don't follow an edited list. Small
        // compact buttons give 20 * 26 + 15 * 7 + 26 * 2 + 2 = 679.
        return 20 * m.ButtonSize + 15 * m.ArrowWidth + 26 * m.Spacing + 2;
    }
    return BarTable()[static_cast<std::size_t>(bar)].Widths[static_cast<std::size_t>(WidthColumn())];
}

Integer TToolbarSettings::DefaultToolBandWidth() const {
    return ToolBandWidths[static_cast<std::size_t>(WidthColumn())];
}

Integer TToolbarSettings::GetComboWidth(int bar, Integer command) const {
    const Integer barId = BarIdOfIndex(bar);
    // Searched from the back so that the last entry for a box wins; SetComboWidth leaves one at
    // most, but a decoded block may hold repeats.
    for (auto it = ComboWidths.rbegin(); it != ComboWidths.rend(); ++it) {
        // Kept between two scroll-bar widths and a quarter of a
        // 1280-pixel screen.
        if (it->BarId == barId && it->Command == command) return std::clamp<Integer>(it->Width, 2 * 17, 320);
    }
    for (const TComboDefault& d : ComboDefaults)
        if (d.Command == command) return d.Widths[static_cast<std::size_t>(WidthColumn())];
    return 0;
}

void TToolbarSettings::SetComboWidth(int bar, Integer command, Integer width) {
    const Integer barId = BarIdOfIndex(bar);
    // Removing the old entries first means that a width of 0 or less simply restores the default.
    // The width is kept as given, and GetComboWidth limits it on reading.
    std::erase_if(ComboWidths, [&](const TComboWidth& c) { return c.BarId == barId && c.Command == command; });
    if (width > 0) ComboWidths.push_back({barId, command, width});
}

Integer TToolbarSettings::GetMinBarWidth(int bar) const {
    if (bar == DocumentBarIndex) return 100;
    const TToolbarMetrics m = ComputeToolbarMetrics(ButtonSize, CompactSpacing, 96);
    Integer widest = 0;
    for (Integer id : BarCommandList(bar)) {
        // A 0 ends the list here, so commands after it don't count towards the width.
        if (id == 0) break;
        Integer w = m.ButtonSize;
        if (IsValueBoxCommand(id)) w = GetComboWidth(bar, id);
        else if (IsSplitButtonCommand(id)) w = m.ButtonSize + m.ArrowWidth;
        widest = std::max(widest, w);
    }
    // Bar 3 with Small compact buttons is governed by the 112-pixel box of command 209050: 112 + 2
    // * 2 + 2 = 118, exactly its default width.
    return widest + 2 * m.Spacing + 2;
}

Integer TToolbarSettings::GetBarWidth(int bar) const {
    if (!ValidBar(bar)) return 0;
    const Integer stored = BarWidths[static_cast<std::size_t>(bar)];
    // The least width is applied on reading and not stored, so the bar returns to its stored width
    // once a wide command is removed. A default width is returned unchecked.
    if (stored > 0) return std::max(stored, GetMinBarWidth(bar));
    return DefaultBarWidth(bar);
}

Integer TToolbarSettings::GetToolBandWidth() const {
    return ToolBandWidth > 0 ? ToolBandWidth : DefaultToolBandWidth();
}

Integer TToolbarSettings::GetBarRows(int bar) const {
    if (!ValidBar(bar)) return 1;
    const Integer rows = BarRows[static_cast<std::size_t>(bar)];
    return rows > 0 ? rows : DefaultBarRows(bar);
}

// Multiplies before dividing, so that integer division loses as little as possible. Normal compact
// buttons at 144 dpi have an image of 24 * 144 / 96 = 36, a button of 36 + 9 = 45, spacing 3,
// separator 16 and arrow 13. A dpi below 96 counts as 96.
TToolbarMetrics ComputeToolbarMetrics(Byte buttonSize, bool compactSpacing, int dpi) {
    TToolbarMetrics m;
    const int scale = std::max(dpi, 96);
    const int size96 = 20 + 4 * std::min<int>(buttonSize, 2);
    m.ImageSize = size96 * scale / 96;
    m.ButtonSize = m.ImageSize + (compactSpacing ? 6 : 8) * scale / 96;
    m.Spacing = (compactSpacing ? 2 : 4) * scale / 96;
    // This and the arrow follow ImageSize, which is already scaled; applying the scale again would
    // enlarge them twice.
    m.SeparatorWidth = (compactSpacing ? 11 : 13) * m.ImageSize / 24;
    m.ArrowWidth = 9 * m.ImageSize / 24;
    return m;
}

// GetMinBarWidth adds the arrow's width for these ids, so a new id can raise the least width of
// bars holding it.
bool IsSplitButtonCommand(Integer id) {
    static constexpr Integer ids[] = {100,  120,  200,   300,   640,   850,   1260, 3360, 3485, 3960,
                                      3540, 3560, 3580,  3600,  3620,  3740,  702,  704,  705,  12440,
                                      15600, 15900, 9320, 9321, 9322, 12160, 100000, 101120};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Shares no id with the list in IsSplitButtonCommand, so a command has one kind of drop-down at
// most.
bool IsDropDownMenuCommand(Integer id) {
    static constexpr Integer ids[] = {4040,  8127,  9235,  12150, 15001, 15049, 15640,
                                      15670, 15810, 15940, 15950, 16170, 16180};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// One bright channel is enough to make a colour light, so pure blue is not dark. The top byte is
// ignored.
bool IsDarkColor(Cardinal color) {
    return (color & 0xFF) <= 80 && ((color >> 8) & 0xFF) <= 80 && ((color >> 16) & 0xFF) <= 80;
}

std::uint32_t BandBackgroundRgb(Cardinal color) {
    const Cardinal ref = BandBackgroundOf(color);
    // Swaps red and blue and leaves green in place: a reference of 0x332211 becomes 0x112233.
    return (ref & 0xFF) << 16 | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
}

Cardinal BandBackgroundOf(Cardinal color) {
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    // This is the darkness, 0 for white and 1 for black, and the amount added below works out as
    // the average channel. For 0xC0C0C0 they are about 0.247 and 192, so each channel becomes 192
    // * 0.247 + 192, cut to 239. White and black stay unchanged.
    const double d = 1.0 - (r + g + b) / 765.0;
    const double a = (1.0 - d) * 255.0;
    auto channel = [&](int c) { return static_cast<Cardinal>(std::min(255.0, c * d + a)); };
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

Cardinal GuiFaceColorOf(Cardinal color) {
    const Cardinal band = BandBackgroundOf(color);
    // Tested on the colour itself, because lightening can lift the band above the dark limit:
    // 0x505050 has the band 0x868686.
    const bool dark = IsDarkColor(color);
    auto channel = [&](int shift) {
        const Cardinal c = (band >> shift) & 0xFF;
        // On a dark background a channel of 40 or more gains 48, so 134 becomes 182; a lower one
        // gains 1.2 times itself, so black stays black. On a light one 239 drops to 215.
        return (dark ? std::min<Cardinal>(255, c + std::min<Cardinal>(48, c * 12 / 10)) : c * 9 / 10) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

TGuiColors ToolbarColorsOf(Cardinal background) {
    const bool dark = IsDarkColor(background);
    TGuiColors colors = GuiColorTable(dark);
    // Changes the set it is given, so the dark or light table has to be fetched first.
    SetFaceColors(colors, GuiFaceColorOf(background));
    return colors;
}

void ApplyToolbarColors(const TToolbarSettings& settings) {
    SetGuiColors(ToolbarColorsOf(settings.BackgroundColor));
}
