// Tests that place links in the Start Menu: the installation's release information (from
// ReleaseInfoTest), the Programs folder as the library finds it, and links read back through
// the shell's own link object. Each test works in a product folder of its own below the
// Programs folder and removes it afterwards (on Windows the Start Menu outlives a test).
#pragma once

#include <string>
#include <vector>

#include "release_fixture.h"
#include "support/internal/holders.h"
#include "support/shortcuts.h"

#ifndef _WIN32
#include "simulated/machine.h"
#endif

// A link's fields as the shell's link object gives them back from the file.
struct LinkFields {
    WideString path;
    WideString arguments;
    WideString workingDirectory;
    WideString description;
    WideString iconPath;
    int iconIndex = -1;
    int showCommand = -1;
    bool operator==(const LinkFields& other) const {
        return path == other.path && arguments == other.arguments &&
               workingDirectory == other.workingDirectory && description == other.description &&
               iconPath == other.iconPath && iconIndex == other.iconIndex &&
               showCommand == other.showCommand;
    }
};

inline std::ostream& operator<<(std::ostream& out, const LinkFields& link) {
    using testbed::Narrow;
    return out << "{path " << Narrow(link.path) << ", arguments " << Narrow(link.arguments)
               << ", working directory " << Narrow(link.workingDirectory) << ", description "
               << Narrow(link.description) << ", icon " << Narrow(link.iconPath) << ","
               << link.iconIndex << ", show " << link.showCommand << "}";
}

#ifdef _WIN32
// The show command in a Shell Link file's header (a 32-bit value at offset 0x3C, after the
// header size 0x4C and the link class), or -1 when the file is no link file.
inline int HeaderShowCommand(const WideString& file) {
    auto bytes = testbed::ReadBytes(file);
    if (!bytes || bytes->size() < 0x4C || (*bytes)[0] != 0x4C || (*bytes)[4] != 0x01 ||
        (*bytes)[5] != 0x14 || (*bytes)[6] != 0x02)
        return -1;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>((*bytes)[at]); };
    return static_cast<int>(byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 |
                            static_cast<unsigned>(byte(0x3F)) << 24);
}
#endif

// Loads the link file through IShellLinkW and IPersistFile::Load; false when it cannot be
// loaded. Output buffers start as garbage, so that a field the loader never wrote shows.
inline bool LoadLink(const WideString& file, LinkFields& fields) {
    constexpr int kCapacity = 1024;
    auto text = [](const WCHAR* buffer) { return WideString(buffer); };
    CoInitialize(nullptr);
    bool loaded = false;
    {
        ComPointer<IShellLinkW> link;
        ComPointer<IPersistFile> persist;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, link.putVoid())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, persist.putVoid())) &&
            SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
            std::vector<WCHAR> buffer(kCapacity, WCHAR('#'));
            buffer.back() = 0;
            loaded = SUCCEEDED(link->GetPath(buffer.data(), kCapacity, nullptr, SLGP_RAWPATH));
            fields.path = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            loaded = SUCCEEDED(link->GetArguments(buffer.data(), kCapacity)) && loaded;
            fields.arguments = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            loaded = SUCCEEDED(link->GetWorkingDirectory(buffer.data(), kCapacity)) && loaded;
            fields.workingDirectory = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            loaded = SUCCEEDED(link->GetDescription(buffer.data(), kCapacity)) && loaded;
            fields.description = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            fields.iconIndex = -1;
            loaded =
                SUCCEEDED(link->GetIconLocation(buffer.data(), kCapacity, &fields.iconIndex)) &&
                loaded;
            fields.iconPath = text(buffer.data());
            fields.showCommand = -1;
            loaded = SUCCEEDED(link->GetShowCmd(&fields.showCommand)) && loaded;
        }
    }
    CoUninitialize();
#ifdef _WIN32
    // Wine's link object loads every show command as 1; the file's header has it right.
    if (loaded) fields.showCommand = HeaderShowCommand(file);
#endif
    return loaded;
}

// The path the shell gives for a special folder, such as CSIDL_PROGRAMS.
inline WideString SpecialFolder(int csidl) {
    WCHAR path[MAX_PATH + 1] = {};
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE));
    return path;
}

// While it lives, the calling thread runs as a standard user: it impersonates a restricted
// copy of the process token in which BUILTIN\Administrators is kept for denial only (which is
// also what an administrator's token is when the program is not elevated).
class StandardUserThread {
public:
    StandardUserThread() {
        OwnedHandle process, restricted;
        EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(),
                                     TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_IMPERSONATE,
                                     process.put()));
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        OwnedSid administrators;
        EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                             DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                             administrators.put()));
        SID_AND_ATTRIBUTES disabled = {administrators.get(), 0};
        EXPECT_TRUE(CreateRestrictedToken(process.get(), 0, 1, &disabled, 0, nullptr, 0, nullptr,
                                          restricted.put()));
        EXPECT_TRUE(DuplicateToken(restricted.get(), SecurityImpersonation, impersonation_.put()));
        EXPECT_TRUE(SetThreadToken(nullptr, impersonation_.get()));
    }
    ~StandardUserThread() { EXPECT_TRUE(RevertToSelf()); }
    StandardUserThread(const StandardUserThread&) = delete;
    StandardUserThread& operator=(const StandardUserThread&) = delete;

private:
    OwnedHandle impersonation_;
};

class ShortcutTest : public ReleaseInfoTest {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        programs_ = ProgramsFolder();
        ASSERT_FALSE(programs_.empty());
        CleanUp();
    }
    void TakeDown() override {
        CleanUp();
        ReleaseInfoTest::TakeDown();
    }

    // The Programs folder the library picks now (query, then fill).
    static WideString ProgramsFolder() {
        int capacity = GetProgramsFolder(nullptr, 0);
        OwnedString folder(AllocateString(static_cast<std::size_t>(capacity)));
        EXPECT_EQ(GetProgramsFolder(folder.get(), static_cast<unsigned>(capacity)), 0);
        return folder.get();
    }

    WideString Programs() const { return programs_; }
    // The product folder this test works in, and the subfolder the installer would compose.
    static WideString Product() { return TEXT("InstallSupport Test Product"); }
    static WideString HelpSubfolder() { return TEXT("\\") + Product() + TEXT("\\Help\\"); }
    // Removed before and after each test, in both Programs folders.
    virtual std::vector<WideString> Leftovers() const {
        return {Product(), TEXT("Help"), TEXT("N R.lnk"), TEXT("N .lnk")};
    }

private:
    void CleanUp() {
        for (const auto& name : Leftovers()) testbed::Remove(programs_ + TEXT("\\") + name);
    }

    WideString programs_;
};

// A process with an administrator's full token, as every Wine process has (the simulated one
// is given it), and both Programs folders at hand; the product folder is removed from both
// before and after each test. A standard user's side is taken by a StandardUserThread.
class AdministratorProcessTest : public ShortcutTest {
protected:
    void Arrange() override {
        ShortcutTest::Arrange();
        if (FailedFatally()) return;
#ifndef _WIN32
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
#endif
        ASSERT_EQ(IsUserAdmin(), 1) << "the process is expected to run as an administrator";
        commonPrograms_ = SpecialFolder(CSIDL_COMMON_PROGRAMS);
        userPrograms_ = SpecialFolder(CSIDL_PROGRAMS);
        ASSERT_NE(commonPrograms_, userPrograms_);
        RemoveProduct();
    }
    void TakeDown() override {
        RemoveProduct();
        ShortcutTest::TakeDown();
    }

    static WideString ProductIn(const WideString& programs) {
        return programs + TEXT("\\") + Product();
    }

    WideString commonPrograms_, userPrograms_;

private:
    void RemoveProduct() {
        for (const auto& programs : {commonPrograms_, userPrograms_})
            if (!programs.empty()) testbed::Remove(ProductIn(programs));
    }
};

// How a link's path below the Programs folder is composed from a subfolder, a name and a
// non-empty suffix: the same for the link written and the link deleted (for an empty suffix
// the two sides differ). Every folder lies in the product folder or is one ShortcutTest
// removes.
struct CompositionCase {
    const char* description;
    const WCHAR* subfolder;
    const WCHAR* name;
    const WCHAR* suffix;
    const WCHAR* link;  // below the Programs folder
};

inline const std::vector<CompositionCase>& CompositionCases() {
    static const std::vector<CompositionCase> cases = {
        {"subfolder with a trailing backslash", TEXT("\\InstallSupport Test Product\\Help\\"),
         TEXT("N"), TEXT("R"), TEXT("\\InstallSupport Test Product\\Help\\N R.lnk")},
        {"subfolder without one", TEXT("\\InstallSupport Test Product\\Help"), TEXT("N"), TEXT("R"),
         TEXT("\\InstallSupport Test Product\\Help\\N R.lnk")},
        {"no folder name", TEXT("\\\\Help\\"), TEXT("N"), TEXT("R"), TEXT("\\Help\\N R.lnk")},
        {"empty subfolder", TEXT(""), TEXT("N"), TEXT("R"), TEXT("\\N R.lnk")},
        {"folder of two components", TEXT("\\InstallSupport Test Product\\Suite\\Help\\"),
         TEXT("N"), TEXT("R"), TEXT("\\InstallSupport Test Product\\Suite\\Help\\N R.lnk")},
        {"non-ASCII", TEXT("\\InstallSupport Test Product\\Gr\u00fc\u00dfe \u65e5\\"),
         TEXT("N\u00e9"), TEXT("\u00df1"),
         TEXT("\\InstallSupport Test Product\\Gr\u00fc\u00dfe \u65e5\\N\u00e9 \u00df1.lnk")},
        {"revision with dots", TEXT("\\InstallSupport Test Product\\"), TEXT("N"), TEXT("18.1.2"),
         TEXT("\\InstallSupport Test Product\\N 18.1.2.lnk")},
    };
    return cases;
}
