// The processor test, the subkey search and the upper-case copy, against the platform's own
// environment and registry.
#include "InstallSupport/windows_edition.h"

#include "scoped_variable.h"
#include "testbed.h"

namespace {

using testbed::Wide;

class WindowsEditionParts : public PlatformTest {};

struct ProcessorCase {
    const char* identifier;  // null: not set
    bool is64Bit;
};

TEST_F(WindowsEditionParts, ProcessorIdentifierNamesA64BitArchitecture) {
    // The accepted marks are Intel64, AMD64 and EM64T, compared with case and found at any
    // position. A "64" by itself is not enough: IA64, ARM64 and "Intel 64" give false, as do an
    // empty and an unset variable.
    const ProcessorCase cases[] = {
        {"Intel64 Family 6 Model 158 Stepping 10, GenuineIntel", true},
        {"AMD64 Family 23 Model 113 Stepping 0, AuthenticAMD", true},
        {"EM64T Family 15 Model 4 Stepping 1, GenuineIntel", true},
        {"Family 6, AMD64", true},  // anywhere in the text
        {"x86 Family 6 Model 15 Stepping 11, GenuineIntel", false},
        {"intel64 family 6 model 158", false},  // exactly that case only
        {"Amd64 Family 23", false},
        {"em64t", false},
        {"IA64 Family 31 Model 2", false},
        {"ARM64 Family 8 Model D0C Revision 0, Ampere(R)", false},
        {"Intel 64", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        RunCase(c.identifier ? c.identifier : "(not set)", [&] {
            // Declared before the scoped variable, so the text behind c_str() outlives it.
            WideString identifier = Wide(c.identifier ? c.identifier : "");
            ScopedVariable variable(TEXT("PROCESSOR_IDENTIFIER"),
                                    c.identifier ? identifier.c_str() : nullptr);
            EXPECT_EQ(IsProcessor64Bit(), c.is64Bit);
        });
    }
}

TEST_F(WindowsEditionParts, UpperCaseCopyTurnsOnlyAToZ) {
    // The characters ` { @ [ are the direct neighbours of a, z, A and Z, and catch a range that is
    // off by one. U+00E4 and U+0101 have capitals that a locale-aware conversion would produce;
    // here they must stay as they are.
    const WideString source = TEXT("azAZ09`{@[ -_") + WideString(1, WCHAR(0x00E4)) +
                              WideString(1, WCHAR(0x00DF)) + WideString(1, WCHAR(0x0101));
    const WideString expected = TEXT("AZAZ09`{@[ -_") + WideString(1, WCHAR(0x00E4)) +
                                WideString(1, WCHAR(0x00DF)) + WideString(1, WCHAR(0x0101));
    WCHAR destination[32];
    // The filler makes a write past the terminator visible. The source has 16 characters, so the
    // terminator goes to index 16 and index 17 must still hold '#'.
    for (auto& c : destination) c = TEXT('#');
    UpperCaseCopy(source.c_str(), destination);
    EXPECT_EQ(WideString(destination), expected);
    EXPECT_EQ(destination[source.size() + 1], TEXT('#'));  // the terminator, and no further

    UpperCaseCopy(TEXT(""), destination);
    EXPECT_EQ(destination[0], 0);
    // The Z is left from the copy above, so this check depends on the two calls staying in this
    // order.
    EXPECT_EQ(destination[1], TEXT('Z'));  // the terminator alone is stored
}

// Keys of the test's own below HKLM\SOFTWARE, removed before and after.
class SubkeySearch : public WindowsEditionParts {
protected:
    const WideString kKey = TEXT("SOFTWARE\\InstallSupportTests");
    void Arrange() override {
        WindowsEditionParts::Arrange();
        // Removing the key here as well as in TakeDown covers a run that ended before its cleanup.
        testbed::DeleteMachineKey(kKey);
    }
    void TakeDown() override {
        testbed::DeleteMachineKey(kKey);
        WindowsEditionParts::TakeDown();
    }
    // The key itself is created even for an empty list, which gives a key that exists but has no
    // subkeys.
    void Subkeys(std::initializer_list<const WCHAR*> names) {
        testbed::CreateMachineKey(kKey);
        for (const WCHAR* name : names) testbed::CreateMachineKey(kKey + TEXT("\\") + name);
    }
    bool Search(const WCHAR* pattern) { return HasSubkeyContaining(kKey.c_str(), pattern, true); }
};

TEST_F(SubkeySearch, ANameContainingThePatternInAnyCaseIsFound) {
    Subkeys({TEXT("Alpha"), TEXT("Microsoft HPC Pack 2008"), TEXT("Zulu")});
    EXPECT_TRUE(Search(TEXT("HPC")));
    EXPECT_TRUE(Search(TEXT("hpc")));
    EXPECT_TRUE(Search(TEXT("Hpc Pack")));
    EXPECT_TRUE(Search(TEXT("alpha")));  // the first subkey
    EXPECT_TRUE(Search(TEXT("ZULU")));   // the last
    // The empty pattern is contained in any name, so one subkey is enough for a match.
    EXPECT_TRUE(Search(TEXT("")));
    // Spaces are compared literally: two in the pattern do not match the single one in the name.
    EXPECT_FALSE(Search(TEXT("HPC  Pack")));
    EXPECT_FALSE(Search(TEXT("Beta")));
    // Only direct subkeys count.
    testbed::CreateMachineKey(kKey + TEXT("\\Alpha\\Deep"));
    // "Deep" lies one level down, below Alpha, and the search does not descend.
    EXPECT_FALSE(Search(TEXT("Deep")));
}

TEST_F(SubkeySearch, AKeyWithoutSubkeysHasNoMatchEvenForTheEmptyPattern) {
    Subkeys({});
    // With no names to compare, even a pattern that would match them all finds nothing.
    EXPECT_FALSE(Search(TEXT("")));
    EXPECT_FALSE(Search(TEXT("HPC")));
}

TEST_F(SubkeySearch, AMissingKeyCountsAsAbsentAndIsLeftCreated) {
    // If the key were already there, the check after the search could not show that the search
    // created it.
    ASSERT_FALSE(testbed::MachineKeyExists(kKey));
    EXPECT_FALSE(Search(TEXT("")));
    // The search opens with a create-or-open call, so looking for a missing key leaves an empty
    // one in the registry.
    EXPECT_TRUE(testbed::MachineKeyExists(kKey));
    // Now it is there, but empty.
    EXPECT_FALSE(Search(TEXT("")));
}

}  // namespace
