// What the platform answers to the calls the library makes, for the inputs the library can
// pass them: the result, the last error (or errno, or a registry status) and what the call
// left behind. The same rows run against the simulation and under Wine, so the two cannot
// drift apart. Where Windows' documentation says otherwise than Wine, a row holds both: the
// simulation answers as the documentation says, and Wine's own answer is checked under Wine.
#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "fidelity_rows.h"
#include "locale_tables.h"
#include "registry_scratch.h"
#include "testbed.h"

namespace {

using fidelity::Answer;
using fidelity::Check;
using fidelity::CheckRow;
using fidelity::Failing;
using fidelity::PlatformFidelity;
using fidelity::Row;
using fidelity::Win32;
using testbed::Narrow;
using testbed::Scratch;

// --- the shell's path helpers ------------------------------------------------------------

// The text left, and where the returned pointer points: at the removed backslash, or at the
// last character when there was none to remove.
Answer RemoveBackslash(const WideString& path) {
    // copy writes no terminator; the zeroed buffer supplies it. The path may therefore have at
    // most 63 characters, and the longest one passed here has 17.
    WCHAR buffer[64] = {};
    path.copy(buffer, path.size());
    WCHAR* end = PathRemoveBackslashW(buffer);
    // The pointer is turned into an index, which a row can state: in "C:\a\" the backslash at 4 is
    // removed and the pointer stays at 4, now the end of the text.
    return {end - buffer, 0, Narrow(buffer)};
}

// A single backslash goes at a time, so "C:\a\\" keeps one. Roots keep theirs and the pointer then
// stays on it, index 2 for "C:\". "\\server\" counts as a root too, whereas "\\server\share\"
// loses its last backslash at index 14.
TEST_F(PlatformFidelity, PathRemoveBackslashKeepsTheBackslashOfARootOnly) {
    struct Case {
        const char* path;
        long long end;
        const char* left;
    };
    // \\ followed by at most one more backslash is a root, as PathIsRootW counts them.
    const Case cases[] = {
        {"C:\\a\\", 4, "C:\\a"},
        {"C:\\a\\\\", 5, "C:\\a\\"},
        {"C:\\a", 3, "C:\\a"},
        {"C:\\", 2, "C:\\"},
        {"\\", 0, "\\"},
        {"", 0, ""},
        {"\\\\", 1, "\\\\"},
        {"\\\\server\\", 8, "\\\\server\\"},
        {"\\\\server\\share", 13, "\\\\server\\share"},
        {"\\\\server\\share\\", 14, "\\\\server\\share"},
        {"\\\\server\\share\\a\\", 16, "\\\\server\\share\\a"},
    };
    // The rows refer to elements of cases, which belongs to the test body and is still there when
    // the builder has returned.
    CheckEach([&] {
        std::vector<Row> rows;
        for (const auto& c : cases)
            rows.push_back({std::string("PathRemoveBackslashW ") + c.path,
                            [&c] { return RemoveBackslash(testbed::Wide(c.path)); },
                            {c.end, 0, c.left}});
        return rows;
    });
}

TEST_F(PlatformFidelity, PathFileExistsFindsFilesAndDirectories) {
    // The error is a fixed 0: these rows judge the yes or no and leave the last error aside.
    auto exists = [](const WideString& path) {
        return [path] { return Answer{PathFileExistsW(path.c_str()), 0}; };
    };
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        testbed::WriteBytes(base + TEXT("\\f.txt"), "x");
        testbed::MakeDirectories(base + TEXT("\\dir"));
        // A trailing backslash demands a directory: it does no harm behind dir but makes f.txt
        // count as absent. A name below a file is absent as well, without being an error of
        // another kind.
        return {
            {"PathFileExistsW of a file", exists(base + TEXT("\\f.txt")), {TRUE, 0}},
            {"PathFileExistsW of a directory", exists(base + TEXT("\\dir")), {TRUE, 0}},
            {"PathFileExistsW of a directory with a backslash",
             exists(base + TEXT("\\dir\\")),
             {TRUE, 0}},
            {"PathFileExistsW of a file with a backslash",
             exists(base + TEXT("\\f.txt\\")),
             {FALSE, 0}},
            {"PathFileExistsW of a missing name", exists(base + TEXT("\\missing")), {FALSE, 0}},
            {"PathFileExistsW below a file", exists(base + TEXT("\\f.txt\\x")), {FALSE, 0}},
        };
    });
}

// --- files and directories ---------------------------------------------------------------

TEST_F(PlatformFidelity, FilesAndDirectoriesAnswerWithTheirErrors) {
    // This helper and the two after it copy the path into the row, because the strings built for
    // it are gone when the row runs.
    auto createDirectory = [](const WideString& path) {
        return [path] { return Win32(CreateDirectoryW(path.c_str(), nullptr)); };
    };
    auto deleteFile = [](const WideString& path) {
        return [path] { return Win32(DeleteFileW(path.c_str())); };
    };
    auto createFile = [](const WideString& path, DWORD disposition) {
        return [path, disposition] {
            HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
            // The last error is reported even on success, since OPEN_ALWAYS uses it to say that
            // the file was there already: the handle is good and the error is
            // ERROR_ALREADY_EXISTS. It has to be read before CloseHandle.
            Answer answer{handle != INVALID_HANDLE_VALUE, GetLastError()};
            if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
            return answer;
        };
    };
    // A function instead of a variable, because the builder and the clean-up given as CheckEach's
    // second argument both need this path, and the builder's own locals are out of the clean-up's
    // reach.
    auto readOnlyFile = [] { return Scratch() + TEXT("\\ro.txt"); };
    // The second function clears the read-only attribute again. A file that still has it refuses
    // deletion, as one of the rows shows, and would stand in the way of emptying the scratch
    // folder.
    CheckEach(
        [&]() -> std::vector<Row> {
            const WideString base = Scratch();
            const WideString file = base + TEXT("\\f.txt"), dir = base + TEXT("\\dir");
            testbed::WriteBytes(file, "x");
            // The file inside is what brings dir into being. Deleting dir by DeleteFileW must then
            // fail because it is a directory, whatever it holds.
            testbed::WriteBytes(dir + TEXT("\\inner.txt"), "y");
            const WideString readOnly = readOnlyFile();
            testbed::WriteBytes(readOnly, "r");
            // Set after the content is written, as the attribute would refuse the writing. EXPECT
            // is used since an ASSERT needs a function without a return value.
            EXPECT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
            // The errors separate cases that look alike. CREATE_NEW on a taken name gives
            // ERROR_FILE_EXISTS, while CreateDirectoryW gives ERROR_ALREADY_EXISTS. A backslash
            // behind a file name is an invalid name to CreateFileW and DeleteFileW, whether the
            // file exists or not, but behind a directory CreateFileW answers ERROR_ACCESS_DENIED.
            // Two answers in the last braces mean that Wine may give either.
            return {
                {"CreateDirectoryW of an existing directory",
                 createDirectory(dir),
                 {FALSE, ERROR_ALREADY_EXISTS}},
                {"CreateDirectoryW of an existing file's name",
                 createDirectory(file),
                 {FALSE, ERROR_ALREADY_EXISTS}},
                {"CreateDirectoryW below a missing directory",
                 createDirectory(base + TEXT("\\no\\d")),
                 {FALSE, ERROR_PATH_NOT_FOUND}},
                {"CreateDirectoryW below a file",
                 createDirectory(file + TEXT("\\d")),
                 {FALSE, ERROR_PATH_NOT_FOUND}},
                {"CreateDirectoryW of a new directory",
                 createDirectory(base + TEXT("\\new")),
                 {TRUE, 0}},
                {"DeleteFileW of a missing file",
                 deleteFile(base + TEXT("\\missing")),
                 {FALSE, ERROR_FILE_NOT_FOUND}},
                {"DeleteFileW of a directory", deleteFile(dir), {FALSE, ERROR_ACCESS_DENIED}},
                {"DeleteFileW of a read-only file",
                 deleteFile(readOnly),
                 {FALSE, ERROR_ACCESS_DENIED}},
                {"DeleteFileW of a file with a backslash",
                 deleteFile(file + TEXT("\\")),
                 {FALSE, ERROR_INVALID_NAME}},
                {"DeleteFileW below a missing directory",
                 deleteFile(base + TEXT("\\no\\f")),
                 {FALSE, ERROR_PATH_NOT_FOUND}},
                {"CreateFileW OPEN_EXISTING of a missing file",
                 createFile(base + TEXT("\\missing"), OPEN_EXISTING),
                 {FALSE, ERROR_FILE_NOT_FOUND}},
                {"CreateFileW CREATE_ALWAYS below a missing directory",
                 createFile(base + TEXT("\\no\\f"), CREATE_ALWAYS),
                 {FALSE, ERROR_PATH_NOT_FOUND}},
                {"CreateFileW of a directory",
                 createFile(dir, OPEN_EXISTING),
                 {FALSE, ERROR_ACCESS_DENIED}},
                {"CreateFileW of a directory with a backslash",
                 createFile(dir + TEXT("\\"), OPEN_ALWAYS),
                 {FALSE, ERROR_ACCESS_DENIED}},
                {"CreateFileW CREATE_NEW of an existing file",
                 createFile(file, CREATE_NEW),
                 {FALSE, ERROR_FILE_EXISTS}},
                {"CreateFileW OPEN_ALWAYS of an existing file",
                 createFile(file, OPEN_ALWAYS),
                 {TRUE, ERROR_ALREADY_EXISTS}},
                {"CreateFileW CREATE_ALWAYS of a file with a backslash",
                 createFile(file + TEXT("\\"), CREATE_ALWAYS),
                 {FALSE, ERROR_INVALID_NAME}},
                {"CreateFileW CREATE_ALWAYS of a missing name with a backslash",
                 createFile(base + TEXT("\\new.txt\\"), CREATE_ALWAYS),
                 {FALSE, ERROR_INVALID_NAME}},
                // Windows' documentation: a read-only file cannot be written. Wine keeps the
                // attribute as the file's missing write permission, which a root user does not need.
                {"CreateFileW CREATE_ALWAYS of a read-only file",
                 createFile(readOnly, CREATE_ALWAYS),
                 {FALSE, ERROR_ACCESS_DENIED},
                 {{FALSE, ERROR_ACCESS_DENIED}, {TRUE, ERROR_ALREADY_EXISTS}}},
                {"_wfopen for writing of a read-only file",
                 [readOnly] {
                     FILE* stream = _wfopen(readOnly.c_str(), TEXT("w"));
                     if (stream) fclose(stream);
                     // errno has a meaning here when no stream came back; after a successful open
                     // the row reports 0 instead.
                     return Answer{stream != nullptr,
                                   stream ? 0 : static_cast<unsigned long>(errno)};
                 },
                 {FALSE, EACCES},
                 {{FALSE, EACCES}, {TRUE, 0}}},
            };
        },
        [&] { EXPECT_TRUE(SetFileAttributesW(readOnlyFile().c_str(), FILE_ATTRIBUTE_NORMAL)); });
}

// The read-only attribute is not honoured on directories (Windows' documentation); Wine does
// not even keep it on one, and as the documentation says nothing of keeping it, the
// simulation does as Wine.
TEST_F(PlatformFidelity, AReadOnlyDirectoryStillTakesNewEntries) {
    const WideString dir = Scratch() + TEXT("\\ro");
    testbed::MakeDirectories(dir);
    const WideString inner = dir + TEXT("\\inner"), file = dir + TEXT("\\f.txt");
    // These rows build on one another and must stay in order: the directory is marked read-only
    // first, then inner and f.txt are made in it, and the last two rows delete what the earlier
    // ones made.
    Check({
        {"SetFileAttributesW read-only on a directory",
         [&] { return Win32(SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_READONLY)); },
         {TRUE, 0}},
        {"GetFileAttributesW of that directory",
         [&] {
             // Unlike the rows for links, this one compares the whole mask, so a read-only bit
             // kept on the directory would fail it.
             return Answer{GetFileAttributesW(dir.c_str()), 0};
         },
         {FILE_ATTRIBUTE_DIRECTORY, 0}},
        {"CreateDirectoryW inside it",
         [&] { return Win32(CreateDirectoryW(inner.c_str(), nullptr)); },
         {TRUE, 0}},
        {"_wfopen for writing inside it",
         [&] {
             FILE* stream = _wfopen(file.c_str(), TEXT("w"));
             if (stream) fclose(stream);
             return Answer{stream != nullptr, static_cast<unsigned long>(errno)};
         },
         {1, 0}},
        {"DeleteFileW inside it", [&] { return Win32(DeleteFileW(file.c_str())); }, {TRUE, 0}},
        {"_wrmdir inside it",
         [&] {
             int result = _wrmdir(inner.c_str());
             return Answer{result, result ? static_cast<unsigned long>(errno) : 0};
         },
         {0, 0}},
    });
    // Not checked, as it merely clears up: on a system that keeps the attribute on a directory,
    // the directory could not be removed while it is set.
    SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// --- reparse points ----------------------------------------------------------------------

constexpr DWORD kLinkBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// Links made by the test (testbed::MakeLink): under Wine Unix symbolic links, which Wine
// shows in its own way; the rows give Windows' documented answers and Wine's beside them.
class ReparsePointFidelity : public PlatformFidelity {
protected:
    void Arrange() override {
        PlatformFidelity::Arrange();
        // Has to come before the links, as Target, FolderLink, FileLink and Nowhere append to
        // base_.
        base_ = Scratch();
        testbed::WriteBytes(Target() + TEXT("\\inner.txt"), "t");
        // The target and the file in it exist before the links that lead to them, while
        // missing.txt is left out so that Nowhere leads to nothing. The last argument is true for
        // the link to a folder. The first link that cannot be made ends the attempt, and the test
        // is skipped, not failed, since making links can need a right the user lacks.
        if (!testbed::MakeLink(FolderLink(), Target(), true) ||
            !testbed::MakeLink(FileLink(), Target() + TEXT("\\inner.txt"), false) ||
            !testbed::MakeLink(Nowhere(), base_ + TEXT("\\missing.txt"), false))
            GTEST_SKIP() << "this machine makes no links";
    }
    // Each link is taken away on its own, whether or not a test has already deleted it. The base
    // fixture's clean-up follows last.
    void TakeDown() override {
        // Before the scratch folder goes: its removal would follow them.
        for (const auto& link : {FolderLink(), FileLink(), Nowhere()}) testbed::RemoveLink(link);
        PlatformFidelity::TakeDown();
    }
    // The paths are put together on demand, so they are right as soon as base_ is set. Nowhere is
    // the link; the name it leads to is missing.txt in the same folder.
    WideString Target() const { return base_ + TEXT("\\target"); }
    WideString FolderLink() const { return base_ + TEXT("\\folder link"); }
    WideString FileLink() const { return base_ + TEXT("\\file link.txt"); }
    WideString Nowhere() const { return base_ + TEXT("\\nowhere.txt"); }

    // Where the opened path lies: "itself" (its final path is the path as given), "the
    // target" (the target's, given), or the final path.
    static std::string Lies(const WideString& path, DWORD flags, const WideString& target) {
        // FILE_FLAG_BACKUP_SEMANTICS is added to the caller's flags so that a folder can be opened
        // too. The flag that matters to the rows is FILE_FLAG_OPEN_REPARSE_POINT, which decides
        // whether a link or its target is opened.
        HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) return "not opened";
        WCHAR final[MAX_PATH * 2] = {};
        DWORD length = GetFinalPathNameByHandleW(file, final, MAX_PATH * 2,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        CloseHandle(file);
        // A length of 0 is a failed call and becomes an empty text, which equals neither path, so
        // the answer is then empty and fails its row.
        const WideString found = length ? WideString(final) : WideString();
        auto same = [&found](const WideString& path) {
            const WideString prefixed = TEXT("\\\\?\\") + path;
            return CompareStringOrdinal(found.c_str(), -1, prefixed.c_str(), -1, TRUE) ==
                   CSTR_EQUAL;
        };
        // Asked in this order, a path that is its own target counts as "itself". For "inner.txt"
        // below the folder link the final path runs through the target folder, so the first test
        // fails and the second gives "the target".
        if (same(path)) return "itself";
        if (same(target)) return "the target";
        return Narrow(found);
    }

    // The directory and reparse bits of the opened file's own attributes, as GetFileInformationByHandle
    // gives them, or GetFileInformationByHandleEx's FileAttributeTagInfo when tagged.
    static Answer OpenedAttributes(const WideString& path, DWORD flags, bool tagged = false) {
        // Opens for reading with the caller's flags alone. Without FILE_FLAG_BACKUP_SEMANTICS
        // among them this serves files and links to files, not folders.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {-1, GetLastError(), "not opened"};
        DWORD attributes = 0;
        BOOL ok;
        // Both branches ask the same question by different calls and leave the mask in attributes,
        // so one comparison serves for both. The value is used further down only if ok says that
        // the call filled the structure.
        if (tagged) {
            FILE_ATTRIBUTE_TAG_INFO information{};
            ok = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &information,
                                              sizeof information);
            attributes = information.FileAttributes;
        } else {
            BY_HANDLE_FILE_INFORMATION information{};
            ok = GetFileInformationByHandle(file, &information);
            attributes = information.dwFileAttributes;
        }
        // Masking leaves the two bits the rows speak of: a link to a file reads 0x400 and a plain
        // file 0, whether or not the archive bit is set. The Answer is made before CloseHandle so
        // that the last error is still that of the query.
        Answer answer = ok ? Answer{attributes & kLinkBits, 0} : Answer{-1, GetLastError()};
        CloseHandle(file);
        return answer;
    }

private:
    // Empty until Arrange has set it; the path helpers must not be used before that.
    WideString base_;
};

TEST_F(ReparsePointFidelity, ALinkIsSeenAndFollowedAsWindowsDocumentsIt) {
    // Masked like OpenedAttributes, so that the archive bit does not enter into the comparison. A
    // failure is told by -1 before the mask is applied, because INVALID_FILE_ATTRIBUTES has every
    // bit set and would pass for a folder link.
    auto attributes = [](const WideString& path) {
        return [path] {
            DWORD got = GetFileAttributesW(path.c_str());
            return got == INVALID_FILE_ATTRIBUTES ? Answer{-1, GetLastError()}
                                                  : Answer{got & kLinkBits, 0};
        };
    };
    const WideString inner = Target() + TEXT("\\inner.txt");
    // Aims CREATE_NEW at the link that leads nowhere. Without the extra flag the call may go
    // through the link, with it the call meets the link itself.
    auto createNew = [this](DWORD flags) {
        return [this, flags] {
            HANDLE file = CreateFileW(Nowhere().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | flags, nullptr);
            Answer answer{file != INVALID_HANDLE_VALUE, GetLastError()};
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            // Looks at the far end of the link: missing.txt exists if the creation followed it.
            // The handle is closed and the last error saved before this is asked.
            answer.left =
                testbed::Exists(Scratch() + TEXT("\\missing.txt")) ? "target created" : "no target";
            return answer;
        };
    };
    // The rows share one set of links and change them, so their order counts. The questions come
    // first. The folder "new" made through the folder link is still in the target when
    // RemoveDirectoryW is tried, which is why Wine's answer there is ERROR_DIR_NOT_EMPTY. The
    // creation that makes missing.txt comes last, after the row that needs it absent.
    Check({
        {"GetFileAttributesW of a folder link", attributes(FolderLink()), {kLinkBits, 0}},
        // Wine shows a link to a file as the file, and one that leads nowhere as missing.
        {"GetFileAttributesW of a file link",
         attributes(FileLink()),
         {FILE_ATTRIBUTE_REPARSE_POINT, 0},
         {{0, 0}}},
        {"GetFileAttributesW of a link that leads nowhere",
         attributes(Nowhere()),
         {FILE_ATTRIBUTE_REPARSE_POINT, 0},
         {{-1, ERROR_FILE_NOT_FOUND}}},
        {"CreateFileW through a folder link: where the file lies",
         [&] {
             return Answer{0, 0, Lies(FolderLink() + TEXT("\\inner.txt"), 0, inner)};
         },
         {0, 0, "the target"}},
        // Wine opens the target whatever the flag says.
        {"CreateFileW of a file link with FILE_FLAG_OPEN_REPARSE_POINT: where it lies",
         [&] {
             return Answer{0, 0, Lies(FileLink(), FILE_FLAG_OPEN_REPARSE_POINT, inner)};
         },
         {0, 0, "itself"},
         {{0, 0, "the target"}}},
        {"CreateFileW of a file link without it: where it lies",
         [&] {
             return Answer{0, 0, Lies(FileLink(), 0, inner)};
         },
         {0, 0, "the target"}},
        // The handle's own attributes are the link's; Wine, which opens the target, shows a
        // plain file.
        {"GetFileInformationByHandle of a file link opened with FILE_FLAG_OPEN_REPARSE_POINT",
         [&] { return OpenedAttributes(FileLink(), FILE_FLAG_OPEN_REPARSE_POINT); },
         {FILE_ATTRIBUTE_REPARSE_POINT, 0},
         {{0, 0}}},
        {"GetFileInformationByHandle of a file opened through a folder link",
         [&] { return OpenedAttributes(FolderLink() + TEXT("\\inner.txt"), 0); },
         {0, 0}},
        {"GetFileInformationByHandleEx FileAttributeTagInfo of a file link opened with "
         "FILE_FLAG_OPEN_REPARSE_POINT",
         [&] { return OpenedAttributes(FileLink(), FILE_FLAG_OPEN_REPARSE_POINT, true); },
         {FILE_ATTRIBUTE_REPARSE_POINT, 0},
         {{0, 0}}},
        {"GetFileInformationByHandleEx FileAttributeTagInfo of a file opened through a folder "
         "link",
         [&] { return OpenedAttributes(FolderLink() + TEXT("\\inner.txt"), 0, true); },
         {0, 0}},
        // The link itself holds the name, and Wine, which ignores the flag, refuses the
        // creation through a link all the same.
        {"CreateFileW CREATE_NEW with FILE_FLAG_OPEN_REPARSE_POINT of a link that leads nowhere",
         createNew(FILE_FLAG_OPEN_REPARSE_POINT),
         {FALSE, ERROR_FILE_EXISTS, "no target"}},
        {"CreateDirectoryW of a link that leads nowhere",
         [&] { return Win32(CreateDirectoryW(Nowhere().c_str(), nullptr)); },
         {FALSE, ERROR_ALREADY_EXISTS}},
        {"CreateDirectoryW through a folder link",
         [&] {
             // The error is saved into the Answer before IsDirectory runs. Looking under Target
             // and not under the link proves that the new folder landed where the link leads.
             Answer answer =
                 Win32(CreateDirectoryW((FolderLink() + TEXT("\\new")).c_str(), nullptr));
             answer.left = testbed::IsDirectory(Target() + TEXT("\\new")) ? "in the target" : "";
             return answer;
         },
         {TRUE, 0, "in the target"}},
        // Windows deletes and removes the link itself; Wine what it leads to.
        {"DeleteFileW of a file link",
         [&] {
             Answer answer = Win32(DeleteFileW(FileLink().c_str()));
             // Asks for the target by its own path, since after the deletion the link can no
             // longer lead to it.
             answer.left = testbed::Exists(inner) ? "target kept" : "target deleted";
             return answer;
         },
         {TRUE, 0, "target kept"},
         {{TRUE, 0, "target deleted"}}},
        {"RemoveDirectoryW of a folder link whose target holds a folder",
         [&] {
             Answer answer = Win32(RemoveDirectoryW(FolderLink().c_str()));
             // Success alone would not show what was removed; the target's presence tells a
             // removed link from a removed folder.
             answer.left = testbed::IsDirectory(Target()) ? "target kept" : "target removed";
             return answer;
         },
         {TRUE, 0, "target kept"},
         {{FALSE, ERROR_DIR_NOT_EMPTY, "target kept"}}},
        // Without the flag a creation follows the link and makes its target; Wine's refuses.
        {"CreateFileW CREATE_NEW of a link that leads nowhere",
         createNew(0),
         {TRUE, 0, "target created"},
         {{FALSE, ERROR_FILE_EXISTS, "no target"}}},
    });
}

// A descriptor that was never initialised (revision 0) is refused, and nothing is made.
TEST_F(PlatformFidelity, AnInvalidDescriptorCreatesNoDirectory) {
    const WideString path = Scratch() + TEXT("\\bad");
    // The braces zero the descriptor, and with it its revision; InitializeSecurityDescriptor,
    // which would set the revision to 1, is left out on purpose.
    SECURITY_DESCRIPTOR descriptor{};
    // sizeof may name the variable being initialised, as it needs the type alone. The structure
    // points at the descriptor, so both must live until the rows have run, which they do as locals
    // of the test.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    // The second row depends on the first: it looks for the directory after the refused call, to
    // show that the failure left nothing behind.
    Check({
        {"CreateDirectoryW with a descriptor of revision 0",
         [&] { return Win32(CreateDirectoryW(path.c_str(), &attributes)); },
         {FALSE, ERROR_UNKNOWN_REVISION}},
        {"PathFileExistsW of it",
         [&] {
             return Answer{PathFileExistsW(path.c_str()), 0};
         },
         {FALSE, 0}},
    });
}

TEST_F(PlatformFidelity, TheRuntimesFileCallsAnswerWithErrno) {
    auto stat = [](const WideString& path) {
        return [path] {
            struct _stat64 status;
            int result = _wstat64(path.c_str(), &status);
            // The runtime leaves errno alone on success, so it is read after a failure and
            // replaced by 0 otherwise.
            return Answer{result, result ? static_cast<unsigned long>(errno) : 0};
        };
    };
    auto rmdir = [](const WideString& path) {
        return [path] {
            int result = _wrmdir(path.c_str());
            return Answer{result, result ? static_cast<unsigned long>(errno) : 0};
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        testbed::WriteBytes(base + TEXT("\\dir\\inner.txt"), "y");
        testbed::MakeDirectories(base + TEXT("\\empty"));
        // _wstat64 finds "dir" but not "dir\", while the drive root is found with its backslash. A
        // caller that strips trailing backslashes before asking must therefore keep the one in
        // "C:\", which is the distinction PathRemoveBackslashW makes above.
        return {
            {"_wstat64 of a directory", stat(base + TEXT("\\dir")), {0, 0}},
            {"_wstat64 of a directory with a backslash",
             stat(base + TEXT("\\dir\\")),
             {-1, ENOENT}},
            {"_wstat64 of a drive root", stat(TEXT("C:\\")), {0, 0}},
            {"_wstat64 of a missing name", stat(base + TEXT("\\missing")), {-1, ENOENT}},
            {"_wrmdir of a directory that holds a file",
             rmdir(base + TEXT("\\dir")),
             {-1, ENOTEMPTY}},
            {"_wrmdir of a missing directory", rmdir(base + TEXT("\\missing")), {-1, ENOENT}},
            {"_wrmdir of an empty directory", rmdir(base + TEXT("\\empty")), {0, 0}},
        };
    });
}

// A file opened without sharing refuses every open for its data, and none for its attributes
// alone: the release information's reader meets a holder at its open for reading, while the
// checks before it still see the file.
TEST_F(PlatformFidelity, AFileHeldWithoutSharingRefusesOpensForItsData) {
    const WideString path = Scratch() + TEXT("\\held.txt");
    testbed::WriteBytes(path, "held");
    // The share mode 0 is the point of the test: while this handle is open, another open for
    // reading, writing or deletion is refused.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the holder the rows would be asking about an ordinary file, so the test stops here
    // if it could not be opened.
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    // Shares everything itself, so a refusal can come from the holder's share mode alone and not
    // from what this open denies to others.
    auto open = [&path](DWORD access, DWORD flags) {
        return [&path, access, flags] {
            HANDLE file = CreateFileW(path.c_str(), access,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr);
            // The result is 1 or 0 for a handle or none, and the second argument says whether the
            // call failed. The error is thus settled before the handle is closed.
            Answer answer = Failing(file != INVALID_HANDLE_VALUE, file == INVALID_HANDLE_VALUE);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
            return answer;
        };
    };
    Check({
        {"CreateFileW for reading, sharing everything",
         open(GENERIC_READ, FILE_FLAG_OPEN_REPARSE_POINT),
         {FALSE, ERROR_SHARING_VIOLATION}},
        {"CreateFileW for its attributes alone",
         open(FILE_READ_ATTRIBUTES, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS),
         {TRUE, 0}},
        {"GetFileAttributesW",
         [&path] {
             // A file gives 0 under the directory bit. INVALID_FILE_ATTRIBUTES has that bit set as
             // well, so a failed query gives 16 and cannot pass for the expected 0.
             DWORD attributes = GetFileAttributesW(path.c_str());
             return Failing(attributes & FILE_ATTRIBUTE_DIRECTORY,
                            attributes == INVALID_FILE_ATTRIBUTES);
         },
         {0, 0}},
    });
    // The holder goes before the test ends, as the file cannot be deleted while it is held without
    // sharing.
    CloseHandle(held);
}

// A file is read whole: its size from the pointer moved to the end, then read from the start.
TEST_F(PlatformFidelity, AFileIsSizedByItsPointerAndReadToItsEnd) {
    const WideString path = Scratch() + TEXT("\\five.txt");
    testbed::WriteBytes(path, "12345");
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    // The rows made by read and move use one handle, and through it one file pointer; what a row
    // answers depends on where the row before it left the pointer.
    auto read = [file](DWORD count) {
        return [file, count] {
            // count may not exceed 16, the size of this buffer.
            char bytes[16] = {};
            // Starts at a number no row expects, so a call that succeeds without setting the count
            // shows up as 99.
            DWORD got = 99;
            BOOL ok = ReadFile(file, bytes, count, &got, nullptr);
            // The text is cut to the bytes read, so a short read is not padded with zeros. A
            // failed read gives -1, which keeps it apart from a read of 0 bytes.
            return Answer{ok ? static_cast<long long>(got) : -1, ok ? 0 : GetLastError(),
                          std::string(bytes, ok ? got : 0)};
        };
    };
    auto move = [file](LONG distance, DWORD method) {
        return [=] {
            // No high part is asked for, so positions have 32 bits, plenty for five bytes. The
            // error value is the one INVALID_SET_FILE_POINTER, which such a small file cannot
            // reach.
            DWORD position = SetFilePointer(file, distance, nullptr, method);
            return Failing(position, position == INVALID_SET_FILE_POINTER);
        };
    };
    // The order carries the test: the end is at 5, a read there succeeds with 0 bytes, the pointer
    // goes back to 0, and a read of 8 gets the 5 bytes there are. Reading past the end is thus no
    // error; the count tells it.
    Check({
        {"SetFilePointer to the end", move(0, FILE_END), {5, 0}},
        {"ReadFile at the end", read(4), {0, 0}},
        {"SetFilePointer to the start", move(0, FILE_BEGIN), {0, 0}},
        {"ReadFile of more than is left", read(8), {5, 0, "12345"}},
    });
    CloseHandle(file);
}

// The program's own path into a buffer that fits and into one that does not: the latter gets
// what fits, terminated, and the error.
TEST_F(PlatformFidelity, TheProgramsPathIsCutToTheBuffer) {
    // capacity may be at most 520, the size of the local buffer, and at least 1, since one
    // character is taken off it for the terminator when the path is cut.
    auto path = [](DWORD capacity) {
        return [capacity] {
            WCHAR buffer[520];
            // A pattern instead of zeros: a character that the call counts but does not write
            // comes out as 0xAAAA in the text and fails the row.
            std::fill(std::begin(buffer), std::end(buffer), WCHAR(0xAAAA));
            // A path that fits returns its length, which is below the capacity; a cut one returns
            // the capacity itself. The second case is therefore recognised by equality, and the
            // last error is read then alone.
            DWORD got = GetModuleFileNameW(nullptr, buffer, capacity);
            return Answer{got, got == capacity ? GetLastError() : 0,
                          Narrow(WideString(buffer, got < capacity ? got : capacity - 1))};
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        testbed::InstallRoot();
        WCHAR whole[520] = {};
        const DWORD length = GetModuleFileNameW(nullptr, whole, 520);
        // The bounds make the rows mean what they say: more than 5 characters, so that the
        // five-character buffer really cuts the path, and fewer than 520, so that whole holds it
        // complete.
        EXPECT_GT(length, 5u);
        EXPECT_LT(length, 520u);
        const std::string name = Narrow(whole);
        // With capacity 5 the text has 4 characters and a terminator, yet the call answers 5. The
        // cut texts are taken from name by bytes, while length counts UTF-16 units, so the rows
        // presuppose a program path in ASCII.
        return {
            {"GetModuleFileNameW into a buffer that fits", path(520), {length, 0, name}},
            {"GetModuleFileNameW into a buffer one short",
             path(length),
             {length, ERROR_INSUFFICIENT_BUFFER, name.substr(0, length - 1)}},
            {"GetModuleFileNameW into five characters",
             path(5),
             {5, ERROR_INSUFFICIENT_BUFFER, name.substr(0, 4)}},
        };
    });
}

// The Programs folders of the Start Menu, for the user and for all users, asked for without
// creating them: they are there, and their paths end alike.
TEST_F(PlatformFidelity, TheProgramsFoldersAreThere) {
    auto folder = [](int csidl) {
        return [csidl] {
            WCHAR path[MAX_PATH] = {};
            // FALSE keeps the call from creating the folder, so success also says that it was
            // there.
            BOOL ok = SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE);
            const std::string text = Narrow(path);
            const std::string tail = "\\Microsoft\\Windows\\Start Menu\\Programs";
            // The path must be longer than the tail, so the bare tail with nothing before it does
            // not count. Checking the size first also keeps the subtraction from wrapping for a
            // short path.
            bool endsAlike = text.size() > tail.size() &&
                             text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
            // A path that ends as it should is reduced to the tail the rows expect; another is
            // given whole, so that a failing row shows it.
            return Answer{ok, ok ? 0 : GetLastError(), endsAlike ? tail : text};
        };
    };
    const std::string tail = "\\Microsoft\\Windows\\Start Menu\\Programs";
    CheckEach([&]() -> std::vector<Row> {
        return {
            {"SHGetSpecialFolderPathW CSIDL_PROGRAMS", folder(CSIDL_PROGRAMS), {TRUE, 0, tail}},
            {"SHGetSpecialFolderPathW CSIDL_COMMON_PROGRAMS",
             folder(CSIDL_COMMON_PROGRAMS),
             {TRUE, 0, tail}},
        };
    });
}

// --- the shell's link object ---------------------------------------------------------------

// What the link object's setters say to paths of MAX_PATH characters and more, and what
// GetPath gives back then.
TEST_F(PlatformFidelity, TheLinkObjectTakesPathsShorterThanMaxPath) {
    // This test initialises COM itself, as it does not use a fixture that does so. The release and
    // CoUninitialize at its end belong to these calls.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    auto pathOf = [](std::size_t length) {
        // Builds a path of exactly length characters. A backslash falls on the positions 49, 99,
        // 149 and so on, which keeps each name below 50 characters: it is the whole path that is
        // too long, not a single name in it.
        WideString path = TEXT("C:\\");
        while (path.size() < length) path += (path.size() % 50 == 49) ? WCHAR('\\') : WCHAR('p');
        return path;
    };
    // The result, and whether GetPath gives the path back whole.
    auto setPath = [&](std::size_t length) {
        // link is captured by reference and length by value, as the parameter is gone when the row
        // runs.
        return [&, length] {
            const WideString path = pathOf(length);
            HRESULT set = link->SetPath(path.c_str());
            // Twice MAX_PATH, so that 300 characters would fit: a path that comes back short was
            // cut by the link object and not by this buffer.
            WCHAR back[MAX_PATH * 2] = {};
            link->GetPath(back, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
            // Success codes are folded to 0, because the made-up target does not exist and SetPath
            // may answer S_FALSE for it. What is judged here is failure and whether the path was
            // kept.
            return Answer{FAILED(set) ? static_cast<long long>(set) : 0, 0,
                          WideString(back) == path ? "kept" : "not kept"};
        };
    };
    // At 259 characters the path comes back whole. At 300 SetPath still reports success while the
    // path is not kept, so its result does not tell a caller that the path was too long.
    Check({
        {"IShellLinkW::SetPath of MAX_PATH - 1 characters", setPath(MAX_PATH - 1), {0, 0, "kept"}},
        {"IShellLinkW::SetPath of 300 characters", setPath(300), {0, 0, "not kept"}},
    });
    // The object is released while COM is still up; in the other order the pointer would outlive
    // its apartment.
    link->Release();
    CoUninitialize();
}

// --- the registry -------------------------------------------------------------------------

constexpr const WCHAR* kScratchKey = TEXT("Software\\InstallSupport tests\\fidelity");

// The tests share one key below the current user, holding the value "text" with "abc". It is made
// afresh before a test and removed after it, so subkeys a test leaves behind are not seen by the
// next.
class RegistryFidelity : public PlatformFidelity {
protected:
    void Arrange() override {
        PlatformFidelity::Arrange();
        // Clears what an interrupted run may have left; a subkey surviving here would upset the
        // counts that the enumeration test expects.
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, kScratchKey);
        registry_scratch::SetText(HKEY_CURRENT_USER, kScratchKey, TEXT("text"), TEXT("abc"));
    }
    void TakeDown() override {
        // The inner key goes first and its parent after it, so that nothing of the tests stays in
        // the user's registry.
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, kScratchKey);
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, TEXT("Software\\InstallSupport tests"));
        PlatformFidelity::TakeDown();
    }
};

// A key's opening: the status, and whether a key came back (closed again at once).
Answer Opened(LSTATUS status, const HKEY* key) {
    // The key comes by address for a reason: callers write the opening call and &key as arguments
    // of one call, whose evaluation order is not fixed. By value, the key might be read before the
    // opening had set it; through the pointer it is read after both.
    if (status == ERROR_SUCCESS) RegCloseKey(*key);
    // Registry calls return their error as the status and do not report it by GetLastError, so the
    // status goes into the error field.
    return {status == ERROR_SUCCESS, static_cast<unsigned long>(status)};
}

bool KeyThere(const WideString& path) {
    HKEY key = nullptr;
    // The handle is closed by Opened at once; what remains is whether the key could be opened for
    // reading, so a key that refuses KEY_READ counts as absent too.
    return Opened(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), &key).result;
}

TEST_F(RegistryFidelity, ASubkeyIsRelativeAndALeadingBackslashIsABadPath) {
    const WideString scratch = kScratchKey;
    // Three openers for three calls. They differ in the function asked but answer alike through
    // Opened, so their rows can be compared directly.
    auto openEx = [](const WideString& path) {
        return [path] {
            HKEY key = nullptr;
            return Opened(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), &key);
        };
    };
    auto open = [](const WideString& path) {
        return [path] {
            HKEY key = nullptr;
            return Opened(RegOpenKeyW(HKEY_CURRENT_USER, path.c_str(), &key), &key);
        };
    };
    auto create = [](const WideString& path) {
        return [path] {
            HKEY key = nullptr;
            // Would really create the key if the path were accepted, which is why the test looks
            // for it afterwards.
            LSTATUS status =
                RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
            return Opened(status, &key);
        };
    };
    // The second function checks that the refused creation left no key "new" under the proper
    // path. A leading backslash is the one form refused as a bad path; a trailing or a doubled one
    // is accepted, and the case of the letters does not matter.
    CheckEach(
        [&]() -> std::vector<Row> {
            return {
                {"RegOpenKeyExW of the key", openEx(scratch), {TRUE, ERROR_SUCCESS}},
                {"RegOpenKeyExW with a leading backslash",
                 openEx(TEXT("\\") + scratch),
                 {FALSE, ERROR_BAD_PATHNAME}},
                {"RegOpenKeyW with a leading backslash",
                 open(TEXT("\\") + scratch),
                 {FALSE, ERROR_BAD_PATHNAME}},
                {"RegCreateKeyExW with a leading backslash",
                 create(TEXT("\\") + scratch + TEXT("\\new")),
                 {FALSE, ERROR_BAD_PATHNAME}},
                {"RegOpenKeyExW of a missing key",
                 openEx(scratch + TEXT("\\missing")),
                 {FALSE, ERROR_FILE_NOT_FOUND}},
                {"RegOpenKeyExW with a trailing backslash",
                 openEx(scratch + TEXT("\\")),
                 {TRUE, ERROR_SUCCESS}},
                {"RegOpenKeyExW with a doubled backslash inside",
                 openEx(TEXT("Software\\\\InstallSupport tests\\fidelity")),
                 {TRUE, ERROR_SUCCESS}},
                {"RegOpenKeyExW with the key's name in other case",
                 openEx(TEXT("SOFTWARE\\installsupport TESTS\\Fidelity")),
                 {TRUE, ERROR_SUCCESS}},
            };
        },
        [&] { EXPECT_FALSE(KeyThere(scratch + TEXT("\\new"))); });
}

TEST_F(RegistryFidelity, ValuesAnswerWithTheirSizesAndStatus) {
    HKEY key = nullptr;
    // Opened with full access, because the rows delete a value as well as read.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    // The status, and the size the call reports.
    auto query = [key](const WCHAR* name, DWORD capacity, bool withBuffer) {
        return [=] {
            BYTE data[64] = {};
            // size goes in as the capacity and comes out as the size of the data, both in bytes.
            // When the value is missing it is not touched, so that row gets its own 64 back.
            DWORD size = capacity, type = 0;
            LSTATUS status =
                RegQueryValueExW(key, name, nullptr, &type, withBuffer ? data : nullptr, &size);
            return Answer{size, static_cast<unsigned long>(status)};
        };
    };
    const long long textSize = 4 * sizeof(WCHAR);  // abc and its terminator
    // "abc" takes 4 units of 2 bytes, so 8 is expected for sizing, for a buffer of 2 bytes and for
    // one of 64. After ERROR_MORE_DATA a caller can thus allocate what size says and ask again.
    Check({
        {"RegQueryValueExW sizing a text",
         query(TEXT("text"), 0, false),
         {textSize, ERROR_SUCCESS}},
        {"RegQueryValueExW into a buffer too small",
         query(TEXT("text"), 2, true),
         {textSize, ERROR_MORE_DATA}},
        {"RegQueryValueExW into a buffer that fits",
         query(TEXT("text"), 64, true),
         {textSize, ERROR_SUCCESS}},
        {"RegQueryValueExW of a missing value",
         query(TEXT("missing"), 64, true),
         {64, ERROR_FILE_NOT_FOUND}},
        {"RegDeleteValueW of a missing value",
         [key] {
             return Answer{0, static_cast<unsigned long>(RegDeleteValueW(key, TEXT("missing")))};
         },
         {0, ERROR_FILE_NOT_FOUND}},
    });
    RegCloseKey(key);
}

// The subkeys are counted and enumerated by index, their names into a buffer of a length.
TEST_F(RegistryFidelity, SubkeysAreCountedAndEnumeratedByIndex) {
    const WideString scratch = kScratchKey;
    // The names have different lengths, 1 and 3, so that the longest one and the length of each
    // can be told apart in the answers.
    for (const WCHAR* name : {TEXT("\\a"), TEXT("\\bbb")}) {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (scratch + name).c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(created);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    auto enumerate = [key](DWORD index, DWORD capacity) {
        return [=] {
            WCHAR name[16] = {};
            // On the way in this is the room in characters, the terminator included; on the way
            // out, after a success, it is the name's length without it.
            DWORD length = capacity;
            LSTATUS status =
                RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            // The name is reported after a success alone; what a failed call leaves in the buffer
            // is not judged.
            return Answer{length, static_cast<unsigned long>(status),
                          status == ERROR_SUCCESS ? Narrow(name) : std::string()};
        };
    };
    // "bbb" needs room for 4 characters, so a capacity of 3 fails although the name itself would
    // fit. A buffer sized from the longest name must add one for the terminator. In both failing
    // rows the length stays as it was passed in, 3 and 16.
    Check({
        {"RegQueryInfoKeyW: subkeys and the longest name",
         [key] {
             DWORD subkeys = 0, longest = 0;
             LSTATUS status =
                 RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longest, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
             // Packs two numbers into one result: 2 subkeys and a longest name of 3 characters
             // give 2 * 100 + 3 = 203. This is unambiguous as long as the longest name stays below
             // 100.
             return Answer{subkeys * 100 + longest, static_cast<unsigned long>(status)};
         },
         {203, ERROR_SUCCESS}},
        {"RegEnumKeyExW of the first", enumerate(0, 16), {1, ERROR_SUCCESS, "a"}},
        {"RegEnumKeyExW of the second", enumerate(1, 16), {3, ERROR_SUCCESS, "bbb"}},
        {"RegEnumKeyExW of the second into a buffer for its name alone",
         enumerate(1, 3),
         {3, ERROR_MORE_DATA}},
        {"RegEnumKeyExW past the last", enumerate(2, 16), {16, ERROR_NO_MORE_ITEMS}},
    });
    RegCloseKey(key);
}

// --- locales, environment -------------------------------------------------------------------

TEST_F(PlatformFidelity, EveryListedLocaleIsInstalled) {
    // The builder needs no captures, because the table is not a local of the test; the rows may
    // refer to its entries for the same reason.
    CheckEach([] {
        std::vector<Row> rows;
        for (const auto& known : kKnownLocales) {
            // Asked with LCID_INSTALLED, which demands that the locale be present on the system
            // and not merely known to it.
            Row row{std::string("IsValidLocale ") + known.tag,
                    [&known] { return Win32(IsValidLocale(known.lcid, LCID_INSTALLED)); },
                    {TRUE, 0}};
            // French of North Africa came with Windows 10 (the locale identifier reference lists
            // it); Wine 8 has no such locale.
            if (known.lcid == 0xE40C) row.wine = {{FALSE, 0}};
            rows.push_back(row);
        }
        // Added by hand beside the entries of the table, by its identifier 0x0410.
        rows.push_back({"IsValidLocale it-IT",
                        [] { return Win32(IsValidLocale(0x0410, LCID_INSTALLED)); },
                        {TRUE, 0}});
        return rows;
    });
}

TEST_F(PlatformFidelity, EnvironmentVariablesAnswerWithTheCapacityTheyNeed) {
    const WCHAR* name = TEXT("INSTALLSUPPORT_FIDELITY");
    // The test goes on from a known value; the rows remove the variable again, so the process's
    // environment is left without it.
    ASSERT_TRUE(SetEnvironmentVariableW(name, TEXT("abc")));
    auto get = [name](DWORD capacity) {
        return [=] {
            // capacity may be at most 8, the size of this buffer. Zeroed, it reads as an empty
            // text when the call writes nothing.
            WCHAR value[8] = {};
            // The return value has two meanings: the length without the terminator when the value
            // fits, and the needed capacity with it when it does not. For "abc" these are 3 and 4.
            // With capacity 0 the buffer is passed as null, the usual way of asking for the size.
            DWORD length = GetEnvironmentVariableW(name, capacity ? value : nullptr, capacity);
            // Zero is the sign of failure, and the last error is read in that case alone.
            return Answer{length, length == 0 ? GetLastError() : 0, Narrow(value)};
        };
    };
    // The order matters: the first three rows need the variable, the fourth removes it, and the
    // last two ask about it when it is gone. Removing what is not set still succeeds, so a caller
    // need not look first.
    Check({
        {"GetEnvironmentVariableW into a buffer that fits", get(8), {3, 0, "abc"}},
        {"GetEnvironmentVariableW into a buffer too small", get(3), {4, 0}},
        {"GetEnvironmentVariableW sizing", get(0), {4, 0}},
        {"SetEnvironmentVariableW removing the variable",
         [name] { return Win32(SetEnvironmentVariableW(name, nullptr)); },
         {TRUE, 0}},
        {"GetEnvironmentVariableW of a variable not set", get(8), {0, ERROR_ENVVAR_NOT_FOUND}},
        {"SetEnvironmentVariableW removing a variable not set",
         [name] { return Win32(SetEnvironmentVariableW(name, nullptr)); },
         {TRUE, 0}},
    });
}

// --- processes ------------------------------------------------------------------------------

TEST_F(PlatformFidelity, AProcessThatHasEndedCannotBeTerminated) {
    const WideString program = testbed::ProgramThatEnds();
    // A copy that can be written to, since CreateProcessW may change the command line in place; a
    // constant text must not be passed there.
    WideString commandLine = testbed::ProgramThatEndsCommandLine();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &started))
        << GetLastError();
    // The thread's handle is not needed. The process's handle is kept, because it keeps the exit
    // code available after the process has ended.
    CloseHandle(started.hThread);
    const HANDLE process = started.hProcess;
    // Waiting comes first, for at most 10 seconds: the later rows are about a process that has
    // ended, and before that the exit code would read as still active and TerminateProcess would
    // stop it.
    Check({
        {"WaitForSingleObject until it ends",
         [&] {
             return Answer{WaitForSingleObject(process, 10000), 0};
         },
         {WAIT_OBJECT_0, 0}},
        {"GetExitCodeProcess",
         [&] {
             // The program is expected to end with code 7, a number that neither a plain success
             // nor the 1 passed to TerminateProcess would give. A failed query shows as -1.
             DWORD code = 0;
             BOOL ok = GetExitCodeProcess(process, &code);
             return Answer{ok ? static_cast<long long>(code) : -1, ok ? 0 : GetLastError()};
         },
         {7, 0}},
        // Windows' documentation: terminating a process that has ended fails with access
        // denied. Wine returns success; the simulation follows the documentation.
        {"TerminateProcess after it ended",
         [&] { return Win32(TerminateProcess(process, 1)); },
         {FALSE, ERROR_ACCESS_DENIED},
         {{TRUE, 0}}},
    });
    // Closed after the rows, as they use the handle by reference.
    CloseHandle(process);
}

// --- work through handles ------------------------------------------------------------------

using NtCreateFileCall = NTSTATUS(WINAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                           PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                           ULONG, PVOID, ULONG);
using StatusToErrorCall = ULONG(WINAPI*)(NTSTATUS);

// Function must be the exact signature of the named call, calling convention included; nothing
// checks it against the export. ntdll.dll is loaded in every Windows process, so its handle is
// looked up without loading it or having to free it.
template <class Function>
Function Ntdll(const char* name) {
    FARPROC address = GetProcAddress(GetModuleHandleW(TEXT("ntdll.dll")), name);
    // The cast goes by way of void (*)(), the function type compilers take as neutral, since a
    // direct cast between two unlike signatures may draw a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// ntdll's open of name relative to the folder handle, as the library makes it: the handle (or
// null) and the Win32 error of its status, and the status itself in given.
HANDLE OpenRelative(HANDLE folder, const WideString& name, ACCESS_MASK access, ULONG share,
                    ULONG disposition, ULONG options, ULONG attributes = OBJ_CASE_INSENSITIVE,
                    NTSTATUS* given = nullptr) {
    UNICODE_STRING text;
    // Counted in bytes and without a terminator: "a.lnk" gives 5 * 2 = 10. The field has 16 bits,
    // which limits the name to 32767 characters.
    text.Length = static_cast<USHORT>(name.size() * sizeof(WCHAR));
    text.MaximumLength = text.Length;
    // The structure wants a writable pointer, though the call merely reads the name. The text is
    // not copied, so name must live until the call returns, as it does here.
    text.Buffer = const_cast<WCHAR*>(name.c_str());
    OBJECT_ATTRIBUTES object;
    // With folder as the root, the name is looked up from that open handle and not from a path, so
    // it must be relative, without a leading backslash.
    InitializeObjectAttributes(&object, &text, attributes, folder, nullptr);
    IO_STATUS_BLOCK status = {};
    HANDLE opened = nullptr;
    // Two options are added to the caller's: a link is opened as itself and not followed, and the
    // handle works synchronously. The latter requires SYNCHRONIZE in the access, which the generic
    // rights bring along and which callers with specific rights such as FILE_LIST_DIRECTORY add by
    // hand.
    const NTSTATUS result = Ntdll<NtCreateFileCall>("NtCreateFile")(
        &opened, access, &object, &status, nullptr, FILE_ATTRIBUTE_NORMAL, share, disposition,
        options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (given) *given = result;
    // A native call returns its status and sets no last error. Translating it here lets the
    // callers and Failing treat this open like a Win32 call. It is also done after a success, so
    // an old error does not linger.
    SetLastError(Ntdll<StatusToErrorCall>("RtlNtStatusToDosError")(result));
    // Failure is a null handle here, not INVALID_HANDLE_VALUE as with CreateFileW; the two must
    // not be tested alike.
    return NT_SUCCESS(result) ? opened : nullptr;
}

// FILE_SHARE_DELETE is left out, and that is what keeps the folder in place: renaming or removing
// it needs an open for deletion, which this handle refuses. FILE_FLAG_BACKUP_SEMANTICS allows a
// folder to be opened. A failure gives INVALID_HANDLE_VALUE, unlike OpenRelative.
HANDLE HoldFolder(const WideString& path, DWORD access = FILE_LIST_DIRECTORY | SYNCHRONIZE) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// An answer of an open: whether it gave a handle, its error; the handle is closed.
Answer Opened(HANDLE handle) {
    // Meant for the handles of OpenRelative: INVALID_HANDLE_VALUE is not null and would count as
    // opened. The error is taken before the handle is closed.
    Answer answer = Failing(handle != nullptr, handle == nullptr);
    if (handle) CloseHandle(handle);
    return answer;
}

std::string Presence(const WideString& path) { return testbed::Exists(path) ? "there" : "gone"; }

// A folder held without delete sharing can be neither renamed nor removed; what is opened
// relative to its handle is found or made in it, by one name, case aside, and as the kind the
// options ask for.
TEST_F(PlatformFidelity, AHeldFolderStaysAndOpensRelativeToItLandInIt) {
    const WideString folder = Scratch() + TEXT("\\Help");
    // Makes Help and a subfolder in it; the subfolder is there to be removed while its parent is
    // held.
    testbed::MakeDirectories(folder + TEXT("\\sub"));
    HANDLE held = HoldFolder(folder);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    const ACCESS_MASK write = GENERIC_WRITE | DELETE;
    // Shares reading alone. The handle of the held folder is copied into the rows, so it must stay
    // open until they have run.
    auto open = [held](const WideString& name, ACCESS_MASK access, ULONG disposition, ULONG options,
                       ULONG attributes = OBJ_CASE_INSENSITIVE) {
        return [=] {
            return Opened(OpenRelative(held, name, access, FILE_SHARE_READ, disposition, options,
                                       attributes));
        };
    };
    // The rows work on one folder in turn. The subfolder is removed before the held folder itself
    // is tried, so that the refusal comes from the handle and not from a folder that is not empty.
    // a.lnk and made are created by one row and used by those after it.
    Check({
        {"MoveFileExW of the held folder",
         [&] {
             BOOL moved = MoveFileExW(folder.c_str(), (Scratch() + TEXT("\\Moved")).c_str(), 0);
             // The parts of a braced list are evaluated from left to right, so the last error is
             // read before Presence looks at the disk and may change it.
             return Answer{Win32(moved).result, Win32(moved).error, Presence(folder)};
         },
         {FALSE, ERROR_SHARING_VIOLATION, "there"}},
        {"RemoveDirectoryW of the held folder's subfolder, which is not held",
         [&] { return Win32(RemoveDirectoryW((folder + TEXT("\\sub")).c_str())); },
         {TRUE, 0}},
        {"RemoveDirectoryW of the held folder, empty",
         [&] {
             BOOL removed = RemoveDirectoryW(folder.c_str());
             return Answer{Win32(removed).result, Win32(removed).error, Presence(folder)};
         },
         {FALSE, ERROR_SHARING_VIOLATION, "there"}},
        {"NtCreateFile FILE_CREATE of a new file",
         [&] {
             // The open runs at once, by the second pair of parentheses, and its handle is closed
             // when Presence asks for the file by its path. Finding it there shows that a name
             // relative to the handle lands in the folder.
             Answer answer = open(TEXT("a.lnk"), write, FILE_CREATE, FILE_NON_DIRECTORY_FILE)();
             answer.left = Presence(folder + TEXT("\\a.lnk"));
             return answer;
         },
         {TRUE, 0, "there"}},
        {"NtCreateFile FILE_CREATE of a name that is taken",
         open(TEXT("a.lnk"), write, FILE_CREATE, FILE_NON_DIRECTORY_FILE),
         {FALSE, ERROR_ALREADY_EXISTS}},
        {"NtCreateFile FILE_OPEN of a missing name",
         open(TEXT("b.lnk"), GENERIC_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE),
         {FALSE, ERROR_FILE_NOT_FOUND}},
        {"NtCreateFile FILE_OPEN in other letters, case insensitive",
         open(TEXT("A.LNK"), GENERIC_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE),
         {TRUE, 0}},
        {"NtCreateFile FILE_CREATE of a folder",
         open(TEXT("made"), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_CREATE, FILE_DIRECTORY_FILE),
         {TRUE, 0}},
        {"NtCreateFile FILE_OPEN of a file as a folder",
         open(TEXT("a.lnk"), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_OPEN, FILE_DIRECTORY_FILE),
         {FALSE, ERROR_DIRECTORY}},
        {"NtCreateFile FILE_OPEN of a folder as a file",
         open(TEXT("made"), GENERIC_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE),
         {FALSE, ERROR_ACCESS_DENIED}},
        // The status tells a folder from a refusal, which the Win32 code does not.
        {"NtCreateFile FILE_OPEN of a folder as a file, its status",
         [&] {
             NTSTATUS status = 0;
             // The handle's Answer is dropped; Opened serves to close a handle if one should come
             // back. What the row wants is written to status.
             Opened(OpenRelative(held, TEXT("made"), GENERIC_READ, FILE_SHARE_READ, FILE_OPEN,
                                 FILE_NON_DIRECTORY_FILE, OBJ_CASE_INSENSITIVE, &status));
             // Goes through ULONG because NTSTATUS is signed: where unsigned long has 64 bits, a
             // direct cast would extend the sign and 0xC00000BA would become 0xFFFFFFFFC00000BA.
             return Answer{0, static_cast<unsigned long>(static_cast<ULONG>(status))};
         },
         {0, 0xC00000BAul}},
    });
    CloseHandle(held);
    // Let go, the folder moves.
    EXPECT_TRUE(MoveFileExW(folder.c_str(), (Scratch() + TEXT("\\Moved")).c_str(), 0))
        << GetLastError();
}

// A file is deleted through a handle opened for it with DELETE: a read-only one only once its
// attribute is cleared through the handle, a folder only when empty; a name that another handle
// holds without delete sharing cannot be deleted by name; a hard link's other name keeps the
// content.
TEST_F(PlatformFidelity, AHandleOpenedForDeletionDeletesWhatItOpened) {
    const WideString folder = Scratch() + TEXT("\\Help");
    const WideString file = folder + TEXT("\\a.lnk"), other = Scratch() + TEXT("\\kept.txt");
    testbed::WriteBytes(file, "link");
    // The folder inside keeps "full" from being empty, for the row in which its deletion must be
    // refused.
    testbed::MakeDirectories(folder + TEXT("\\full\\inside"));
    HANDLE held = HoldFolder(folder);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    // DELETE is needed to mark the file for deletion and FILE_WRITE_ATTRIBUTES to clear its
    // read-only attribute through the same handle; without one of them the matching call is
    // denied.
    const ACCESS_MASK judge = GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES;
    // Shares reading but not deletion, which makes the first row's DeleteFileW by name fail while
    // this handle can still delete the file itself.
    HANDLE opened = OpenRelative(held, TEXT("a.lnk"), judge, FILE_SHARE_READ, FILE_OPEN,
                                 FILE_NON_DIRECTORY_FILE);
    ASSERT_NE(opened, nullptr) << GetLastError();
    // Marks the file or folder for deletion. The name disappears when the handle is closed, so a
    // caller that asks whether it is gone must close it first.
    auto dispose = [](HANDLE handle) {
        FILE_DISPOSITION_INFO disposition = {TRUE};
        return Win32(SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                                sizeof disposition));
    };
    auto basic = [](HANDLE handle, DWORD attributes) {
        // The times stay zero, which means leave them as they are. Attributes of 0 would likewise
        // change nothing, so a caller that wants them cleared has to pass FILE_ATTRIBUTE_NORMAL.
        FILE_BASIC_INFO information = {};
        information.FileAttributes = attributes;
        return Win32(
            SetFileInformationByHandle(handle, FileBasicInfo, &information, sizeof information));
    };
    // A sequence on one file: refused by name, made read-only, refused through the handle, cleared
    // and then deleted. The later rows make a.lnk anew under the same held folder, so they rely on
    // the earlier deletion having been completed.
    Check({
        {"DeleteFileW of a file held without delete sharing",
         [&] { return Win32(DeleteFileW(file.c_str())); },
         {FALSE, ERROR_SHARING_VIOLATION}},
        {"FileBasicInfo making it read-only",
         [&] { return basic(opened, FILE_ATTRIBUTE_READONLY); },
         {TRUE, 0}},
        {"FileDispositionInfo on a read-only file",
         [&] { return dispose(opened); },
         {FALSE, ERROR_ACCESS_DENIED}},
        {"FileBasicInfo clearing the attribute",
         [&] { return basic(opened, FILE_ATTRIBUTE_NORMAL); },
         {TRUE, 0}},
        {"FileDispositionInfo, then the handle closed",
         [&] {
             Answer answer = dispose(opened);
             // The close belongs to the row, since the deletion takes place with it; opened must
             // not be used after this.
             CloseHandle(opened);
             answer.left = Presence(file);
             return answer;
         },
         {TRUE, 0, "gone"}},
        {"FileDispositionInfo on a folder that holds one",
         [&] {
             HANDLE full =
                 OpenRelative(held, TEXT("full"), DELETE | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, FILE_DIRECTORY_FILE);
             // A failed open is reported as -1, so that it cannot be taken for the refusal the row
             // expects from dispose, whose result is 0.
             Answer answer = full ? dispose(full) : Answer{-1, GetLastError()};
             if (full) CloseHandle(full);
             return answer;
         },
         {FALSE, ERROR_DIR_NOT_EMPTY}},
        {"FileDispositionInfo on a handle without DELETE",
         [&] {
             // The file was deleted by the row before last and is written again. The handle allows
             // others to delete but has no DELETE right of its own, and it is the right that
             // counts.
             testbed::WriteBytes(file, "again");
             HANDLE reader = OpenRelative(held, TEXT("a.lnk"), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_OPEN,
                                          FILE_NON_DIRECTORY_FILE);
             Answer answer = reader ? dispose(reader) : Answer{-1, GetLastError()};
             if (reader) CloseHandle(reader);
             return answer;
         },
         {FALSE, ERROR_ACCESS_DENIED}},
        {"CreateHardLinkW, then the new name deleted through its handle",
         [&] {
             testbed::WriteBytes(other, "precious");
             // The name has to be free, as CreateHardLinkW does not replace an existing file; the
             // row before left a.lnk in place.
             testbed::Remove(file);
             if (!CreateHardLinkW(file.c_str(), other.c_str(), nullptr))
                 return Answer{-1, GetLastError()};
             HANDLE link = OpenRelative(held, TEXT("a.lnk"), judge, FILE_SHARE_READ, FILE_OPEN,
                                        FILE_NON_DIRECTORY_FILE);
             // Uses -2 where the failed linking gives -1, so that a failing row tells which step
             // went wrong.
             if (!link) return Answer{-2, GetLastError()};
             BY_HANDLE_FILE_INFORMATION information = {};
             // The number of names is asked while both exist and is therefore 2; after the
             // deletion it would be out of date.
             GetFileInformationByHandle(link, &information);
             Answer answer = dispose(link);
             CloseHandle(link);
             // Put together after the handle is closed, when the deletion is done: the linked name
             // is gone while the content is still read under the other name. value_or gives "none"
             // should that file be missing too.
             answer.left = std::to_string(information.nNumberOfLinks) + " names, " +
                           Presence(file) + ", " + testbed::ReadBytes(other).value_or("none");
             return answer;
         },
         {TRUE, 0, "2 names, gone, precious"}},
    });
    CloseHandle(held);
}

// The link object saves into a memory stream the bytes of its file, beginning with the shell
// link header, and loads them back; a link file another process holds without read sharing
// does not load.
TEST_F(PlatformFidelity, TheLinkObjectSavesToAndLoadsFromAMemoryStream) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    const WideString target = Scratch() + TEXT("\\viewer.exe");
    testbed::WriteBytes(target, "viewer");
    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    link->SetPath(target.c_str());
    // Joins the rows: save fills it, load reads it back, and loadHeld writes it to a file. The
    // rows must therefore run in this order.
    std::string saved;
    auto save = [&] {
        IPersistStream* persist = nullptr;
        HRESULT result =
            link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
        if (FAILED(result)) return Answer{result, 0};
        IStream* stream = SHCreateMemStream(nullptr, 0);
        result = persist->Save(stream, TRUE);
        LARGE_INTEGER start = {};
        // Saving leaves the stream's position behind the last byte; without going back to the
        // start the loop below would read nothing.
        stream->Seek(start, STREAM_SEEK_SET, nullptr);
        char chunk[256];
        ULONG read = 0;
        // Read also succeeds at the end of the stream, with S_FALSE or with 0 bytes, so it is the
        // count that ends the loop. Each chunk is appended with its length, as the bytes include
        // zeros.
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
            saved.append(chunk, read);
        stream->Release();
        persist->Release();
        // Compared by size and not as a C string, because the bytes contain zeros. sizeof counts
        // the literal's own terminator, hence the 1 taken off: 20 bytes are compared.
        const char header[] = "\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46";
        return Answer{result, 0,
                      saved.compare(0, sizeof header - 1, header, sizeof header - 1) == 0
                          ? "the link header"
                          : "no header"};
    };
    auto load = [&] {
        // A second link object, which has been given no path: what GetPath returns after Load can
        // come from the stream alone, not from the object that was saved.
        IShellLinkW* loaded = nullptr;
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(&loaded));
        IPersistStream* persist = nullptr;
        loaded->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
        // The stream is made over a copy of the bytes and starts at their beginning, so no Seek is
        // needed here.
        IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(saved.data()),
                                            static_cast<UINT>(saved.size()));
        HRESULT result = persist->Load(stream);
        WCHAR path[MAX_PATH + 1] = {};
        loaded->GetPath(path, MAX_PATH + 1, nullptr, SLGP_RAWPATH);
        stream->Release();
        persist->Release();
        loaded->Release();
        // On a mismatch the path itself is given, so that a failing row shows what was loaded
        // instead.
        return Answer{result, 0, WideString(path) == target ? "the target" : Narrow(path)};
    };
    const WideString file = Scratch() + TEXT("\\held.lnk");
    auto loadHeld = [&] {
        // Writes the bytes of a valid link, so that a failure to load must come from the holder
        // and not from the content.
        testbed::WriteBytes(file, saved);
        // Share mode 0 refuses other opens for reading while this handle is open. It is closed
        // again once Load has answered.
        HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        IPersistFile* persist = nullptr;
        link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
        HRESULT result = persist->Load(file.c_str(), STGM_READ);
        persist->Release();
        CloseHandle(held);
        return Answer{result, 0};
    };
    // The last value is the HRESULT form of ERROR_SHARING_VIOLATION: 0x80070000 with 32 (0x20) in
    // the low word. It is cast to HRESULT to be negative like the result it is compared with. A
    // link that is in use can thus be told from one whose content is wrong, which gives E_FAIL.
    Check({
        {"IPersistStream::Save into SHCreateMemStream", save, {S_OK, 0, "the link header"}},
        {"IPersistStream::Load from those bytes", load, {S_OK, 0, "the target"}},
        {"IPersistFile::Load of a file held without read sharing",
         loadHeld,
         {static_cast<HRESULT>(0x80070020u), 0}},
    });
    // The object the rows shared is released before COM goes down.
    link->Release();
    CoUninitialize();
}

}  // namespace
