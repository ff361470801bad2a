// What the platform answers to the forms of path, name and text the library and the programs
// pass it, and to their neighbours: the attributes a new entry gets, the comparison of names
// without regard to case, the C runtime's error numbers, and the path forms of the calls that
// name files (a trailing backslash, doubled separators, slashes, the \\?\ prefix, a share, a
// missing parent).
#include <string>
#include <vector>

#include "fidelity_rows.h"
#include "testbed.h"

namespace {

using fidelity::Answer;
using fidelity::Check;
using fidelity::PlatformFidelity;
using fidelity::Row;
using fidelity::Win32;
using testbed::Narrow;
using testbed::Scratch;
using testbed::Wide;

// A failure is told by -1 in the result and its cause in the error. The last error is read with no
// other call in between, and a success reports 0 whatever an earlier call left there.
Answer Attributes(const WideString& path) {
    const DWORD got = GetFileAttributesW(path.c_str());
    return got == INVALID_FILE_ATTRIBUTES ? Answer{-1, GetLastError()} : Answer{got, 0};
}

// The attributes of the first entry a listing gives, and its name.
Answer Listed(const WideString& pattern) {
    // Unlike Attributes, this asks the folder's listing, so it also shows the name as the listing
    // spells it, without the folder: a pattern ending in \f.txt gives "f.txt". Closing the search
    // first does no harm, as the entry was copied into the local structure.
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return {-1, GetLastError()};
    FindClose(find);
    return {entry.dwFileAttributes, 0, Narrow(entry.cFileName)};
}

// The names a listing gives, in its order, joined by blanks.
Answer Names(const WideString& pattern) {
    // A search that opens has already delivered one entry, hence the loop that tests at its end.
    // The blank goes before a name when there is one already, so ".", ".." and "f.txt" become ".
    // .. f.txt" with no blank at either end.
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return {-1, GetLastError()};
    std::string names;
    do {
        names += (names.empty() ? "" : " ") + Narrow(entry.cFileName);
    } while (FindNextFileW(find, &entry));
    // Read before FindClose, which may change the last error. ERROR_NO_MORE_FILES is how a listing
    // ends normally and becomes 0; another error is reported beside the names gathered until then.
    const DWORD end = GetLastError();
    FindClose(find);
    return {0, end == ERROR_NO_MORE_FILES ? 0 : end, names};
}

// What ask answers of the file opened for reading; the open's failure when it cannot be.
template <class Ask>
Answer WithOpened(const WideString& path, Ask ask) {
    // Shares reading alone and opens nothing but an existing file. FILE_FLAG_BACKUP_SEMANTICS is
    // not given, so this helper is for files, not folders.
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return Answer{-1, GetLastError()};
    // ask puts its own last error into the Answer before the handle is closed, so CloseHandle
    // cannot disturb it. The handle belongs to this function; ask must not close or keep it.
    Answer answer = ask(opened);
    CloseHandle(opened);
    return answer;
}

// --- attributes of new entries -------------------------------------------------------------

TEST_F(PlatformFidelity, ANewFileIsMarkedForArchiving) {
    // Makes the file when the row runs, not when the row is built. Two rows use this with the same
    // name and CREATE_NEW, so new.txt must be absent at the start of each; a leftover would give
    // -1 and ERROR_FILE_EXISTS.
    auto created = [](DWORD attributes) {
        return [attributes] {
            const WideString path = Scratch() + TEXT("\\new.txt");
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      attributes, nullptr);
            if (file == INVALID_HANDLE_VALUE) return Answer{-1, GetLastError()};
            CloseHandle(file);
            return Attributes(path);
        };
    };
    // The rows put one question in several ways: by name, by a listing and through a handle. A
    // file just written must read the archive bit (32) in each. With FILE_ATTRIBUTE_HIDDEN (2)
    // asked for, the expected value is 2 | 32 = 34, while FILE_ATTRIBUTE_NORMAL leaves no bit of
    // its own.
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        const WideString file = base + TEXT("\\f.txt"), dir = base + TEXT("\\dir");
        testbed::WriteBytes(file, "x");
        testbed::MakeDirectories(dir);
        return {
            {"GetFileAttributesW of a file CreateFileW made with FILE_ATTRIBUTE_NORMAL",
             created(FILE_ATTRIBUTE_NORMAL),
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileAttributesW of a file CreateFileW made with FILE_ATTRIBUTE_HIDDEN",
             created(FILE_ATTRIBUTE_HIDDEN),
             {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileAttributesW of a file written",
             [file] { return Attributes(file); },
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"FindFirstFileW of a file written",
             [file] { return Listed(file); },
             {FILE_ATTRIBUTE_ARCHIVE, 0, "f.txt"}},
            {"GetFileInformationByHandle of a file written",
             [file] {
                 // The inner lambda captures nothing and works on the handle it is given; the path
                 // is held by value in the outer one, as the builder's variable is gone when the
                 // row runs.
                 return WithOpened(file, [](HANDLE opened) {
                     BY_HANDLE_FILE_INFORMATION information{};
                     return GetFileInformationByHandle(opened, &information)
                                ? Answer{information.dwFileAttributes, 0}
                                : Answer{-1, GetLastError()};
                 });
             },
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileInformationByHandleEx FileAttributeTagInfo of a file written: attributes, tag",
             [file] {
                 return WithOpened(file, [](HANDLE opened) {
                     FILE_ATTRIBUTE_TAG_INFO information{};
                     // The reparse tag travels in the Answer's error field, so that one row checks
                     // both numbers. A plain file has tag 0, which makes the expected pair {32, 0}
                     // look like an ordinary success.
                     return GetFileInformationByHandleEx(opened, FileAttributeTagInfo, &information,
                                                         sizeof information)
                                ? Answer{information.FileAttributes, information.ReparseTag}
                                : Answer{-1, GetLastError()};
                 });
             },
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileInformationByHandleEx FileStandardInfo of a one-byte file: length, directory",
             [file] {
                 return WithOpened(file, [](HANDLE opened) {
                     // The length goes into the result and the directory flag into the error
                     // field: one byte and no directory give {1, 0}. The cast keeps the low 32
                     // bits of the length, which is enough for this file.
                     FILE_STANDARD_INFO information{};
                     return GetFileInformationByHandleEx(opened, FileStandardInfo, &information,
                                                         sizeof information)
                                ? Answer{static_cast<DWORD>(information.EndOfFile.QuadPart),
                                         information.Directory ? 1u : 0u}
                                : Answer{-1, GetLastError()};
                 });
             },
             {1, 0}},
            // "A file that does not have other attributes set" reads FILE_ATTRIBUTE_NORMAL (File
            // Attribute Constants, Windows' documentation); Wine keeps every file archived.
            {"GetFileAttributesW of a file after SetFileAttributesW FILE_ATTRIBUTE_NORMAL",
             [file] {
                 // FILE_ATTRIBUTE_NORMAL is valid alone and means that no other bit is set, so
                 // this call takes the archive bit away. The braces after the first answer hold
                 // what Wine gives instead.
                 if (!SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL))
                     return Answer{-1, GetLastError()};
                 return Attributes(file);
             },
             {FILE_ATTRIBUTE_NORMAL, 0},
             {{FILE_ATTRIBUTE_ARCHIVE, 0}}},
            {"GetFileAttributesW of a directory made",
             [dir] { return Attributes(dir); },
             {FILE_ATTRIBUTE_DIRECTORY, 0}},
        };
    });
}

// --- names compared without regard to case ---------------------------------------------------

// CompareStringOrdinal with bIgnoreCase compares the texts as if both were converted to upper
// case by the system's table, one UTF-16 unit at a time: no full case folding (ß stays one
// letter, the Kelvin sign is no k), and a character outside the Basic Multilingual Plane,
// two units, is never folded.
TEST_F(PlatformFidelity, OrdinalComparisonIgnoresCaseByTheUppercaseTable) {
    // The texts are UTF-8 bytes, turned to UTF-16 by Wide when a row runs, so the source file's
    // encoding plays no part. order is the result CompareStringOrdinal must give.
    struct Case {
        const char* description;
        const char* first;
        const char* second;
        int order;
    };
    // An unequal pair is ordered by its upper-cased units. "a" against "B" is 0x41 against 0x42,
    // thus less, although the raw "a" (0x61) is greater. The Kelvin sign stays U+212A, above K
    // (0x4B). The Deseret letters share the unit D801 and differ in DC28 against DC00, hence
    // greater.
    const Case cases[] = {
        {"ASCII", "talvo help 18.lnk", "TALVO HELP 18.LNK", CSTR_EQUAL},
        {"Latin-1", "c:\\\xc3\xa9t\xc3\xa9", "C:\\\xc3\x89T\xc3\x89", CSTR_EQUAL},
        {"y with diaeresis, whose capital lies past Latin-1", "\xc3\xbf", "\xc5\xb8", CSTR_EQUAL},
        {"Greek", "\xce\xb1\xce\xb2\xce\xb3", "\xce\x91\xce\x92\xce\x93", CSTR_EQUAL},
        {"Greek final sigma", "\xcf\x82", "\xce\xa3", CSTR_GREATER_THAN},
        {"Cyrillic", "C:\\\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0\xbc\xd1\x8b",
         "c:\\\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x93\xd0\xa0\xd0\x90\xd0\x9c\xd0\x9c\xd0\xab",
         CSTR_EQUAL},
        {"Cyrillic io", "\xd1\x91", "\xd0\x81", CSTR_EQUAL},
        {"Armenian", "\xd5\xa1", "\xd4\xb1", CSTR_EQUAL},
        {"Georgian Mkhedruli against Mtavruli", "\xe1\x83\x90", "\xe1\xb2\x90", CSTR_EQUAL},
        {"fullwidth Latin", "\xef\xbd\x81", "\xef\xbc\xa1", CSTR_EQUAL},
        {"sharp s is no double s", "\xc3\x9f", "SS", CSTR_GREATER_THAN},
        {"the Kelvin sign is no k", "k", "\xe2\x84\xaa", CSTR_LESS_THAN},
        {"dotless i", "\xc4\xb1", "I", CSTR_GREATER_THAN},
        {"long s", "\xc5\xbf", "S", CSTR_GREATER_THAN},
        {"micro sign", "\xc2\xb5", "\xce\x9c", CSTR_LESS_THAN},
        {"dz with caron against its capital", "\xc7\x86", "\xc7\x84", CSTR_EQUAL},
        {"titlecase dz with caron against its capital", "\xc7\x85", "\xc7\x84", CSTR_GREATER_THAN},
        {"Greek beta symbol", "\xcf\x90", "\xce\x92", CSTR_GREATER_THAN},
        {"alpha with ypogegrammeni", "\xe1\xbe\xb3", "\xe1\xbe\xbc", CSTR_EQUAL},
        {"Cyrillic rounded ve", "\xe1\xb2\x80", "\xd0\x92", CSTR_GREATER_THAN},
        {"sharp s against its capital", "\xc3\x9f", "\xe1\xba\x9e", CSTR_LESS_THAN},
        {"Deseret, outside the Basic Multilingual Plane", "\xf0\x90\x90\xa8", "\xf0\x90\x90\x80",
         CSTR_GREATER_THAN},
        {"letters that differ", "a", "B", CSTR_LESS_THAN},
    };
    CheckEach([&] {
        std::vector<Row> rows;
        for (const auto& c : cases) {
            // Capturing c by reference is sound because it names an element of cases, which lives
            // in the test body and outlasts the builder that makes the rows.
            rows.push_back({std::string("CompareStringOrdinal ignoring case, ") + c.description,
                            [&c] {
                                // Both texts are kept in named strings so that the pointers stay
                                // valid through the call. The length -1 means that each ends at
                                // its null. A failed comparison returns 0, which is none of the
                                // three orders, so it cannot pass for an answer.
                                const WideString first = Wide(c.first), second = Wide(c.second);
                                return Answer{CompareStringOrdinal(first.c_str(), -1,
                                                                   second.c_str(), -1, TRUE),
                                              0};
                            },
                            {c.order, 0}});
        }
        return rows;
    });
}

// Names that differ in case name one file.
TEST_F(PlatformFidelity, AFileNameIsFoundWhateverItsCase) {
    // The files are written in small letters and asked for in capitals, the extension included.
    // The second name matters because the capital of U+00FF is U+0178: a lookup that folds case
    // within Latin-1 alone would miss it.
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        testbed::WriteBytes(base + Wide("\\\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0"
                                        "\xbc\xd0\xbc\xd1\x8b.txt"),
                            "x");
        testbed::WriteBytes(base + Wide("\\\xc3\xbf.txt"), "x");
        return {
            {"GetFileAttributesW of a Cyrillic name in capitals",
             [base] {
                 return Attributes(base + Wide("\\\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x93\xd0\xa0\xd0\x90"
                                               "\xd0\x9c\xd0\x9c\xd0\xab.TXT"));
             },
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileAttributesW of y with diaeresis in capitals",
             [base] { return Attributes(base + Wide("\\\xc5\xb8.TXT")); },
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
        };
    });
}

// --- the C runtime's error numbers ---------------------------------------------------------

// msvcrt's own numbers, which the trace prints, not the host's: ENOTEMPTY is 41 there.
TEST_F(PlatformFidelity, TheRuntimesErrorNumbersAreMsvcrts) {
    // errno is read after a failure alone, because the C runtime does not reset it on success and
    // an old number would otherwise show up in a passing row.
    auto rmdir = [](const WideString& path) {
        return [path] {
            const int result = _wrmdir(path.c_str());
            return Answer{result, result ? static_cast<unsigned long>(errno) : 0};
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        // Nothing else makes the folder dir: the test relies on WriteBytes to create the parent of
        // the file it writes. The file inside is what makes the first removal fail.
        testbed::WriteBytes(base + TEXT("\\dir\\inner.txt"), "y");
        testbed::WriteBytes(base + TEXT("\\f.txt"), "x");
        // The expected numbers are written as digits because a name such as ENOTEMPTY would take
        // its value from the headers the test is built with. A missing parent folder gives 2, the
        // number for a missing entry.
        return {
            {"_wrmdir of a directory that holds a file", rmdir(base + TEXT("\\dir")), {-1, 41}},
            // RemoveDirectoryW's ERROR_DIRECTORY, for which msvcrt has no number of its own.
            {"_wrmdir of a file", rmdir(base + TEXT("\\f.txt")), {-1, 22}},
            {"_wrmdir below a missing directory", rmdir(base + TEXT("\\no\\d")), {-1, 2}},
        };
    });
}

// --- path forms ----------------------------------------------------------------------------

TEST_F(PlatformFidelity, GetFullPathNameWTakesEveryFormOfAbsolutePath) {
    // path is what is passed and full what must come back, both plain ASCII, so the bytes of full
    // can be counted as UTF-16 units.
    struct Case {
        const char* description;
        const char* path;
        const char* full;
    };
    // GetFullPathNameW works on the text and does not ask whether the path exists, so neither the
    // drive folders nor the share need be there. The drive letter keeps its case. Dot-dot stops at
    // a root: "C:\..\a" gives "C:\a", and two of them below "\\server\share\a" still leave the
    // share in place.
    const Case cases[] = {
        {"a drive path", "C:\\a\\b", "C:\\a\\b"},
        {"slashes", "C:/a/b", "C:\\a\\b"},
        {"doubled separators", "C:\\a\\\\b", "C:\\a\\b"},
        {"dot and dot-dot", "C:\\a\\.\\b\\..\\c", "C:\\a\\c"},
        {"a trailing backslash", "C:\\a\\", "C:\\a\\"},
        {"a trailing dot and blank", "C:\\a\\b. ", "C:\\a\\b"},
        {"dot-dot above the root", "C:\\..\\a", "C:\\a"},
        {"a lower-case drive", "c:\\a", "c:\\a"},
        {"the \\\\?\\ prefix", "\\\\?\\C:\\a\\b", "\\\\?\\C:\\a\\b"},
        {"the \\\\?\\ prefix with dot-dot", "\\\\?\\C:\\a\\..\\b", "\\\\?\\C:\\b"},
        {"the \\\\?\\ prefix with slashes", "\\\\?\\C:/a/b", "\\\\?\\C:\\a\\b"},
        {"a share", "\\\\server\\share\\a", "\\\\server\\share\\a"},
        {"a share with dot-dot", "\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\b"},
        {"a share with slashes", "//server/share/a", "\\\\server\\share\\a"},
        {"a device path", "\\\\.\\C:\\a\\..\\b", "\\\\.\\C:\\b"},
    };
    CheckEach([&] {
        std::vector<Row> rows;
        for (const auto& c : cases) {
            rows.push_back({std::string("GetFullPathNameW of ") + c.description,
                            [&c] {
                                const WideString path = Wide(c.path);
                                WCHAR full[MAX_PATH] = {};
                                // With room enough the return value is the length without the
                                // terminator, and the row derives its expected number from full:
                                // "C:\a\b" must give 6. Zero means failure, the one case in which
                                // the last error is reported.
                                const DWORD length =
                                    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
                                return Answer{length, length ? 0 : GetLastError(), Narrow(full)};
                            },
                            {static_cast<long long>(std::string(c.full).size()), 0, c.full}});
        }
        return rows;
    });
}

TEST_F(PlatformFidelity, CreateFileWOfAnExistingFolder) {
    // The flags are added to FILE_ATTRIBUTE_NORMAL, so one helper serves the rows with and without
    // FILE_FLAG_DELETE_ON_CLOSE. The path and both numbers are copied, since the row runs after
    // the builder has returned.
    auto create = [](const WideString& path, DWORD disposition, DWORD flags) {
        return [path, disposition, flags] {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL | flags, nullptr);
            // The last error is taken before CloseHandle and IsDirectory, either of which may
            // change it.
            Answer answer{file != INVALID_HANDLE_VALUE, GetLastError()};
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            // Asked after the handle is closed, because FILE_FLAG_DELETE_ON_CLOSE takes effect at
            // the closing. Had the open succeeded on the folder, the loss would show here and not
            // earlier.
            answer.left = testbed::IsDirectory(path) ? "folder kept" : "folder gone";
            return answer;
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        // An existing folder refuses each disposition tried, but not with one error: CREATE_NEW
        // finds the name taken and gives ERROR_FILE_EXISTS, while CREATE_ALWAYS and OPEN_ALWAYS
        // get as far as opening it and give ERROR_ACCESS_DENIED.
        const WideString dir = Scratch() + TEXT("\\dir");
        testbed::MakeDirectories(dir);
        return {
            {"CreateFileW CREATE_NEW of an existing folder",
             create(dir, CREATE_NEW, 0),
             {FALSE, ERROR_FILE_EXISTS, "folder kept"}},
            {"CreateFileW CREATE_NEW with FILE_FLAG_DELETE_ON_CLOSE of an existing folder",
             create(dir, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE),
             {FALSE, ERROR_FILE_EXISTS, "folder kept"}},
            {"CreateFileW CREATE_ALWAYS of an existing folder",
             create(dir, CREATE_ALWAYS, 0),
             {FALSE, ERROR_ACCESS_DENIED, "folder kept"}},
            {"CreateFileW OPEN_ALWAYS of an existing folder",
             create(dir, OPEN_ALWAYS, 0),
             {FALSE, ERROR_ACCESS_DENIED, "folder kept"}},
        };
    });
}

TEST_F(PlatformFidelity, GetFileAttributesWTakesThePathFormsTheLibraryPasses) {
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        // This one call supplies both a folder and a file; the other names in the rows are missing
        // on purpose.
        testbed::WriteBytes(base + TEXT("\\dir\\f.txt"), "x");
        auto of = [](const WideString& path) { return [path] { return Attributes(path); }; };
        return {
            {"GetFileAttributesW of a folder with a backslash",
             of(base + TEXT("\\dir\\")),
             {FILE_ATTRIBUTE_DIRECTORY, 0}},
            // CreateFileW and DeleteFileW call such a name invalid; GetFileAttributesW finds no
            // folder of that name on the way.
            {"GetFileAttributesW of a file with a backslash",
             of(base + TEXT("\\dir\\f.txt\\")),
             {-1, ERROR_PATH_NOT_FOUND}},
            {"GetFileAttributesW with doubled separators",
             of(base + TEXT("\\dir\\\\f.txt")),
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileAttributesW with slashes",
             of(base + TEXT("/dir/f.txt")),
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileAttributesW with the \\\\?\\ prefix",
             of(TEXT("\\\\?\\") + base + TEXT("\\dir\\f.txt")),
             {FILE_ATTRIBUTE_ARCHIVE, 0}},
            {"GetFileAttributesW with the \\\\?\\ prefix and a slash",
             of(TEXT("\\\\?\\") + base + TEXT("\\dir/f.txt")),
             {-1, ERROR_INVALID_NAME}},
            {"GetFileAttributesW of a missing name",
             of(base + TEXT("\\dir\\missing")),
             {-1, ERROR_FILE_NOT_FOUND}},
            {"GetFileAttributesW below a missing folder",
             of(base + TEXT("\\no\\missing")),
             {-1, ERROR_PATH_NOT_FOUND}},
            {"GetFileAttributesW below a file",
             of(base + TEXT("\\dir\\f.txt\\x")),
             {-1, ERROR_PATH_NOT_FOUND}},
            {"GetFileAttributesW of a missing name with the \\\\?\\ prefix",
             of(TEXT("\\\\?\\") + base + TEXT("\\dir\\missing")),
             {-1, ERROR_FILE_NOT_FOUND}},
            {"GetFileAttributesW below a missing folder with the \\\\?\\ prefix",
             of(TEXT("\\\\?\\") + base + TEXT("\\no\\missing")),
             {-1, ERROR_PATH_NOT_FOUND}},
        };
    });
}

TEST_F(PlatformFidelity, FindFirstFileWTakesThePathFormsTheLibraryPasses) {
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        testbed::WriteBytes(base + TEXT("\\dir\\f.txt"), "x");
        testbed::MakeDirectories(base + TEXT("\\empty"));
        // Two forms of question: names walks the whole listing and compares its order too, while
        // listed looks at the first entry and its attributes, or at the error when the search does
        // not open.
        auto names = [](const WideString& pattern) { return [pattern] { return Names(pattern); }; };
        auto listed = [](const WideString& pattern) {
            return [pattern] { return Listed(pattern); };
        };
        // An empty folder still lists "." and "..", so its search opens and ends normally. A
        // missing folder fails at the opening with ERROR_PATH_NOT_FOUND. A folder is found by its
        // bare name, but not with a backslash behind it, where no entry name is left to match.
        return {
            {"FindFirstFileW of a folder's entries",
             names(base + TEXT("\\dir\\*")),
             {0, 0, ". .. f.txt"}},
            {"FindFirstFileW of an empty folder's entries",
             names(base + TEXT("\\empty\\*")),
             {0, 0, ". .."}},
            {"FindFirstFileW with doubled separators",
             names(base + TEXT("\\dir\\\\*")),
             {0, 0, ". .. f.txt"}},
            {"FindFirstFileW with slashes", names(base + TEXT("/dir/*")), {0, 0, ". .. f.txt"}},
            {"FindFirstFileW with the \\\\?\\ prefix",
             names(TEXT("\\\\?\\") + base + TEXT("\\dir\\*")),
             {0, 0, ". .. f.txt"}},
            {"FindFirstFileW of a folder by its name",
             listed(base + TEXT("\\dir")),
             {FILE_ATTRIBUTE_DIRECTORY, 0, "dir"}},
            {"FindFirstFileW of a folder with a backslash",
             listed(base + TEXT("\\dir\\")),
             {-1, ERROR_FILE_NOT_FOUND}},
            {"FindFirstFileW of a missing folder's entries",
             listed(base + TEXT("\\no\\*")),
             {-1, ERROR_PATH_NOT_FOUND}},
            {"FindFirstFileW of a missing name",
             listed(base + TEXT("\\dir\\missing")),
             {-1, ERROR_FILE_NOT_FOUND}},
            {"FindFirstFileW below a missing folder",
             listed(base + TEXT("\\no\\x\\*")),
             {-1, ERROR_PATH_NOT_FOUND}},
            {"FindFirstFileW of a file's entries",
             listed(base + TEXT("\\dir\\f.txt\\*")),
             {-1, ERROR_INVALID_NAME}},
        };
    });
}

// Where an opened file lies, by GetFinalPathNameByHandleW: the names as they are on disk,
// whatever the path that opened it; "as on disk" where it is the path the file was made by.
TEST_F(PlatformFidelity, TheFinalPathIsTheNamesAsOnDisk) {
    // path is how the file is opened, onDisk the path it must be reported under, and capacity what
    // the call is told of the buffer. capacity may not exceed MAX_PATH, the size of the buffer
    // below.
    auto final = [](const WideString& path, const WideString& onDisk, DWORD capacity) {
        return [path, onDisk, capacity] {
            // FILE_FLAG_BACKUP_SEMANTICS is needed for the row that opens a folder. Asking for the
            // attributes alone and sharing everything keeps the open from clashing with other
            // users of the file.
            HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (file == INVALID_HANDLE_VALUE) return Answer{-1, GetLastError()};
            // Zeroed, so that a call which writes nothing leaves an empty text, as the row with
            // the short buffer expects.
            WCHAR text[MAX_PATH] = {};
            const DWORD length = GetFinalPathNameByHandleW(file, text, capacity,
                                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            CloseHandle(file);
            const WideString expected = TEXT("\\\\?\\") + onDisk;
            // The difference replaces the length itself, because the length of the scratch path
            // varies. It is 0 when the text fits. Both sides are made signed first; otherwise a
            // length of 0 after a failure would wrap to a huge number instead of going below zero.
            const long long beyond =
                static_cast<long long>(length) - static_cast<long long>(expected.size());
            return Answer{beyond, 0, WideString(text) == expected ? "as on disk" : Narrow(text)};
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        // Mixed case on purpose: an answer that merely repeats the path used for opening differs
        // from this spelling in the row that opens by capitals.
        const WideString file = base + TEXT("\\Dir\\File.Txt");
        testbed::WriteBytes(file, "x");
        WideString loud = base + TEXT("\\DIR\\FILE.TXT");
        // Capitalises the scratch folder's part of the path as well, not just the names appended
        // here. Letters beyond a to z are left as they are.
        for (auto& c : loud)
            if (c >= 'a' && c <= 'z') c = static_cast<WCHAR>(c - 'a' + 'A');
        return {
            {"GetFinalPathNameByHandleW of a file opened by its path",
             final(file, file, MAX_PATH),
             {0, 0, "as on disk"}},
            {"GetFinalPathNameByHandleW of a file opened by its path in capitals",
             final(loud, file, MAX_PATH),
             {0, 0, "as on disk"}},
            {"GetFinalPathNameByHandleW of a file opened with slashes and doubled separators",
             final(base + TEXT("//Dir\\\\File.Txt"), file, MAX_PATH),
             {0, 0, "as on disk"}},
            {"GetFinalPathNameByHandleW of a folder opened with a backslash",
             final(base + TEXT("\\Dir\\"), base + TEXT("\\Dir"), MAX_PATH),
             {0, 0, "as on disk"}},
            // The capacity it needs, the terminator counted, and nothing written.
            {"GetFinalPathNameByHandleW into a buffer one short",
             [file, final] {
                 // The capacity equals the text's length and so leaves no room for the terminator.
                 // With an expected text of 24 units the call is told 24 and answers 25, which
                 // makes the difference 1.
                 const WideString expected = TEXT("\\\\?\\") + file;
                 return final(file, file, static_cast<DWORD>(expected.size()))();
             },
             {1, 0, ""}},
        };
    });
}

TEST_F(PlatformFidelity, RemoveDirectoryWAnswersWithItsErrors) {
    // The rows expect the BOOL and the last error together, with 0 as the error of a success.
    auto remove = [](const WideString& path) {
        return [path] { return Win32(RemoveDirectoryW(path.c_str())); };
    };
    CheckEach([&]() -> std::vector<Row> {
        // Two empty folders are made, since two rows each remove one. The file in full serves
        // twice: it keeps that folder from being removed, and it is itself the target that is no
        // directory.
        const WideString base = Scratch();
        testbed::WriteBytes(base + TEXT("\\full\\f.txt"), "x");
        testbed::MakeDirectories(base + TEXT("\\empty"));
        testbed::MakeDirectories(base + TEXT("\\other"));
        return {
            {"RemoveDirectoryW of a folder that holds a file",
             remove(base + TEXT("\\full")),
             {FALSE, ERROR_DIR_NOT_EMPTY}},
            {"RemoveDirectoryW of an empty folder", remove(base + TEXT("\\empty")), {TRUE, 0}},
            {"RemoveDirectoryW of an empty folder with a backslash",
             remove(base + TEXT("\\other\\")),
             {TRUE, 0}},
            {"RemoveDirectoryW of a file",
             remove(base + TEXT("\\full\\f.txt")),
             {FALSE, ERROR_DIRECTORY}},
            {"RemoveDirectoryW of a missing folder",
             remove(base + TEXT("\\missing")),
             {FALSE, ERROR_FILE_NOT_FOUND}},
            {"RemoveDirectoryW below a missing folder",
             remove(base + TEXT("\\no\\d")),
             {FALSE, ERROR_PATH_NOT_FOUND}},
        };
    });
}

// --- the shell's known folders -------------------------------------------------------------

// The system folders the remover keeps, in a fresh profile, asked for without creating them:
// whether the shell gives each, how its path ends, and whether it is there.
TEST_F(PlatformFidelity, TheSystemFoldersOfAFreshProfile) {
    // answer is the whole expected Answer, so that a folder the shell does not give could be
    // stated here as readily as one it does.
    struct Case {
        const char* name;
        int csidl;
        Answer answer;
    };
    // The part of the path that is the same for the user's folder and the common one; what stands
    // before it depends on the machine and the profile.
    const std::string programs = "\\Microsoft\\Windows\\Start Menu\\Programs";
    const Case cases[] = {
        {"CSIDL_PROGRAMS", CSIDL_PROGRAMS, {TRUE, 0, programs}},
        {"CSIDL_COMMON_PROGRAMS", CSIDL_COMMON_PROGRAMS, {TRUE, 0, programs}},
        {"CSIDL_STARTUP", CSIDL_STARTUP, {TRUE, 0, programs + "\\StartUp"}},
        {"CSIDL_COMMON_STARTUP", CSIDL_COMMON_STARTUP, {TRUE, 0, programs + "\\StartUp"}},
        {"CSIDL_ADMINTOOLS", CSIDL_ADMINTOOLS, {TRUE, 0, programs + "\\Administrative Tools"}},
        {"CSIDL_COMMON_ADMINTOOLS",
         CSIDL_COMMON_ADMINTOOLS,
         {TRUE, 0, programs + "\\Administrative Tools"}},
    };
    CheckEach([&] {
        std::vector<Row> rows;
        for (const auto& c : cases) {
            rows.push_back({std::string("SHGetSpecialFolderPathW ") + c.name,
                            [&c] {
                                // Zeroed, so a refused call yields an empty text and not leftover
                                // characters.
                                WCHAR path[MAX_PATH] = {};
                                // The last argument FALSE asks for the path without creating the
                                // folder; with TRUE the question would alter the profile it is
                                // about.
                                const BOOL ok =
                                    SHGetSpecialFolderPathW(nullptr, path, c.csidl, FALSE);
                                std::string text = Narrow(path);
                                // Cuts off the varying front:
                                // "C:\ProgramData\Microsoft\Windows\Start Menu\Programs" becomes
                                // "\Microsoft\Windows\Start Menu\Programs". A path without that
                                // part is left whole, so that a failing row shows what came back.
                                const std::size_t start = text.find("\\Microsoft\\Windows\\");
                                if (start != std::string::npos) text = text.substr(start);
                                return Answer{ok, ok ? 0 : GetLastError(), text};
                            },
                            c.answer});
        }
        return rows;
    });
}

}  // namespace
