// The subkey search where only the simulation can take the registry: failing enumerations,
// queries and openings, refusals, and the rights and views asked for.
#include "simulated/machine.h"
#include "simulated/registry.h"
#include "InstallSupport/windows_edition.h"
#include "testbed.h"

namespace {

// The three subkeys are created so that their enumeration order is known: A at index 0, B-HPC at
// 1, C at 2. The expected results and call counts below depend on these names and on there being
// three.
class SubkeySearchFaults : public PlatformTest {
protected:
    static constexpr const char16_t* kKey = u"SOFTWARE\\Tests";
    void Arrange() override {
        PlatformTest::Arrange();
        for (const char16_t* name : {u"A", u"B-HPC", u"C"})
            sim::registry::CreateKey(HKEY_LOCAL_MACHINE, std::u16string(kKey) + u"\\" + name);
    }
};

TEST_F(SubkeySearchFaults, EveryIndexIsVisitedAndAFailingOneIsPassedOver) {
    EXPECT_TRUE(HasSubkeyContaining(kKey, u"A", false));  // matches at index 0 and 1
    // A match on the first name does not end the loop; the two remaining subkeys are still
    // enumerated.
    EXPECT_EQ(sim::Calls("RegEnumKeyExW"), 3);

    struct Case {
        const char* failing;
        int call;  // the enumeration call that fails
        bool found;
    };
    // Calls count from 1, indexes from 0. B-HPC alone contains "hpc" and is read by call 2, so
    // losing call 1 or 3 leaves the result true, and losing call 2 makes it false.
    for (const Case& c :
         {Case{"the first enumeration fails", 1, true}, Case{"the matching one fails", 2, false},
          Case{"the last one fails", 3, true}}) {
        RunCase(c.failing, [&] {
            sim::FailCall("RegEnumKeyExW", c.call);
            EXPECT_EQ(HasSubkeyContaining(kKey, u"hpc", false), c.found);
            // The failed call is counted too: the loop goes on to the next index instead of
            // stopping at the error.
            EXPECT_EQ(sim::Calls("RegEnumKeyExW"), 3);
        });
    }
}

TEST_F(SubkeySearchFaults, AFailedCountLeavesNothingToVisit) {
    sim::FailCall("RegQueryInfoKeyW");
    // The empty pattern matches whatever name is read, so false shows that no name was reached.
    EXPECT_FALSE(HasSubkeyContaining(kKey, u"", false));
    EXPECT_EQ(sim::Calls("RegEnumKeyExW"), 0);
}

TEST_F(SubkeySearchFaults, AKeyThatCannotBeOpenedHasNoMatch) {
    struct Case {
        const char* description;
        std::function<void()> arrange;
    };
    // An existing key is opened twice through RegCreateKeyExW, and either opening can fail. The
    // two refusals cover the separate rights needed to read the subkey count and to enumerate
    // names.
    const Case cases[] = {
        {"first opening fails", [] { sim::FailCall("RegCreateKeyExW", 1); }},
        {"second opening fails", [] { sim::FailCall("RegCreateKeyExW", 2); }},
        {"query refused", [] { sim::registry::Refuse(HKEY_LOCAL_MACHINE, kKey, KEY_QUERY_VALUE); }},
        {"enumeration refused",
         [] { sim::registry::Refuse(HKEY_LOCAL_MACHINE, kKey, KEY_ENUMERATE_SUB_KEYS); }},
    };
    for (const auto& c : cases) {
        RunCase(c.description, [&] {
            c.arrange();
            EXPECT_FALSE(HasSubkeyContaining(kKey, u"", false));
        });
    }
}

TEST_F(SubkeySearchFaults, AKeyJustCreatedIsClosedAndNotSearched) {
    EXPECT_FALSE(HasSubkeyContaining(u"SOFTWARE\\Fresh", u"", false));
    EXPECT_TRUE(sim::registry::KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Fresh"));
    // This must be compared before the next search adds calls of its own. Creation is followed
    // directly by the close, with no count query between them.
    EXPECT_EQ(sim::CallsAmong(
                  {"RegCreateKeyExW", "RegQueryInfoKeyW", "RegEnumKeyExW", "RegCloseKey"}),
              (std::vector<std::string>{"RegCreateKeyExW", "RegCloseKey"}));
    // A parent that refuses new subkeys: the key cannot be made, and there is no match.
    sim::registry::Refuse(HKEY_LOCAL_MACHINE, u"SOFTWARE", KEY_CREATE_SUB_KEY);
    EXPECT_FALSE(HasSubkeyContaining(u"SOFTWARE\\Other", u"", false));
    EXPECT_FALSE(sim::registry::KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other"));
}

TEST_F(SubkeySearchFaults, TheViewIsTheOneAskedFor) {
    sim::registry::SetProgram32Bit(true);
    sim::registry::CreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WOW6432Node\\Tests\\Only32");
    // For this 32-bit program, true reaches the subkeys made in Arrange and false reaches those
    // below WOW6432Node. Each name is sought in both views, so a search that ignored the argument
    // would fail two of the four checks.
    EXPECT_TRUE(HasSubkeyContaining(kKey, u"HPC", true));
    EXPECT_FALSE(HasSubkeyContaining(kKey, u"Only32", true));
    EXPECT_TRUE(HasSubkeyContaining(kKey, u"Only32", false));
    EXPECT_FALSE(HasSubkeyContaining(kKey, u"HPC", false));
}

TEST_F(SubkeySearchFaults, NamesOfEveryLengthAreCompared) {
    // 250 + 3 + 2 characters make 255, the longest key name the registry allows, so the buffer
    // needs 256 with the terminator. The pattern matches at positions 249 to 253, near the end,
    // where a shortened name would lose it.
    const std::u16string longest = std::u16string(250, u'x') + u"hpc" + u"yy";  // 255
    sim::registry::CreateKey(HKEY_LOCAL_MACHINE, std::u16string(kKey) + u"\\" + longest);
    EXPECT_TRUE(HasSubkeyContaining(kKey, u"XHPCY", false));
}

}  // namespace
