// The locales the language choice knows, with the language tag Windows gives each.
#pragma once

// Constant data that ties a Windows locale identifier to its tag and to the language index
// expected for it. Several locales share an index, so an index does not lead back to one locale.
struct KnownLocale {
    unsigned long lcid;
    const char* tag;
    int languageIndex;
};

// The low ten bits of an identifier hold the primary language: 0x0407 and 0x0C07 both give 7, and
// both rows have index 1.
inline constexpr KnownLocale kKnownLocales[] = {
    {0x0409, "en-US", 0}, {0x0809, "en-GB", 0},  {0x0C09, "en-AU", 0},  {0x2809, "en-BZ", 0},
    {0x1009, "en-CA", 0}, {0x2409, "en-029", 0}, {0x3C09, "en-HK", 0},  {0x4009, "en-IN", 0},
    {0x3809, "en-ID", 0}, {0x1809, "en-IE", 0},  {0x2009, "en-JM", 0},  {0x4409, "en-MY", 0},
    {0x1409, "en-NZ", 0}, {0x3409, "en-PH", 0},  {0x4809, "en-SG", 0},  {0x1C09, "en-ZA", 0},
    {0x2C09, "en-TT", 0}, {0x3009, "en-ZW", 0},  {0x0407, "de-DE", 1},  {0x0C07, "de-AT", 1},
    {0x1407, "de-LI", 1}, {0x1007, "de-LU", 1},  {0x0807, "de-CH", 1},  {0x040C, "fr-FR", 2},
    {0x080C, "fr-BE", 2}, {0x2C0C, "fr-CM", 2},  {0x0C0C, "fr-CA", 2},  {0x240C, "fr-CD", 2},
    {0x300C, "fr-CI", 2}, {0x3C0C, "fr-HT", 2},  {0x140C, "fr-LU", 2},  {0x340C, "fr-ML", 2},
    {0x180C, "fr-MC", 2}, {0x380C, "fr-MA", 2},  {0xE40C, "fr-015", 2}, {0x200C, "fr-RE", 2},
    {0x280C, "fr-SN", 2}, {0x100C, "fr-CH", 2},  {0x1C0C, "fr-029", 2}, {0x0411, "ja-JP", 3},
};
