// TCommandManager's hints: the short hint of a command (with its hot key
// and category when asked), the extended hint with its help topic, the
// state notes and the reason a command is unavailable, the captions of the
// complex-command hot keys and clipboard commands, and the 31 command
// categories.

#include <algorithm>
#include <cctype>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "document/model/Document.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/settings/Options.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/IdTables.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"

namespace {

// The resource type under which both hint tables are looked up; the first table happens to bear
// the same name.
constexpr const char* HintResourceType = "COMMANDHINTS";

// Each category's commands, in order.
struct TCategory {
    // The caption may hold a '\r' where it breaks into two lines; InlineName turns it into a space
    // for running text.
    const char* Name;
    std::vector<Integer> Ids;
};

const std::vector<TCategory>& Categories() {
    // Built on the first call and kept. A category's place here is its number for the functions
    // below and its bit in AddCategoryCommands' mask, so a new row in the middle would shift the
    // meaning of the masks and numbers after it. A command may stand in several rows: 640 is in
    // both Tools and Help. The custom categories and the document bar have rows without commands,
    // which keep their numbers taken.
    static const std::vector<TCategory> table = {
        {"File", {100,  105,  1000, 1001, 1002, 1006, 1004, 643, 120, 1260, 1270, 125, 15500, 180,
                  200,  205,  231,  230,  202,  203,  235,  220, 225, 233,  122,  123, 240,   260,
                  265,  12310, 290, 280,  300,  305,  320,  325, 140, 160,  1311, 1312, 360}},
        {"Edit", {3840, 3860, 3880, 3900, 3340, 3420, 3360, 3380, 3400, 3640, 3641, 3645, 3647,
                  3646, 3648, 4500, 3820, 4510, 4511, 5065, 5066, 5067, 5068, 5069, 5070, 3200,
                  3220, 3280, 3240, 3260, 3300, 3320, 3740, 3760, 3785, 3780, 3800, 3805, 3810,
                  8050, 3500, 3745, 3680, 5250, 4040, 3980, 4000, 4020, 4025, 4030, 3920, 3925,
                  3930, 3931, 3936, 3935, 3720, 3960, 3940, 6400, 3440, 3445, 3480, 3460, 3485}},
        {"Font", {212100, 12060, 212200, 12080, 12260, 12280, 12300, 12120, 12140, 12160, 12161,
                  12162,  12163, 12164,  12167, 12165, 12166, 12168, 12169, 12150, 12170, 12171,
                  704,    705,   702,    12180, 12200, 12380, 12400, 12215, 12210, 12285, 12360,
                  12340,  12240, 12220,  12020, 12040, 3510,  3511,  12320, 12000}},
        {"Paragraph", {209050, 9060, 9310, 9080, 9081, 9082, 9083, 9320, 9321, 9322, 9120,
                       9100,   9170, 9140, 9160, 9235, 9240, 9243, 9246, 9250, 9251, 9255,
                       9256,   9180, 9200, 9220, 9300, 9270, 9271, 9272, 9273, 9274, 9280,
                       9315,   209150, 9020, 9040, 3510, 3511, 9260, 9000}},
        {"Insert", {3580, 3000, 3001, 3002, 3003, 3007, 3025, 3026, 3027, 3008, 3009, 3010, 3011,
                    3012, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3080, 3081, 3082,
                    3083, 3540, 3560, 3520, 3620, 3600, 3590, 15600, 5050, 5051, 5052, 4540, 4531,
                    4538, 15900, 4600, 5300, 5303, 5295, 3630, 5000, 15750, 5100}},
        {"View", {206100, 6160, 6172, 6173, 6170, 6171, 6174, 6195, 6196, 703, 6200, 8100, 8102,
                  8101,   8110, 4220, 6000, 8120, 7000, 6071, 6070, 6072, 6500, 7200, 6060, 6065,
                  6020,   6080, 6081, 6100, 6140, 701,  8125, 90400, 90000, 90020, 90040, 90060,
                  90080,  90100, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113}},
        {"Tools", {800, 845, 816, 12440, 12445, 870, 875, 850, 860, 863, 864, 600, 880, 890, 1200,
                   4120, 650, 660, 620, 645, 642, 644, 641, 640, 647}},
        {"Custom 1", {}},
        {"Custom 2", {}},
        {"Custom 3", {}},
        {"Hyperlink\rHistory", {4546, 4547, 4548}},
        {"Hyperlink", {4541, 4545, 4550, 4555, 4560, 4561, 4565}},
        {"Table of\rContents", {4601, 4620, 4630, 4640, 4645, 4650, 4655}},
        {"Index", {5330, 5331, 5332, 5333, 5334, 5335}},
        {"Document\rProject", {1311, 1312, 1313, 1314, 1315, 1316}},
        {"Header &\rFooter", {7400, 7401, 7350, 3570, 3571, 15700, 7340, 7300, 7410}},
        {"Bulleted List", {9560, 9562, 9564, 9370, 9371, 9380, 9340, 9341, 9535, 9530, 9531, 9532}},
        {"Numbered List", {9561, 9563, 9565, 9372, 9373, 9381, 9342, 9343, 9536, 9350, 9351}},
        {"View Side\rBy Side", {90405, 90401, 90402, 90403, 90406, 90407}},
        {"Table", {16000, 15950, 16100, 16170, 16180, 16110, 16111, 15940, 16150, 16156, 16155, 16190,
                   16112, 16160}},
        {"Picture", {15000, 15001, 3700, 15045, 15046, 15049, 15047, 15092, 15093, 15090, 15091}},
        {"Horizontal\rLine", {15110, 15115, 15120}},
        {"Footnote", {5074, 5075, 5080, 5085, 5058, 5063}},
        {"Endnote", {5074, 5076, 5081, 5086, 5057, 5064}},
        {"Footnote &\rEndnote", {5074, 5059, 5080, 5085, 5081, 5086, 5062}},
        {"Section\rBreak", {15640, 15641, 15642, 15643}},
        {"Spotlight", {8121, 8122}},
        {"Split", {8126, 8133, 8127, 8128}},
        {"Print\rPreview", {703, 291}},
        {"Help", {100000, 100070, 101210, 101120, 101121, 101125, 101122, 101123, 101124, 101220, 640}},
        {"Document Bar", {}},
    };
    return table;
}

// Two commands share the hints of one.
Integer HintAlias(Integer id) {
    // The result replaces the id for the rest of the hint, so the hot key and the category are
    // those of the command it maps to: 4537 takes the text, key and Insert category of 4531.
    if (id == 4537) return 4531;
    if (id == 5301) return 5300;
    return id;
}

// Value and close commands show the keys of their plain twins.
Integer HotKeyTwin(Integer id) {
    // Used for the key lookup alone; the hint's text still comes from the id itself. The hint of
    // 212200, for instance, has its own text but shows the key assigned to 12080. An id without a
    // twin is looked up as it is.
    switch (id) {
        case cmClosePrintPreview: return cmPrintPreview;
        case 7410: return cmHeaderFooter;
        case cmSetZoom: return 6160;
        case cmStyleByName: return 9060;
        case 212100: return 12060;
        case 212200: return 12080;
        default: return id;
    }
}

// Indexed by Options.Internal.NavObjType, so the order has to follow that setting's values: 0 is
// "find", 12 is "table".
constexpr const char* BrowseObjects[] = {"find",     "graphic",    "heading",    "section",          "page",
                                         "field",    "hyperlink",  "bookmark",   "footnote",         "endnote",
                                         "repetition", "overlong sentence", "table"};

// Gives a category's name on one line: "Table of\rContents" becomes "Table of Contents".
AnsiString InlineName(const char* name) {
    AnsiString text = name;
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

int CommandCategoryCount() {
    return static_cast<int>(Categories().size());
}

AnsiString CommandCategoryName(int category) {
    // A number outside the table, negative ones included, gives an empty name.
    return category >= 0 && category < CommandCategoryCount() ? Categories()[category].Name : "";
}

const std::vector<Integer>& CommandCategoryIds(int category) {
    // The function returns a reference, so the empty answer for a number out of range must outlive
    // the call too.
    static const std::vector<Integer> none;
    return category >= 0 && category < CommandCategoryCount() ? Categories()[category].Ids : none;
}

void TCommandManager::LoadHintTables() {
    if (hintTablesLoaded_) return;
    // Set before the lookups, so they are made once, whatever they find. A table that was not
    // found is not asked for again.
    hintTablesLoaded_ = true;
    FindProgramResource("COMMANDHINTS", HintResourceType, hints_);
    FindProgramResource("COMMANDEXTHINTS", HintResourceType, extendedHints_);
}

AnsiString TCommandManager::GetHotKeyText(Integer id) const {
    // A command may have several keys; the hint shows the first one the hot key manager lists.
    // Without a key the text is empty, which the callers test before adding brackets or codes
    // around it.
    const std::vector<Integer> keys = GetHotKeyManager().GetKeysOfCommand(HotKeyTwin(id));
    return keys.empty() ? AnsiString() : KeyCodeToText(keys.front());
}

// The text comes from the program's state for a few commands and from the hint table for the
// others; then the key and the category are added in that order, as in "Text (key) (Category:
// Edit)". With quiet set, a command without a text gives an empty string where "Unknown command"
// would stand.
AnsiString TCommandManager::GetCommandHint(Integer id, bool withHotKey, bool withCategory, bool quiet) {
    LoadHintTables();
    // Must come before the lookups below: neither 4537 nor 5301 stands in the category table, so
    // without the alias no category would be found for them.
    id = HintAlias(id);
    AnsiString text;
    if (id == 660) {
        // The one command works both ways, so its hint depends on where the program runs from.
        text = IsPortableMode() ? "Install to PC" : "Install to removable drive";
    } else if (id == 4225 || id == 4226) {
        const Byte object = Options.Internal.NavObjType;
        // A setting beyond the names leaves the text empty, and the command is then treated as
        // unknown instead of reading past the array. With 4 the hints are "Previous page" and
        // "Next page".
        if (object < std::size(BrowseObjects))
            text = AnsiString(id == 4225 ? "Previous " : "Next ") + BrowseObjects[object];
    } else {
        LookupIdString(hints_, Cardinal(id), text);
    }
    // Leaves before the key and category are added, so an unknown command never shows them.
    if (text.empty()) return quiet ? AnsiString() : AnsiString("Unknown command");
    if (withHotKey) {
        const AnsiString key = GetHotKeyText(id);
        if (!key.empty()) text = Format("%s (%s)", text, key);
    }
    if (withCategory) {
        // The first category that lists the command is named and the search ends there: 3510,
        // listed under both Font and Paragraph, is shown as Font.
        for (const TCategory& c : Categories()) {
            if (std::find(c.Ids.begin(), c.Ids.end(), id) == c.Ids.end()) continue;
            text = Format("%s (Category: %s)", text, InlineName(c.Name));
            break;
        }
    }
    return text;
}

namespace {

// Saving the Rizuda Zida: when it is the active document, Save and Save All
// say when it is saved by itself (the "Safeguard every" interval, minutes).
AnsiString RizudaZidaSavingNote() {
    // The note is empty unless there is a target document and it carries the flag, so the caller
    // can append the result without a test of its own.
    const TDoc* doc = GetCommandTargetDoc();
    if (doc == nullptr || !doc->Flag(sfRizudaZida)) return AnsiString();
    const Integer minutes = Options.LoadSave.AutoSave;
    // Zero minutes means that no interval is set; the text then speaks of saving on close and
    // tells how to turn the interval on.
    if (minutes != 0)
        return Format("^p^pThe Rizuda Zida is automatically saved to file every %d minute(s) and on Quorvane close. "
                      "To change the Rizuda Zida autosave interval, adjust the \"Safeguard every NN minutes\" option on "
                      "the \"Load/Save\" tab of the \"Tools | Options...\" dialog.",
                      minutes);
    return "^p^pThe Rizuda Zida is automatically saved to file on Quorvane close. If you enable the \"Safeguard every NN "
           "minutes\" option on the \"Load/Save\" tab of the \"Tools | Options...\" dialog, Quorvane would also "
           "automatically save the Dureda Vade to file at specified time interval.";
}

}  // namespace

// Builds the long hint from its parts in order: title and key, description, saving note, state
// notes or the reason the command is unavailable, and the F1 line. The parts after the title bring
// their own leading ^p^p, so a part that is left out leaves no gap. The help topic is returned
// through the parameter.
AnsiString TCommandManager::GetExtendedHint(Integer id, Integer& helpTopic) {
    LoadHintTables();
    id = HintAlias(id);
    // The key is not asked for here, as it is added below with codes of its own. Quiet is off, so
    // a command without a hint still gets the title "Unknown command".
    AnsiString text = "^b" + GetCommandHint(id, false, false, false) + "^d";
    const AnsiString key = GetHotKeyText(id);
    if (!key.empty()) text += "     ^b^C" + key + "^d";
    // Cleared first, so the caller gets 0, meaning no help topic, when the description is missing
    // or has no number at its end.
    helpTopic = 0;
    AnsiString extended;
    LookupIdString(extendedHints_, Cardinal(id), extended);
    if (!extended.empty()) {
        // The description may end in its help topic's number, with one separating character before
        // it. For "Saves it 120" the scan back stops at 9, the topic is 120 and the text is cut to
        // 8 characters, "Saves it". Descriptions must therefore not end in a digit that is meant
        // to be read.
        std::size_t end = extended.size();
        while (end > 0 && std::isdigit(static_cast<unsigned char>(extended[end - 1]))) --end;
        if (end < extended.size()) {
            const AnsiString digits = extended.substr(end);
            // Nine digits at most stay below 2^31 and cannot overflow. A longer number gives topic
            // 0, but is cut from the text all the same.
            helpTopic = digits.size() <= 9 ? static_cast<Integer>(std::stol(digits)) : 0;
            // Takes the separator away with the digits. If the whole text is digits there is no
            // separator, and end - 1 would wrap round to a huge size.
            extended.resize(end > 0 ? end - 1 : 0);
        }
        // In this description '%' marks the places for the user's decimal separator; each one is
        // replaced.
        if (id == 212200) std::replace(extended.begin(), extended.end(), '%', FormatSettings.DecimalSeparator);
        text += "^p^p" + extended;
    }
    if (id == 180 || id == 220) text += RizudaZidaSavingNote();
    if (IsEnabled(id)) {
        // An enabled command tells what it would do now; a disabled one tells why it cannot run,
        // unless the toolbars are being customized, when neither is added.
        text += GetStateNotes(id);
    } else if (!CustomizingToolbars) {
        // GetDisabledReasonText is not given the id. Keep it directly after the IsEnabled call for
        // this command, with no other state query in between.
        text += Format("^p^pThis command is currently unavailable because %s.", GetDisabledReasonText());
    }
    if (helpTopic != 0) text += "^p^pPress ^bF1^d for more details.";
    return text;
}

AnsiString TCommandManager::GetComplexCommandCaption(Byte kind, const TVarCommandParam& param) const {
    switch (kind) {
        case 0: return Format("Font (%s)", param.Text);
        case 1: {
            // The value is in half points: 24 gives "12", and 21 gives 10 with a remainder of 1,
            // shown as "10.5" or "10,5" after the user's separator.
            AnsiString size = IntToStr(param.Value / 2);
            if (param.Value % 2) size += AnsiString(1, FormatSettings.DecimalSeparator) + "5";
            return Format("Font size (%s pt)", size);
        }
        case 2:
            // Both sides are made unsigned, so the comparison does not depend on the sign of the
            // stored value. The automatic colour is caught before the name lookup.
            return Format("Font color (%s)", Cardinal(param.Value) == Cardinal(AutoColor)
                                                 ? AnsiString("Auto")
                                                 : TColorManager::GetColorName(LongWord(param.Value)));
        case 3:
            // The same automatic value means no highlight here, so it is named "(None)" and not
            // "Auto".
            return Format("Highlight color (%s)", Cardinal(param.Value) == Cardinal(AutoColor)
                                                      ? AnsiString("(None)")
                                                      : TColorManager::GetColorName(LongWord(param.Value)));
        // Kinds other than these four have no caption.
        default: return AnsiString();
    }
}

// Fills the list with the commands of the categories whose bits are set: mask 5, bits 0 and 2,
// gives File and then Font. Commands already in the list are kept, and each new one carries its id
// as its object.
void TCommandManager::AddCategoryCommands(TStrings& list, Cardinal mask) {
    // The limit of 31 keeps the shift within the bits of the mask; a category added as number 31
    // or later could not be chosen here.
    for (int c = 0; c < CommandCategoryCount() && c < 31; ++c) {
        if ((mask & (1u << c)) == 0) continue;
        for (Integer id : Categories()[c].Ids) {
            // Compared by id and not by text, so a command of two chosen categories is listed
            // once, while two commands with the same hint both stay. The search runs through the
            // whole list for each command.
            if (list.IndexOfObject(ObjectFromInt(id)) >= 0) continue;
            // Quiet, so a command without a hint is added with an empty text, not as "Unknown
            // command".
            list.AddObject(GetCommandHint(id, false, false, true), ObjectFromInt(id));
        }
    }
}

namespace {

constexpr const char* BrushChanges = "Since the Format Brush mode is on, this command changes the formatting borne by the Format Brush.";
constexpr const char* BrushExcluded = "This formatting attribute is currently excluded from the Format Brush. The Format Brush will not modify the corresponding formatting of document text.";

// The colour commands' texts: [0] highlight (704), [1] font colour (705).
struct TColorTexts {
    // Index into the brush's character format, which tells whether the brush bears this colour.
    int Slot;
    // Put straight after BrushExcluded, hence its leading ^p; the other texts follow a ^p^p added
    // by GetStateNotes.
    const char* Include;
    const char* Exclude;
    const char* ModeOn;
    const char* ApplySelection;
    const char* StartMode;
};
// Read as ColorTexts[id - 704], so the order of the two rows is fixed.
const TColorTexts ColorTexts[2] = {
    {csHighlight, "^pTo include highlight in the Format Brush, choose the desired color from the drop-down menu of this command.",
     "To exclude highlight from the Format Brush, click this command.^p^pTo change the highlight color borne by the Format Brush, use the drop-down menu of this command.",
     "The Highlight mode is on. Now you can apply the chosen highlight color to text fragments by selecting them with the mouse. The chosen highlight color would also be applied to any text that you type under the Highlight mode.^p^pClick this command to cancel the Highlight mode, or choose another color for the Highlight mode from the drop-down list of this command.",
     "Click this command to apply the current highlight color to the selected text. To apply a different color, choose it from the drop-down list of this command.",
     "Click this command to start the Highlight mode with the current highlight color, or choose another color from the drop-down list of this command.^p^pWhen the Highlight mode is on, you can apply the chosen highlight color to text fragments by selecting them with the mouse. The chosen highlight color would also be applied to any text that you type under the Highlight mode."},
    {csColor, "^pTo include font color in the Format Brush, choose the desired color from the drop-down menu of this command.",
     "To exclude font color from the Format Brush, click this command.^p^pTo change the font color borne by the Format Brush, use the drop-down menu of this command.",
     "The Font Color mode is on. Now you can apply the chosen font color to text fragments by selecting them with the mouse. The chosen font color would also be applied to any text that you type under the Font Color mode.^p^pClick this command to cancel the Font Color mode, or choose another color for the Font Color mode from the drop-down list of this command.",
     "Click this command to apply the current font color to the selected text. To apply a different color, choose it from the drop-down list of this command.",
     "Click this command to start the Font Color mode with the current color, or choose another color from the drop-down list of this command.^p^pWhen the Font Color mode is on, you can apply the chosen font color to text fragments by selecting them with the mouse. The chosen font color would also be applied to any text that you type under the Font Color mode."},
};

// Ties a range of command ids, both ends included, to the format slot they change and to the
// sentence shown when the selection has no single value there.
struct TSlotNote {
    Integer First;
    Integer Last;
    int Slot;
    const char* Mixed;
};

// Holds the commands whose slot can be reported as mixed. A row works only if its ids are also in
// ParagraphNoteIds, which GetStateNotes tests first.
const TSlotNote ParagraphNotes[] = {
    {9080, 9083, psAlignment, "The selected text contains paragraphs with different align."},
    {9180, 9180, psLineSpacing, "The selected text contains paragraphs with different line spacing."},
    {9200, 9200, psLineSpacing, "The selected text contains paragraphs with different line spacing."},
    {9220, 9220, psLineSpacing, "The selected text contains paragraphs with different line spacing."},
    {9270, 9270, psKeepWithNext, "The selected text contains both \"keep with next\" and not \"keep with next\" paragraphs."},
    {9271, 9271, psKeepTogether, "The selected text contains both \"keep lines together\" and not \"keep lines together\" paragraphs."},
    {9272, 9272, psPageBreakBefore, "The selected text contains both \"page break before\" and not \"page break before\" paragraphs."},
    {9273, 9273, psWidowControl, "The selected text contains a mix of paragraphs with and without \"widow/orphan control\"."},
    {9274, 9274, psContextualSpacing, "The selected text contains a mix of paragraphs with and without \"don't add space between paragraphs of the same style\"."},
    {9320, 9322, psList, "The selected text contains paragraphs with different bullet and/or numbering formatting."},
    {209050, 209050, psStyle, "The selected text contains paragraphs associated with different styles."},
};

// The underline commands share one row, but GetStateNotes uses its sentence for 12160 alone. As
// with the paragraph rows, the ids must also be in CharacterNoteIds.
const TSlotNote CharacterNotes[] = {
    {12120, 12120, csBold, "The selected text contains both bold and non-bold fragments."},
    {12140, 12140, csItalic, "The current selection contains both italic and non-italic fragments."},
    {12160, 12169, csUnderline, "The selected text contains fragments with different underline formatting."},
    {12170, 12170, csStrike, "The selected text contains both stroke and non-stroke fragments."},
    {12171, 12171, csDoubleStrike, "The selected text contains both double-stroke and non-double-stroke fragments."},
    {12180, 12180, csScript, "The selected text contains both sub-/superscripted and non-sub-/superscripted fragments."},
    {12200, 12200, csScript, "The selected text contains both sub-/superscripted and non-sub-/superscripted fragments."},
    {12210, 12210, csSmallCaps, "The selected text contains both \"small caps\" and non-\"small caps\" fragments."},
    {12215, 12215, csAllCaps, "The selected text contains both \"all caps\" and non-\"all caps\" fragments."},
    {12285, 12285, csShadow, "The selected text contains both shadow and non-shadow fragments."},
    {212100, 212100, csFont, "The selected text contains fragments formatted with different fonts."},
    {212200, 212200, csSize, "The selected text contains fragments formatted with different font sizes."},
};

// The commands that get a "Would be applied to" note. There are more of them than in
// ParagraphNotes: 9100, for example, has no row there and gets no remark on mixed values.
constexpr Integer ParagraphNoteIds[] = {9000, 9020, 9040, 9080, 9081, 9082, 9083, 9100, 9120, 9170, 9180,
                                        9200, 9220, 9235, 9260, 9270, 9271, 9272, 9273, 9274, 9300, 9310,
                                        9320, 9321, 9322, 209050};
// Shares no id with the paragraph list; an id put in both would be treated as a paragraph command.
constexpr Integer CharacterNoteIds[] = {12000, 12040, 12120, 12140, 12150, 12160, 12161, 12162, 12163, 12164,
                                        12165, 12166, 12167, 12168, 12169, 12170, 12171, 12180, 12200, 12210,
                                        12215, 12220, 12240, 12285, 12320, 12340, 12360, 12380, 12400, 212100,
                                        212200};

template <std::size_t N>
bool Listed(Integer id, const Integer (&ids)[N]) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

template <std::size_t N>
const TSlotNote* NoteOf(Integer id, const TSlotNote (&notes)[N]) {
    // The first row whose range holds the id wins, so ranges should not overlap: 9082 finds the
    // alignment row 9080 to 9083.
    for (const TSlotNote& n : notes) {
        if (id >= n.First && id <= n.Last) return &n;
    }
    // Null is an ordinary result, for commands that are listed but have no row.
    return nullptr;
}

// Edit option: formatting without a selection formats the word at the
// caret.
constexpr Integer FormatWithoutSelection = 0x80;

}  // namespace

// Tells what the command would do in the present state. The branches exclude each other, and the
// Format Brush is considered before the selection, since with the brush on a formatting command
// can change the brush instead of the document. Commands outside the branches get an empty text.
AnsiString TCommandManager::GetStateNotes(Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    // There may be no target document; that counts as having no selection.
    const bool selection = doc && doc->HasSelection();
    const bool brush = FormatBrushActive();
    AnsiString notes;
    if (id == cmFormatBrush && !brush) {
        notes = selection ? "^p^pClick this command to start the Format Brush mode, and load the format of the current document selection onto the Format Brush. If entire paragraphs are selected, the Format Brush would pick both the font & paragraph formatting of the selection. Otherwise only the font formatting of the selected text gets picked.^p^pAlternatively, choose an item from the drop-down menu of this command to apply the corresponding formatting to the document selection without starting the Format Brush mode."
                          : "^p^pClick this command to start the Format Brush mode, and load the format at the current document location onto the Format Brush.^p^pYou can also start the Format Brush mode by choosing an item from the drop-down menu of this command.";
    } else if (id == 704 || id == 705) {
        // 704 gives row 0, highlight, and 705 row 1, font colour.
        const TColorTexts& t = ColorTexts[id - 704];
        if (brush) {
            notes = "^p^p";
            notes += BrushChanges;
            notes += "^p^p";
            // An undefined value in the brush means it does not bear this colour, so the text
            // tells how to include it; otherwise how to exclude or change it.
            notes += FormatBrush.CharFormat[t.Slot] == UndefinedAttr ? AnsiString(BrushExcluded) + t.Include
                                                                     : AnsiString(t.Exclude);
        } else if (MouseMode == id - 700) {
            // The mouse mode is numbered after the command: mode 4 belongs to 704 and mode 5 to
            // 705. While one colour's mode is on, the other command still gets the texts below.
            notes = AnsiString("^p^p") + t.ModeOn;
        } else {
            notes = AnsiString("^p^p") + (selection ? t.ApplySelection : t.StartMode);
        }
    } else if (Listed(id, ParagraphNoteIds) || Listed(id, CharacterNoteIds)) {
        const bool paragraph = Listed(id, ParagraphNoteIds);
        // The brush being on is not enough: a listed command that does not work on the brush still
        // gets the note about the document.
        const bool viaBrush = brush && IsFormatBrushCommand(id);
        notes = "^p^p";
        // The order matters: the brush comes first, then paragraph commands, which work on the
        // current paragraph even without a selection. The last two cases are for character
        // commands without a selection, where the edit option decides between the current word and
        // text typed later.
        if (viaBrush) notes += BrushChanges;
        else if (paragraph) notes += selection ? "Would be applied to the selected paragraphs." : "Would be applied to the current paragraph.";
        else if (selection) notes += "Would be applied to the current selection.";
        else if (Options.Edit.Flags & FormatWithoutSelection)
            notes += "Would be applied to the current word because the \"Format without selection\" option is checked on the \"Edit\" tab of the \"Tools | Options...\" dialog.";
        else
            notes += "Since there is no selection in the active document, and the \"Format without selection\" option is unchecked on the \"Edit\" tab of the \"Tools | Options...\" dialog, this command has no immediate effect. New formatting would be automatically applied to any new text you type at the current location in the document.";
        const TSlotNote* note = paragraph ? NoteOf(id, ParagraphNotes) : NoteOf(id, CharacterNotes);
        // Leaves out 12161 to 12169, which find the shared underline row but get no second remark;
        // 12160 keeps it.
        if (note && (paragraph || id <= 12160 || id > 12169)) {
            const Integer brushValue = paragraph ? FormatBrush.ParFormat[note->Slot] : FormatBrush.CharFormat[note->Slot];
            // The document's common format holds UndefinedAttr where the selected text differs.
            // Without a document nothing is read and 0 is used.
            const Integer selected = !doc ? 0 : paragraph ? doc->CommonParFormat[note->Slot] : doc->CommonCharFormat[note->Slot];
            // At most one remark is added. With the brush on it concerns what the brush leaves
            // out, and a mixed selection is not mentioned.
            if (brush && brushValue == UndefinedAttr) notes.append("^p^p").append(BrushExcluded);
            else if (!brush && selected == UndefinedAttr) notes.append("^p^p").append(note->Mixed);
        }
    } else if (id == 16190 && GetCheckState(id) == csMixed) {
        // Shown just for a mixed check state; with all rows alike the command gets no note.
        notes = "^p^pThe table selection contains a mix of header rows and non-header rows.";
    }
    return notes;
}
