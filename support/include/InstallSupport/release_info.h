// Lookups in the release information file relinfo.xml: the value is the text between the two
// double quotes that follow the first occurrence of the attribute's name, searched as bytes.
// The name counts where it stands whole: a longer name that begins or ends with it (a letter,
// digit, "_", "-", ".", ":" or non-ASCII byte right next to it) is another attribute. It
// counts wherever it stands: in a comment, in element text, in another attribute's value;
// single quotes delimit nothing.
//
// Each lookup opens the file with OPEN_ALWAYS: a missing relinfo.xml is created, empty, when
// its folder exists and may be written to, and then gives no value.
//
// Called without a buffer, a lookup returns the capacity the value needs (1 when it is
// absent). Called with the address of a buffer from AllocateString, it also fills the buffer;
// should the file have grown since the query, the value is cut to the buffer's capacity, and
// the result is still the capacity the value in the file needs (a caller compares it with its
// buffer's to tell). A value of 2 GiB or more counts as absent.
#pragma once

#include "InstallSupport/platform/win32.h"

// "startMenuFolderName" in root\commonfiles\globalsettings\relinfo.xml.
int GetStartMenuFolderName(WCHAR** buffer = nullptr);
// "startMenuShortcutAppendRevision" in the same file.
int GetShortcutRevision(WCHAR** buffer = nullptr);
// "startMenuShortcutAppendRevision" in the relinfo.xml beside the running program.
int GetLocalShortcutRevision(WCHAR** buffer = nullptr);
