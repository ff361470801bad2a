// What lies at the link's composed path before a program runs: the installer replaces it,
// never writing into it (a hard link's other name keeps its content, a read-only file gives
// way); the remover deletes only this installation's link, read-only or not, or a file of its
// own that did not finish, and keeps everything else; a link another process holds is
// waited for, then kept.
#include <functional>
#include <string>

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "shortcut_fixture.h"
#include "link_fields.h"
#include "program_runs.h"

namespace {

class FileAtLinkPath : public ShortcutTest {
protected:
    void Arrange() override {
        ShortcutTest::Arrange();
        if (FailedFatally()) return;
        victim_ = testbed::Scratch() + TEXT("\\victim");
        testbed::WriteBytes(Precious(), "the victim's own, 27 bytes.");
        WriteInstallationFile("<r startMenuFolderName=\"" + testbed::Narrow(Product()) +
                              "\" startMenuShortcutAppendRevision=\"18.2\"/>");
        testbed::WriteBytes(Viewer(), "viewer");
    }
    void TakeDown() override {
        // A read-only file kept would stand in the way of the fixture's clean-up.
        SetFileAttributesW(Link().c_str(), FILE_ATTRIBUTE_NORMAL);
        ShortcutTest::TakeDown();
    }

    WideString ProductFolder() const { return Programs() + TEXT("\\") + Product(); }
    WideString Link() const { return ProductFolder() + TEXT("\\Help\\TALVO Help 18.2.lnk"); }
    WideString Viewer() const {
        return Root() + TEXT("\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe");
    }
    WideString Precious() const { return victim_ + TEXT("\\precious.txt"); }

    // Saves a link to target (none: a link that opens nothing) at the link's path.
    void SaveLink(const WideString& target) const {
        testbed::MakeDirectories(ProductFolder() + TEXT("\\Help"));
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        {
            ComPointer<IShellLinkW> link;
            ComPointer<IPersistFile> file;
            ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, link.putVoid()),
                      S_OK);
            if (!target.empty()) link->SetPath(target.c_str());
            link->SetDescription(TEXT("laid by the test"));
            ASSERT_EQ(link->QueryInterface(IID_IPersistFile, file.putVoid()), S_OK);
            ASSERT_EQ(file->Save(Link().c_str(), TRUE), S_OK);
        }
        CoUninitialize();
    }
    std::string LinkBytes() const { return testbed::ReadBytes(Link()).value_or(""); }
    // The link's target as the link object loads it, or "no link".
    WideString TargetThere() const {
        LinkFields fields;
        return LoadLink(Link(), fields) ? fields.path : WideString(TEXT("no link"));
    }

    WideString victim_;
};

// The installer's link replaces what is there, and is this installation's afterwards.
TEST_F(FileAtLinkPath, TheInstallerReplacesTheFileNeverWritingIntoIt) {
    struct Case {
        const char* description;
        std::function<void()> lay;
    };
    const Case cases[] = {
        {"a hard link to another file",
         [this] {
             testbed::MakeDirectories(ProductFolder() + TEXT("\\Help"));
             ASSERT_TRUE(CreateHardLinkW(Link().c_str(), Precious().c_str(), nullptr))
                 << GetLastError();
         }},
        {"a read-only file",
         [this] {
             testbed::WriteBytes(Link(), "read-only");
             ASSERT_TRUE(SetFileAttributesW(Link().c_str(), FILE_ATTRIBUTE_READONLY));
         }},
        {"another installation's link",
         [this] {
             SaveLink(TEXT("C:\\Other\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"));
         }},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            c.lay();
            if (FailedFatally()) return;
            EXPECT_EQ(Install(), 0);
            EXPECT_EQ(TargetThere(), Viewer());
            EXPECT_EQ(GetFileAttributesW(Link().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
            EXPECT_EQ(testbed::ReadBytes(Precious()), "the victim's own, 27 bytes.");
        });
    }
}

// The remover deletes this installation's link and a file of its own that did not finish;
// anything else at the composed path is somebody else's and stays, and so do its folders.
TEST_F(FileAtLinkPath, TheRemoverDeletesOnlyThisInstallationsFiles) {
    struct Case {
        const char* description;
        std::function<void()> lay;
        bool deleted;
    };
    const Case cases[] = {
        {"this installation's link", [this] { SaveLink(Viewer()); }, true},
        {"this installation's link, read-only",
         [this] {
             SaveLink(Viewer());
             ASSERT_TRUE(SetFileAttributesW(Link().c_str(), FILE_ATTRIBUTE_READONLY));
         },
         true},
        {"an empty file", [this] { testbed::WriteBytes(Link(), ""); }, true},
        {"a link cut short after its header",
         [this] {
             SaveLink(Viewer());
             const std::string bytes = LinkBytes();
             ASSERT_GE(bytes.size(), 24u);
             testbed::WriteBytes(Link(), bytes.substr(0, 24));
         },
         true},
        {"a user's text file",
         [this] { testbed::WriteBytes(Link(), "a user's notes, not a link"); }, false},
        {"a link that opens nothing", [this] { SaveLink(TEXT("")); }, false},
        {"another installation's link",
         [this] {
             SaveLink(TEXT("C:\\Other\\commonfiles\\help\\HelpViewer\\TALVOHelpViewer.exe"));
         },
         false},
        {"a hard link to another file",
         [this] {
             testbed::MakeDirectories(ProductFolder() + TEXT("\\Help"));
             ASSERT_TRUE(CreateHardLinkW(Link().c_str(), Precious().c_str(), nullptr))
                 << GetLastError();
         },
         false},
        {"a folder of the link's name", [this] { testbed::MakeDirectories(Link()); }, false},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            c.lay();
            if (FailedFatally()) return;
            const std::string before = LinkBytes();
            EXPECT_EQ(Remove(), 0);
            EXPECT_EQ(testbed::Exists(Link()), !c.deleted);
            EXPECT_EQ(testbed::IsDirectory(ProductFolder()), !c.deleted);
            if (!c.deleted) {
                EXPECT_EQ(LinkBytes(), before);
            }
            EXPECT_EQ(testbed::ReadBytes(Precious()), "the victim's own, 27 bytes.");
        });
    }
}

// A link another process holds without sharing for the whole run is waited for, then kept
// with its folders; let go, the next removal takes it.
TEST_F(FileAtLinkPath, ALinkHeldForTheWholeRunIsKept) {
    SaveLink(Viewer());
    HANDLE held = CreateFileW(Link().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(Remove(), 0);
    EXPECT_TRUE(testbed::Exists(Link()));
    CloseHandle(held);
    EXPECT_EQ(Remove(), 0);
    EXPECT_FALSE(testbed::Exists(ProductFolder()));
}

}  // namespace
