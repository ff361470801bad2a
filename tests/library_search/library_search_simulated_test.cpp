// The start-up restriction of the library search. It changes the process for good, so it is
// not run in the Wine ring's test program: there a program of its own shows it
// (tests/library_search/library_search_probe.cpp).
#include "simulated/library_search.h"
#include "simulated/machine.h"
#include "InstallSupport/library_search.h"
#include "testbed.h"

namespace {

class LibrarySearch : public PlatformTest {};

TEST_F(LibrarySearch, SetsTheSystemFolderAsTheOnlyDefaultDirectory) {
    EXPECT_TRUE(RestrictLibrarySearchToSystem());
    EXPECT_EQ(sim::library_search::DefaultDirectories(), DWORD{LOAD_LIBRARY_SEARCH_SYSTEM32});
    EXPECT_EQ(sim::library_search::DllDirectory(), std::nullopt);
    // kernel32 is asked by handle, never loaded: a load by name is what must not come first.
    EXPECT_EQ(sim::CallsAmong({"GetModuleHandleW", "GetProcAddress", "SetDefaultDllDirectories",
                               "SetDllDirectoryW"}),
              (std::vector<std::string>{"GetModuleHandleW", "GetProcAddress",
                                        "SetDefaultDllDirectories"}));
}

// Without the restriction, the current directory at least is taken out of the search.
TEST_F(LibrarySearch, FallsBackToTakingOutTheCurrentDirectory) {
    const struct {
        const char* name;
        void (*arrange)();
    } cases[] = {
        {"kernel32 without SetDefaultDllDirectories",
         [] { sim::library_search::SetDefaultDirectoriesExported(false); }},
        {"no kernel32 handle", [] { sim::FailCall("GetModuleHandleW"); }},
        {"no address", [] { sim::FailCall("GetProcAddress"); }},
        {"the call failing", [] { sim::FailCall("SetDefaultDllDirectories"); }},
    };
    for (const auto& c : cases) {
        RunCase(c.name, [&] {
            c.arrange();
            EXPECT_FALSE(RestrictLibrarySearchToSystem());
            EXPECT_EQ(sim::library_search::DefaultDirectories(), std::nullopt);
            EXPECT_EQ(sim::library_search::DllDirectory(), std::u16string());
        });
    }
}

}  // namespace
