// What may be put below the Programs folder, and how both sides compose it. The folder name
// and the revision come from a file inside the installation and the programs run elevated,
// so a text that could lead out of the Programs folder, or name something other than a plain
// file or folder in it, is refused; and the side that deletes composes exactly what the side
// that creates wrote, so that whatever one writes the other can take away.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"

// Refusals are told to the run a composition works for (operation_events.h, which includes
// this header for PathCheck).
class OperationRun;

// Which piece of a composition a refusal is about.
enum class PathPiece : unsigned char {
    Subfolder,  // the subfolder or the folder path below the Programs folder
    Name,       // the link's name
    Suffix,     // the link's suffix
    Link,       // the link's file name as composed, or its whole path
    Folder,     // a folder's whole path
};

// The rule a refused text broke.
enum class PathRule : unsigned char {
    Accepted,
    NoLeadingSeparator,  // would extend the Programs folder's own last name into a sibling
    NothingBelow,        // names the Programs folder itself
    ForbiddenCharacter,  // a drive colon, a slash, < > " | ? * or a control character
    SeparatorInPiece,    // a backslash or a slash in the name or the suffix
    DotsAndBlanksOnly,   // a component that trims to nothing (or would become . or ..)
    DeviceName,          // CON, NUL, COM1...: Windows would open the device
    PathTooLong,         // past what the deleting side and the shell objects accept
};

// Why a text was refused: the piece, the component in it (from 1; 0: the piece as a whole)
// and the rule. Accepted when rule is PathRule::Accepted.
struct PathCheck {
    PathRule rule = PathRule::Accepted;
    PathPiece piece = PathPiece::Subfolder;
    std::size_t component = 0;
    bool accepted() const { return rule == PathRule::Accepted; }
};

// The longest paths the pair composes, in characters without the terminator: a link path
// that DeleteFileW, PathFileExistsW and the shell's parsing take without the long-path
// prefix (MAX_PATH with its terminator), and a folder path that CreateDirectoryW creates
// (248 with the terminator, room for an 8.3 name being kept below MAX_PATH).
inline constexpr std::size_t kLongestLinkPath = MAX_PATH - 1;
inline constexpr std::size_t kLongestFolderPath = MAX_PATH - 12 - 1;

// Every component of a text is a plain name:
// - free of the drive colon, forward slashes and the characters Windows forbids in file names
//   (< > : " | ? * and control characters);
// - not made of dots and blanks alone. Windows drops the trailing dots and blanks of a
//   path's last component (and the last dot of an inner one), while an inner component is
//   looked up as given: "Acme " is one folder to the side that creates it with a separator
//   after it and another to the side that names it last. Both sides therefore trim every
//   component of its trailing dots and blanks before use (see the Compose functions), and a
//   component that trims to nothing (". .", ".. ") is refused;
// - not a device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$), which Windows
//   takes for the device also with an extension or trailing blanks ("NUL .lnk", "com1.x").
// Empty components, as doubled separators give, are allowed: the platform takes them as one
// separator, and the compositions reduce them to one.
//
// CheckRelativePath: the text, appended directly to the Programs folder, stays inside it: it
// is empty or null, or begins with a backslash and has plain components.
PathCheck CheckRelativePath(const WCHAR* text);
// CheckLinkPiece: a link's name or suffix is part of one file name: no backslash or slash,
// no forbidden character. A null text counts as empty.
PathCheck CheckLinkPiece(const WCHAR* text, PathPiece piece);

bool IsPlainRelativePath(const WCHAR* text);  // CheckRelativePath accepts it
bool IsPlainLinkName(const WCHAR* text);      // CheckLinkPiece accepts it

// The link's path below the Programs folder, as both sides compose it: subfolder, "\", name,
// then " " and the suffix (the blank before an empty suffix only with blankBeforeEmptySuffix,
// as the creating side writes it), ".lnk"; runs of backslashes reduced to one and every
// component trimmed of its trailing dots and blanks. programsLength is the length of the
// Programs folder it will follow, for the length rule: the link path at most
// kLongestLinkPath characters, the folder holding it at most kLongestFolderPath. None when
// refused, with the reason in check.
OwnedString ComposeLinkBelowPrograms(OperationRun& run, const WCHAR* subfolder, const WCHAR* name,
                                     const WCHAR* suffix, bool blankBeforeEmptySuffix,
                                     std::size_t programsLength, PathCheck& check);
// A folder below the Programs folder, normalised in the same way: the relative path begins
// with a backslash and names something below the Programs folder, whose path is at most
// kLongestFolderPath characters. None when refused.
OwnedString ComposeFolderBelowPrograms(OperationRun& run, const WCHAR* relativePath,
                                       std::size_t programsLength, PathCheck& check);

// Each composition below the Programs folder joined to it: the full path, or none when the
// Programs folder is empty or null or the composition is refused (reported). The link's path
// is told as OperationEvent::LinkComposed.
OwnedString ComposeLinkInPrograms(OperationRun& run, const WCHAR* programs, const WCHAR* subfolder,
                                  const WCHAR* name, const WCHAR* suffix,
                                  bool blankBeforeEmptySuffix);
OwnedString ComposeFolderInPrograms(OperationRun& run, const WCHAR* programs,
                                    const WCHAR* relativePath);
