// What may be put below the Programs folder. The folder name and the revision come from a file
// inside the installation and the programs run elevated, so a text that could lead out of
// the Programs folder, or name something other than a plain file or folder in it, is refused.
#pragma once

#include "platform/win32.h"

// True when the text, appended directly to the Programs folder, stays inside it: it is empty
// or begins with a backslash (else it would extend the Programs folder's own last name into
// a sibling: Programs + "x\y" is "Programsx\y"), and every backslash-separated component is
// a plain name:
// - free of the drive colon, forward slashes and the characters Windows forbids in file names
//   (< > : " | ? * and control characters);
// - not made of dots and blanks alone, since Windows drops a component's trailing dots and
//   blanks and ". ." or ".. " would become "." or "..";
// - not a device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$, CONOUT$), which Windows
//   takes for the device also with an extension or trailing blanks ("NUL .lnk", "com1.x"), so
//   that a "file" of that name is written to a console, a port or nowhere.
// Empty components, as doubled separators give, are allowed: the platform takes them as one
// separator, and the text is always appended to the Programs folder, so that it cannot start
// a network path. Callers check the whole composed text below the Programs folder, so that
// nothing slips through where two pieces meet. A null text counts as empty.
bool IsPlainRelativePath(const WCHAR* text);

// A link's name or suffix: a text that does not begin with two backslashes and whose
// components are plain names as above (it need not begin with a backslash).
bool IsPlainLinkName(const WCHAR* text);
