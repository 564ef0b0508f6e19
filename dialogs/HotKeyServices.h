#pragma once
// What the dialogs ask of the program's hot keys: the keys of symbols,
// who owns a key, and the "Hot Key" dialog. The hot-key manager lives with
// the commands, above the dialogs, so the command manager fills these in
// when it starts and empties them when it ends; without them a dialog
// sees no keys and changes none.

#include <functional>

#include "platform/rtl/SysTypes.h"

struct THotKeyServices {
    // The key of a symbol (UTF-16 code and font), 0 when none.
    std::function<Integer(Integer code, const AnsiString& font)> FindSymbolHotKey;
    // Gives a symbol a key; key 0 takes its key away.
    std::function<void(Integer code, const AnsiString& font, Integer key)> SetSymbolHotKey;
    // The key of a value (kind 0 font, 1 size, 2 font colour, 3 highlight;
    // the parameter as the complex lists keep it), 0 when none.
    std::function<Integer(int kind, const AnsiString& param)> FindComplexHotKey;
    // What has the key (a command's short hint, a value's caption, a
    // symbol "'%s' symbol #%d"), empty when nothing does; and taking the
    // key from it.
    std::function<AnsiString(Integer key)> KeyOwnerName;
    std::function<void(Integer key)> TakeKeyFromOwner;
    // The "Hot Key" dialog for an item: true and the new key (0 none) on
    // OK.
    std::function<bool(Integer& key, const AnsiString& caption, bool allowChords)> ExecuteHotKeyDialog;
};

THotKeyServices& HotKeyServices();
