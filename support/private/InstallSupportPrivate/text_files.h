// The library's own small text files: 8-bit text, read in text mode, of which only the first
// whitespace-delimited word counts.
#pragma once

#include "InstallSupport/platform/win32.h"

// Reads the first word of the file into word, a buffer of capacity characters with the
// terminator (at least 2). True when the file held a word of at most capacity - 1
// characters. Otherwise word holds the empty text: for a file that is missing or cannot be
// opened, one that holds white space only, and one whose first word is longer than the
// buffer. A longer word is not cut: its first characters could pass for some other, valid
// word.
bool ReadFirstWord(const WCHAR* path, WCHAR* word, int capacity);
