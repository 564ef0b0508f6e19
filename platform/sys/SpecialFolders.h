#pragma once
// The user's special folders by the folder kinds the program asks for,
// mapped to the XDG base and user directories, and the temporary folder.
//
// With a sandbox root set (platform/sys/Sandbox.h) every folder lies below
// it: the home folder is <root>/home, the temporary folder <root>/tmp, and
// XDG variables of the environment are not consulted.

#include <vector>

#include "platform/rtl/SysTypes.h"

// Folder kinds (values as the Windows shell numbers them).
constexpr Integer CSIDL_PROGRAMS = 0x0002;                 // start menu programs: the applications folder
constexpr Integer CSIDL_PERSONAL = 0x0005;                 // documents
constexpr Integer CSIDL_DESKTOPDIRECTORY = 0x0010;         // desktop
constexpr Integer CSIDL_FONTS = 0x0014;                    // the user's fonts
constexpr Integer CSIDL_COMMON_PROGRAMS = 0x0017;          // the same folder as CSIDL_PROGRAMS
constexpr Integer CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;  // the same folder as CSIDL_DESKTOPDIRECTORY
constexpr Integer CSIDL_APPDATA = 0x001A;                  // settings: the XDG configuration folder
constexpr Integer CSIDL_COMMON_APPDATA = 0x0023;           // shared program data: the XDG data folder
constexpr Integer CSIDL_PROGRAM_FILES = 0x0026;            // installed programs: ~/.local/opt
constexpr Integer CSIDL_MYPICTURES = 0x0027;               // pictures
constexpr Integer CSIDL_FLAG_CREATE = 0x8000;              // or-ed in: create the folder when missing

// The folder of a kind, without a trailing delimiter; empty for an unknown
// kind, or when CSIDL_FLAG_CREATE is given and the folder cannot be made.
AnsiString GetSpecialFolderPath(Integer csidl);

// The user's home, XDG configuration and XDG data folders (not created).
AnsiString GetUserHomeFolder();
AnsiString GetUserConfigFolder();
AnsiString GetUserDataFolder();

// What a started desktop tool (xdg-mime and the like) must be told so that
// it reads and writes the same folders: in a sandbox "HOME=...",
// "XDG_CONFIG_HOME=..." and "XDG_DATA_HOME=..." below it; outside one
// nothing, the tool inherits this program's variables.
std::vector<AnsiString> DesktopToolEnvironment();

// The temporary folder (TMPDIR, else /tmp), without a trailing delimiter;
// in the sandbox <root>/tmp, created when missing.
AnsiString GetTempDirectory();

// Creates a folder and every missing parent; true when it exists afterwards.
bool ForceDirectories(const AnsiString& path);
