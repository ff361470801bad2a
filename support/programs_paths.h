// What may be put below the Programs folder. The folder name and the revision come from a file
// inside the installation and the programs run elevated, so a text that could lead out of
// the Programs folder, or name something other than a plain file or folder in it, is refused.
#pragma once

#include "platform/win32.h"

// True when every backslash-separated component of the text is a plain name: free of the
// drive colon, forward slashes and the characters Windows forbids in file names
// (< > : " | ? * and control characters), and not made of dots and blanks alone, since
// Windows drops a component's trailing dots and blanks and ". ." or ".. " would become "."
// or "..". Empty components, as doubled separators give, are allowed: the platform takes
// them as one separator, and the text is always appended to the Programs folder, so that it
// cannot start a network path. Callers check the whole composed text below the Programs
// folder, so that nothing slips through where two pieces meet.
bool IsPlainRelativePath(const WCHAR* text);

// A link's name or suffix: a plain relative path that does not begin with two backslashes.
bool IsPlainLinkName(const WCHAR* text);
