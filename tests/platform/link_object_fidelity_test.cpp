// What the shell's link object answers to the loads and the target the programs give it: the
// failures of IPersistFile::Load tell the remover whether a link is missing, unread or no link
// at all, and SetPath's result whether the target is there.
#include <string>
#include <vector>

#include "fidelity_rows.h"
#include "InstallSupport/shortcuts.h"
#include "testbed.h"

namespace {

using fidelity::Answer;
using fidelity::PlatformFidelity;
using fidelity::Row;
using testbed::Scratch;

// COM is brought up before a test and down after it, since WithLink creates its objects on the
// test's own thread. A test hands WithLink the one call it asks about, and the HRESULT comes back
// as the Answer's result.
class LinkObjectFidelity : public PlatformFidelity {
protected:
    void Arrange() override {
        PlatformFidelity::Arrange();
        // S_FALSE (1), for a thread that already has COM, passes SUCCEEDED as S_OK does; both must
        // be undone by CoUninitialize.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    // Undoes Arrange in reverse, COM before the base fixture. WithLink has released its objects by
    // then.
    void TakeDown() override {
        CoUninitialize();
        PlatformFidelity::TakeDown();
    }

    // A fresh link object's answer to one call on it.
    template <class Call>
    static Answer WithLink(Call call) {
        IShellLinkW* link = nullptr;
        HRESULT made = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IShellLinkW, reinterpret_cast<void**>(&link));
        if (FAILED(made)) return {made, 0, "no link object"};
        IPersistFile* file = nullptr;
        HRESULT queried = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        // The call runs with a usable file pointer or not at all, so the rows' lambdas need no
        // null check. A refused query comes back with a text that no row expects, and so fails the
        // row.
        Answer answer =
            SUCCEEDED(queried) ? call(link, file) : Answer{queried, 0, "no IPersistFile"};
        if (file) file->Release();
        link->Release();
        return answer;
    }
};

TEST_F(LinkObjectFidelity, LoadTellsAMissingFileFromOneThatIsNoLink) {
    // The returned lambda owns a copy of the path, because the builder's locals are gone when the
    // row runs. The inner one may refer to that copy, as WithLink calls it before returning.
    auto load = [](const WideString& path) {
        return [path] {
            return WithLink([&path](IShellLinkW*, IPersistFile* file) {
                return Answer{file->Load(path.c_str(), STGM_READ), 0};
            });
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        testbed::WriteBytes(base + TEXT("\\text.lnk"), "not a link at all, but text");
        testbed::WriteBytes(base + TEXT("\\empty.lnk"), "");
        testbed::MakeDirectories(base + TEXT("\\folder.lnk"));
        const WideString saved = base + TEXT("\\saved.lnk");
        // A real link, so that the first row shows Load succeeding. The check is an EXPECT because
        // an ASSERT cannot stand in a lambda that returns a value.
        EXPECT_EQ(CreateShellLink(saved.c_str(), TEXT("C:\\viewer.exe"), TEXT(""), TEXT(""),
                                  TEXT(""), TEXT(""), 0, SW_SHOWNORMAL),
                  0);
        // The failures differ as numbers: a missing file gives 0x80070002, a missing folder
        // 0x80070003, content that is no link 0x80004005, and a folder 0x80070005.
        return {
            {"IPersistFile::Load of a saved link", load(saved), {S_OK, 0}},
            {"IPersistFile::Load of a missing file",
             load(base + TEXT("\\missing.lnk")),
             {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), 0}},
            {"IPersistFile::Load below a missing folder",
             load(base + TEXT("\\no\\x.lnk")),
             {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), 0}},
            {"IPersistFile::Load of a file of text", load(base + TEXT("\\text.lnk")), {E_FAIL, 0}},
            {"IPersistFile::Load of an empty file", load(base + TEXT("\\empty.lnk")), {E_FAIL, 0}},
            {"IPersistFile::Load of a folder",
             load(base + TEXT("\\folder.lnk")),
             {E_ACCESSDENIED, 0}},
        };
    });
}

// S_FALSE (1) is a success code, so SUCCEEDED cannot tell a missing target from a present one; the
// rows compare the exact value. One byte of content is enough for S_OK.
TEST_F(LinkObjectFidelity, SetPathSaysWhetherTheTargetIsThere) {
    auto setPath = [](const WideString& path) {
        return [path] {
            return WithLink([&path](IShellLinkW* link, IPersistFile*) {
                return Answer{link->SetPath(path.c_str()), 0};
            });
        };
    };
    CheckEach([&]() -> std::vector<Row> {
        const WideString base = Scratch();
        testbed::WriteBytes(base + TEXT("\\viewer.exe"), "x");
        return {
            {"IShellLinkW::SetPath of a file that is there",
             setPath(base + TEXT("\\viewer.exe")),
             {S_OK, 0}},
            {"IShellLinkW::SetPath of the same in quotes",
             setPath(TEXT("\"") + base + TEXT("\\viewer.exe\"")),
             {S_OK, 0}},
            {"IShellLinkW::SetPath of a missing file",
             setPath(base + TEXT("\\missing.exe")),
             {S_FALSE, 0}},
            {"IShellLinkW::SetPath below a missing folder",
             setPath(base + TEXT("\\no\\x.exe")),
             {S_FALSE, 0}},
        };
    });
}

}  // namespace
