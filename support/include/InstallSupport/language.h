// The language of the suite's interface: English, German, French or Japanese.
//
// The choice rests, in this order, on the user's language settings file
// (%APPDATA%\Talvo\v182\languagesettings.txt), on the installation's
// (root\commonfiles\Language\languagesettings.txt) and on the user's default locale. A file
// holds "lang=" and a language code as 8-bit text without a line end; of a file read, only
// the first whitespace-delimited word counts, and its value is the text after its first "=".
//
// Language indices and codes: 0 "en-us" (also the default), 1 "de", 2 "fr", 3 "ja". Codes
// compare exactly, case included. Capacities count characters with the terminator and are
// signed.
#pragma once

#include "InstallSupport/platform/win32.h"

// The index of the user's default locale: 0 for an English locale, one that is in none of
// the tables, or one that is not installed.
int LanguageIndexFromLocale();

// The capacity the index's code needs (6 for index 0, 3 for 1 to 3), whether or not it was
// copied: it is copied when the capacity suffices. 0 for any other index. A capacity of 2 or
// more first empties the buffer.
int GetLanguageCode(int index, WCHAR* buffer, int capacity);

// The value of a settings file: 0 when it has none, else the value's length + 1, whether or
// not it was copied into *buffer (which is emptied first when given). A file that is
// missing, holds no word, or whose first word has no "=" or is longer than 49 characters has
// no value.
int ReadSettingsValue(const WCHAR* path, WCHAR** buffer, int capacity);

// With store set, writes "lang=" and the index's code into the user's settings file,
// creating its folders. Nothing is written for an index without a code, nor when APPDATA is
// not set or empty (the user's file then has no place).
void StoreLanguageSetting(int index, bool store);

// The index of a code; a text that is none of the four codes gives the locale's index,
// which is then stored (StoreLanguageSetting) when store is set.
int LanguageIndexFromCode(const WCHAR* code, bool store);

// The code the settings call for, unchecked: the user's file when it exists (it is not
// looked for when APPDATA is not set or empty), else the installation's when it exists,
// else the locale's code. Size-query convention: 0 when filled, else the capacity needed;
// also 0 when the deciding file has no value (a fill then leaves the empty text).
int GetLanguageSetting(const WCHAR* root, WCHAR** buffer, int capacity);

// The language index the settings and the locale call for; with store set, a setting that
// is not one of the four codes is replaced in the user's file by the locale's code.
int GetLanguageIndex(bool store, const WCHAR* root);
