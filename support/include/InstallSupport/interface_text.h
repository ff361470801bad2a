// Information boxes, system messages, and texts for windows and dialog controls, plain or
// from a module's string resources.
//
// String resources hold UTF-8 text stored one byte a character: each byte of the encoding is
// kept as the Windows-1252 character of that byte. Loading turns the characters back into
// the bytes and decodes them. A string is used up to its first 4159 characters.
#pragma once

#include "InstallSupport/platform/win32.h"

// A box with the text, the caption "INFORMATION", an OK button and the information icon,
// brought to the foreground and kept on top. Returns what MessageBoxW returns: the button
// chosen, or 0 when no box could be shown.
int ShowInformation(const WCHAR* text);

// Shows the system's text for the error code, in the user's default language, with
// ShowInformation. A code the system has no text for shows nothing.
void ShowSystemMessage(DWORD code);

// Sets the text of the dialog's control `item`: nonzero when it was set.
BOOL SetDialogItemText(const WCHAR* text, HWND dialog, int item);

// The decoded text of the string base + offset of the module. Not the library's usual size
// convention: a query (no buffer, capacity 0) returns the capacity the text needs with its
// terminator, plus 1; a fill with at least that capacity writes the text and returns the same
// number; a fill with less capacity returns 1 and leaves the empty text in the buffer. A
// string the module does not hold reads as the empty text.
int LoadResourceText(int base, HMODULE module, int offset, WCHAR* buffer, int capacity);

// The string base + offset of the module, decoded, as the text of the dialog's control or
// of the window.
void SetDialogItemResourceText(int base, HMODULE module, HWND dialog, int item, int offset);
void SetWindowResourceText(int base, HMODULE module, HWND window, int offset);
