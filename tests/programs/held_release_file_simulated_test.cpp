// A release information file that another process holds, where only the simulation can say
// when it lets go, and fail a read with a lock: the programs try it again for about a second
// (Sleep advances the simulated clock without waiting), read it when it is let go in time, and
// otherwise take it as unreadable: the installer writes nothing, the remover composes nothing
// and only searches. A failure that is no holder's is not waited for.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program_runs.h"
#include "case_names.h"
#include "help_shortcut/release_file.h"
#include "shortcut_fixture.h"
#include "simulated/clock.h"
#include "simulated/machine.h"
#include "simulated/notices.h"
#include "simulated/tokens.h"

namespace {

const std::u16string kPrograms = sim::shell::kCommonPrograms;
const std::u16string kFile = u"C:\\Talvo Suite\\root\\commonfiles\\globalsettings\\relinfo.xml";
const std::u16string kLink = kPrograms + u"\\Acme\\Help\\TALVO Help 18.2.lnk";
const std::u16string kEarlierLink = kPrograms + u"\\Acme\\Help\\TALVO Help 18.1.lnk";
constexpr const char* kRelease =
    R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.2"/>)";
constexpr const char* kEarlierRelease =
    R"(<r startMenuFolderName="Acme" startMenuShortcutAppendRevision="18.1"/>)";

// The file held open by someone else, without sharing, until Release.
class Holder {
public:
    void Hold() {
        file_ = CreateFileW(kFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file_, INVALID_HANDLE_VALUE);
    }
    void Release() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    ~Holder() { Release(); }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

std::vector<DWORD> Waits(std::size_t count) {
    return std::vector<DWORD>(count, kReleaseRetryInterval);
}

std::u16string Line(const std::u16string& program, const std::u16string& words) {
    return program + u": the release information " + words + u": \"" + kFile + u"\"";
}

struct HeldCase {
    const char* description;
    // Sets the holder and the faults up, given the holder; the program then runs.
    std::function<void(Holder&)> arrange;
    int (*program)();
    bool composedLeft;          // a file lies at the path the release information composes (kLink)
    std::vector<DWORD> sleeps;  // every wait of the run
    std::vector<std::u16string> lines;  // among the run's trace
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.description; }

class HeldReleaseFile : public ShortcutTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    void Arrange() override {
        ShortcutTest::Arrange();
        sim::tokens::SetProcessRights(sim::tokens::Rights::ElevatedAdministrator);
        WriteInstallationFile(kRelease);
    }
    std::vector<WideString> Leftovers() const override { return {TEXT("Acme"), TEXT("Help")}; }
};

TEST_P(HeldReleaseFile, IsTriedAgainForAboutASecondThenTakenAsUnreadable) {
    const HeldCase& c = GetParam();
    Holder holder;
    c.arrange(holder);
    if (HasFatalFailure()) return;
    const std::size_t heard = sim::notices::DebugOutput().size();
    const auto slept = sim::clock::Sleeps().size();
    EXPECT_EQ(c.program(), 0);
    holder.Release();

    EXPECT_EQ(sim::fs::Exists(kLink), c.composedLeft);
    const std::vector<DWORD> sleeps(sim::clock::Sleeps().begin() + static_cast<long>(slept),
                                    sim::clock::Sleeps().end());
    EXPECT_EQ(sleeps, c.sleeps);
    const std::vector<std::u16string> lines(sim::notices::DebugOutput().begin() +
                                                static_cast<long>(heard),
                                            sim::notices::DebugOutput().end());
    std::string transcript;
    for (const auto& line : lines) transcript += "\n  " + sim::Utf8(line);
    for (const auto& line : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << "wanted: " << sim::Utf8(line) << "\nheard:" << transcript;
}

const std::u16string kInstaller = u"AddHelpShortcut";
const std::u16string kRemover = u"RemoveHelpShortcut";

// The earlier revision's link of this installation, and at the path the release information
// composes now a file of the link's name that does not load (a save of its own that did not
// finish): the composition would delete it, the search keeps it.
void LayEarlierInstallAndHalfWrittenLink() {
    sim::fs::Write(kFile, kEarlierRelease);
    Install();
    ASSERT_TRUE(sim::fs::Exists(kEarlierLink));
    sim::fs::Write(kFile, kRelease);
    sim::fs::Write(kLink, "half written");
}

INSTANTIATE_TEST_SUITE_P(
    Holds, HeldReleaseFile,
    ::testing::Values(
        HeldCase{"held, let go before the third try again: read, and the link written",
                 [](Holder& holder) {
                     holder.Hold();
                     sim::BeforeCall("Sleep", sim::Calls("Sleep") + 3,
                                     [&holder] { holder.Release(); });
                 },
                 Install,
                 true,
                 Waits(3),
                 {Line(kInstaller,
                       u"is held by another process (CreateFileW: error 32); it is tried "
                       u"again for up to 1000 ms"),
                  Line(kInstaller, u"was read after 300 ms")}},
        HeldCase{"held for the whole run: the installer writes nothing",
                 [](Holder& holder) { holder.Hold(); },
                 Install,
                 false,
                 Waits(kReleaseRetries),
                 {Line(kInstaller,
                       u"is still held after 1000 ms (CreateFileW: error 32), and "
                       u"its values are not used")}},
        HeldCase{"a locked range for the first two reads: read after them",
                 [](Holder&) {
                     sim::FailCall("ReadFile", sim::Calls("ReadFile") + 1, ERROR_LOCK_VIOLATION);
                     sim::FailCall("ReadFile", sim::Calls("ReadFile") + 2, ERROR_LOCK_VIOLATION);
                 },
                 Install,
                 true,
                 Waits(2),
                 {Line(kInstaller,
                       u"is held by another process (ReadFile: error 33); it is tried again "
                       u"for up to 1000 ms"),
                  Line(kInstaller, u"was read after 200 ms")}},
        HeldCase{"a locked range for every read: the installer writes nothing",
                 [](Holder&) { sim::FailCall("ReadFile", 0, ERROR_LOCK_VIOLATION); },
                 Install,
                 false,
                 Waits(kReleaseRetries),
                 {Line(kInstaller,
                       u"is still held after 1000 ms (ReadFile: error 33), and its "
                       u"values are not used")}},
        HeldCase{"refused to this user: not waited for, and nothing written",
                 [](Holder&) {
                     sim::FailCall("CreateFileW", sim::Calls("CreateFileW") + 1,
                                   ERROR_ACCESS_DENIED);
                 },
                 Install,
                 false,
                 {},
                 {Line(kInstaller,
                       u"cannot be read (CreateFileW: error 5), and its values are not used")}},
        // The run's one read is made (it opens the installation root and the file); a
        // holder from then on is not met: the values of that read are acted on.
        HeldCase{"held once the run has read it: the installer writes its link",
                 [](Holder& holder) {
                     sim::BeforeCall("CreateFileW", sim::Calls("CreateFileW") + 3,
                                     [&holder] { holder.Hold(); });
                 },
                 Install,
                 true,
                 {},
                 {kInstaller + u": saved link \"" + kLink + u"\""}},
        HeldCase{"held for the whole run: the remover composes nothing and searches",
                 [](Holder& holder) {
                     LayEarlierInstallAndHalfWrittenLink();
                     holder.Hold();
                 },
                 Remove,
                 true,
                 Waits(kReleaseRetries),
                 {Line(kRemover,
                       u"is still held after 1000 ms (CreateFileW: error 32), and "
                       u"its values are not used"),
                  kRemover + u": deleted link \"" + kEarlierLink + u"\""}}),
    DescriptionName());

}  // namespace
