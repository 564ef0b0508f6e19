/*
 * Turns a row of byte records into a tree of menu items and finds items in it by command id.
 * BuildMenuFromData runs a recursive parser and then trims the submenus that came from shared
 * resources. The parser itself loads those resources through AppendMenuFromResource, which leads
 * back into BuildMenuFromData with a parser of its own.
 */
#include "foundation/tables/MenuResources.h"

#include <utility>
#include <vector>

#include "platform/res/Resources.h"
#include "platform/text/CodePage.h"

namespace {

constexpr Byte SubmenuStart = 254;
constexpr Byte LevelEnd = 255;
constexpr char MenuResourceType[] = "_MENU";

struct TSharedSubmenu {
    Integer CommandId;
    const char* Caption;
    const char* Resource;
};

// A resource listed here must not contain, directly or through another, the id that loads it, or
// loading would never end.
constexpr TSharedSubmenu SharedSubmenus[] = {
    {3370, "Pa&ste Options", "PASTEOPTIONS"},
    {16119, "Cell Alignment", "CELLALIGN"},
};

// An item whose submenu came from a shared resource, with that submenu's
// item count.
struct TNotedItem {
    TMenuItem* Item;
    Integer Count;
};

AnsiString CaptionText(const Byte* bytes, std::size_t length) {
    AnsiString utf8;
    qrv::EncodeUtf8(qrv::ToWide(std::string_view(reinterpret_cast<const char*>(bytes), length), 1252), utf8);
    return utf8;
}

class TMenuParser {
public:
    TMenuParser(const Byte* data, std::size_t length) : data_(data), length_(length) {}

    // Parses records into the level until its 255 or the end of the data.
    void ParseLevel(TMenuItem& level) {
        // All nesting levels share pos_: a nested call consumes its own 255, and the outer level
        // goes on with the byte after it.
        while (pos_ < length_) {
            const Byte b = data_[pos_++];
            if (b == LevelEnd) return;
            if (b == SubmenuStart) {
                if (level.Count() > 0) {
                    ParseLevel(*level.Item(level.Count() - 1));
                } else {
                    // No item to hang the submenu on: read past it.
                    TMenuItem discarded;
                    ParseLevel(discarded);
                }
                continue;
            }
            if (length_ - pos_ < static_cast<std::size_t>(b) + 4) {
                // Moving to the end also stops the outer levels, so nothing is read from the
                // middle of a cut record.
                pos_ = length_;
                return;
            }
            auto item = std::make_unique<TMenuItem>();
            item->Caption = CaptionText(data_ + pos_, b);
            pos_ += b;
            Cardinal id = 0;
            // Runs from the highest byte down: the bytes 2A 0D 00 00 give 0x0D2A, which is 3370.
            for (int i = 3; i >= 0; --i) id = (id << 8) | data_[pos_ + static_cast<std::size_t>(i)];
            pos_ += 4;
            item->Tag = static_cast<Integer>(id);
            for (const TSharedSubmenu& shared : SharedSubmenus) {
                if (item->Tag != shared.CommandId) continue;
                item->Caption = shared.Caption;
                AppendMenuFromResource(*item, shared.Resource);
                // The count is taken before a following 254 record can append the data's own items
                // to this submenu; BuildMenuFromData cuts back to it.
                noted.push_back({item.get(), item->Count()});
            }
            level.Add(std::move(item));
        }
    }

    std::vector<TNotedItem> noted;

private:
    const Byte* data_;
    std::size_t length_;
    std::size_t pos_ = 0;
};

TMenuItem* FindInItem(TMenuItem& item, Integer commandId) {
    // Among equal tags the last item of a level wins, and a match inside a submenu wins over its
    // parent. The root item's own tag is not tested.
    for (Integer i = item.Count() - 1; i >= 0; --i) {
        TMenuItem* sub = item.Item(i);
        if (TMenuItem* found = FindInItem(*sub, commandId)) return found;
        if (sub->Tag == commandId) return sub;
    }
    return nullptr;
}

}  // namespace

bool BuildMenuFromData(TMenu& menu, const Byte* data, std::size_t length) {
    TMenuParser parser(data, length);
    parser.ParseLevel(menu.Items());
    bool removed = false;
    for (const TNotedItem& noted : parser.noted) {
        // The shared items were added first, so deleting from the end removes just the later ones.
        while (noted.Item->Count() > noted.Count) {
            noted.Item->Delete(noted.Item->Count() - 1);
            removed = true;
        }
    }
    return removed;
}

void LoadMenuFromResource(TMenu& menu, const AnsiString& resourceName) {
    const TResourceData res = LoadProgramResource(resourceName, MenuResourceType);
    BuildMenuFromData(menu, res.Data, res.Size);
}

void AppendMenuFromResource(TMenuItem& item, const AnsiString& resourceName) {
    // LoadMenuFromResource fills a menu, not an item, so the items pass through a temporary one.
    // Extracting index 0 each time keeps their order and empties it.
    TPopupMenu temporary;
    LoadMenuFromResource(temporary, resourceName);
    while (temporary.Items().Count() > 0) item.Add(temporary.Items().Extract(0));
}

TMenuItem* FindMenuItemByTag(TMenu& menu, Integer commandId) {
    return FindInItem(menu.Items(), commandId);
}
