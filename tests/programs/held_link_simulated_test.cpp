// A link at the composed path that another process holds without sharing (an indexer, a
// backup) gets the release information's patience: tried again every kReleaseRetryInterval,
// kReleaseRetries times; let go meanwhile it is deleted with its folders, held throughout it
// is kept, and the trace says why.
#include <algorithm>
#include <string>
#include <vector>

#include "help_shortcut/install_help_shortcut.h"
#include "help_shortcut/release_file.h"
#include "help_shortcut/remove_help_shortcut.h"
#include "release_fixture.h"
#include "simulated/clock.h"
#include "simulated/machine.h"
#include "simulated/notices.h"
#include "simulated/tokens.h"
#include "program_runs.h"

namespace {

const std::u16string kProduct = std::u16string(sim::shell::kCommonPrograms) + u"\\Acme";
const std::u16string kLink = kProduct + u"\\Help\\TALVO Help 18.2.lnk";

class HeldLink : public ReleaseInfoTest {
protected:
    void Arrange() override {
        ReleaseInfoTest::Arrange();
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        WriteInstallationFile(
            R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)");
    }
};

TEST_F(HeldLink, ItIsWaitedForThenDeletedOrKept) {
    struct Case {
        const char* description;
        int letGoAfter;  // the waits after which the holder lets go; -1: never
    } cases[] = {{"let go after three waits", 3}, {"held for the whole run", -1}};
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            ASSERT_EQ(Install(), 0);
            HANDLE held = CreateFileW(kLink.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            if (c.letGoAfter >= 0)
                sim::BeforeCall("Sleep", c.letGoAfter + 1, [&held] {
                    CloseHandle(held);
                    held = INVALID_HANDLE_VALUE;
                });
            const std::size_t lines = sim::notices::DebugOutput().size();
            const std::size_t slept = sim::clock::Sleeps().size();
            EXPECT_EQ(Remove(), 0);
            const std::vector<DWORD> waits(sim::clock::Sleeps().begin() + static_cast<long>(slept),
                                           sim::clock::Sleeps().end());
            const std::vector<std::u16string> said(sim::notices::DebugOutput().begin() +
                                                       static_cast<long>(lines),
                                                   sim::notices::DebugOutput().end());
            const std::u16string kept = u"RemoveHelpShortcut: kept link \"" + kLink +
                                        u"\": it could not be read (0x80070020)";
            if (c.letGoAfter >= 0) {
                EXPECT_EQ(waits, std::vector<DWORD>(c.letGoAfter + 1, kReleaseRetryInterval));
                EXPECT_FALSE(sim::fs::Exists(kProduct));
            } else {
                EXPECT_EQ(waits, std::vector<DWORD>(kReleaseRetries, kReleaseRetryInterval));
                EXPECT_TRUE(sim::fs::Exists(kLink));
                EXPECT_NE(std::find(said.begin(), said.end(), kept), said.end());
                CloseHandle(held);
            }
        });
    }
}

}  // namespace
