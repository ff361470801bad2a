// The owner template on the machine at hand, for a kernel handle and a registry key: what put,
// moving, release and reset leave open. Whether a value is still open is asked of the
// platform, and a value once closed is asked about before anything new is opened, since the
// platform may hand the same value out again.
#include "InstallSupportProgramInterface/holders.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "registry_scratch.h"
#include "testbed.h"

namespace {

constexpr const WCHAR* kKey = TEXT("Software\\InstallSupport Tests\\Owners");

// A token of this process, told apart from a closed handle by whether it can be duplicated.
struct TokenKind {
    using Owner = OwnedHandle;
    static bool Open(HANDLE* place) {
        return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, place) != 0;
    }
    static bool IsOpen(HANDLE token) {
        OwnedHandle copy;
        return DuplicateToken(token, SecurityImpersonation, copy.put()) != 0;
    }
    static bool Close(HANDLE token) { return CloseHandle(token) != 0; }
};

struct KeyKind {
    using Owner = OwnedKey;
    static bool Open(HKEY* place) {
        return RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_QUERY_VALUE, nullptr, place, nullptr) == ERROR_SUCCESS;
    }
    static bool IsOpen(HKEY key) {
        return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
    static bool Close(HKEY key) { return RegCloseKey(key) == ERROR_SUCCESS; }
};

template <class Kind>
class Owners : public PlatformTest {
protected:
    using Owner = typename Kind::Owner;
    using Held = typename Owner::Held;

    void TakeDown() override {
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, kKey);
        PlatformTest::TakeDown();
    }
};

using Kinds = ::testing::Types<TokenKind, KeyKind>;
class KindNames {
public:
    template <class Kind>
    static std::string GetName(int) {
        return std::is_same_v<Kind, TokenKind> ? "Handle" : "Key";
    }
};
TYPED_TEST_SUITE(Owners, Kinds, KindNames);

// Filling one owner twice through put once left the first value open.
TYPED_TEST(Owners, PutReleasesWhatIsHeldBeforeHandingOutThePlace) {
    typename TestFixture::Held last{};
    {
        typename TestFixture::Owner owner;
        ASSERT_TRUE(TypeParam::Open(owner.put()));
        const auto first = owner.get();
        ASSERT_TRUE(TypeParam::IsOpen(first));

        auto* place = owner.put();
        EXPECT_FALSE(owner);
        EXPECT_FALSE(TypeParam::IsOpen(first));
        ASSERT_TRUE(TypeParam::Open(place));
        EXPECT_TRUE(owner);
        last = owner.get();
        EXPECT_TRUE(TypeParam::IsOpen(last));
    }
    EXPECT_FALSE(TypeParam::IsOpen(last));
}

TYPED_TEST(Owners, MovingHandsOverWhatIsHeldAndReleasesOnlyWhatIsReplaced) {
    typename TestFixture::Owner source;
    ASSERT_TRUE(TypeParam::Open(source.put()));
    const auto moved = source.get();

    typename TestFixture::Owner constructed(std::move(source));
    EXPECT_FALSE(source);  // NOLINT(bugprone-use-after-move): what a move leaves is the case
    EXPECT_EQ(constructed.get(), moved);
    EXPECT_TRUE(TypeParam::IsOpen(moved));

    typename TestFixture::Owner assigned;
    ASSERT_TRUE(TypeParam::Open(assigned.put()));
    const auto replaced = assigned.get();
    assigned = std::move(constructed);
    EXPECT_FALSE(TypeParam::IsOpen(replaced));
    EXPECT_FALSE(constructed);  // NOLINT(bugprone-use-after-move): as above
    EXPECT_EQ(assigned.get(), moved);
    EXPECT_TRUE(TypeParam::IsOpen(moved));
}

TYPED_TEST(Owners, ResetReleasesTheOldValueAndReleaseGivesUpTheHeldOne) {
    typename TestFixture::Held given{};
    {
        typename TestFixture::Owner owner;
        ASSERT_TRUE(TypeParam::Open(owner.put()));
        const auto old = owner.get();
        typename TestFixture::Held other{};
        ASSERT_TRUE(TypeParam::Open(&other));
        owner.reset(other);
        EXPECT_FALSE(TypeParam::IsOpen(old));
        EXPECT_EQ(owner.get(), other);

        given = owner.release();
        EXPECT_EQ(given, other);
        EXPECT_FALSE(owner);
    }
    EXPECT_TRUE(TypeParam::IsOpen(given));
    EXPECT_TRUE(TypeParam::Close(given));

    typename TestFixture::Owner emptied;
    ASSERT_TRUE(TypeParam::Open(emptied.put()));
    const auto held = emptied.get();
    emptied.reset();
    EXPECT_FALSE(emptied);
    EXPECT_FALSE(TypeParam::IsOpen(held));
}

class NeverReleasedKeys : public PlatformTest {
protected:
    void TakeDown() override {
        registry_scratch::RemoveKey(HKEY_CURRENT_USER, kKey);
        PlatformTest::TakeDown();
    }
};

// A key the traits keep for the caller stays open however the owner goes: by its end, by
// reset, or after a move, which takes the traits along.
TEST_F(NeverReleasedKeys, ACallersKeyOutlivesEveryOwnerOfIt) {
    HKEY callers = nullptr;
    ASSERT_TRUE(KeyKind::Open(&callers));
    {
        OwnedKey held(callers, KeyTraits(callers));
        EXPECT_FALSE(held);  // nothing of the owner's own to release
        OwnedKey moved(std::move(held));
        EXPECT_EQ(moved.get(), callers);
        OwnedKey assigned;
        assigned = std::move(moved);
        EXPECT_TRUE(KeyKind::IsOpen(callers));
        assigned.reset();
        EXPECT_TRUE(KeyKind::IsOpen(callers));
        assigned.reset(callers);
    }
    EXPECT_TRUE(KeyKind::IsOpen(callers));
    EXPECT_TRUE(KeyKind::Close(callers));
}

HKEY Predefined(LONG value) { return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(value)); }

// The roots, HKEY_CLASSES_ROOT to HKEY_PERFORMANCE_NLSTEXT, are sign-extended 32-bit values;
// an owner of one holds nothing to close.
TEST_F(NeverReleasedKeys, ThePredefinedRootsAreToldApartFromOpenedKeys) {
    for (HKEY root :
         {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
          Predefined(static_cast<LONG>(0x80000005)), Predefined(static_cast<LONG>(0x80000060))}) {
        RunCase(reinterpret_cast<std::uintptr_t>(root), [&] {
            EXPECT_TRUE(KeyTraits::IsPredefined(root));
            EXPECT_FALSE(OwnedKey(root));
        });
    }
    for (HKEY other :
         {static_cast<HKEY>(nullptr), Predefined(static_cast<LONG>(0x80000061)),
          Predefined(0x7FFFFFFF), reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u))}) {
        RunCase(reinterpret_cast<std::uintptr_t>(other),
                [&] { EXPECT_FALSE(KeyTraits::IsPredefined(other)); });
    }
    OwnedKey opened;
    ASSERT_TRUE(KeyKind::Open(opened.put()));
    EXPECT_FALSE(KeyTraits::IsPredefined(opened.get()));
    EXPECT_TRUE(opened);
}

class ComInitializationOwner : public PlatformTest {};

// Each successful CoInitialize (S_OK first, S_FALSE after) is balanced once, a failed one
// never: the thread's next CoInitialize tells how many are still outstanding.
TEST_F(ComInitializationOwner, BalancesExactlyTheInitialisationsThatSucceeded) {
    {
        ComInitialization outer(CoInitialize(nullptr));
        ASSERT_EQ(outer.get(), S_OK);
        {
            ComInitialization inner(CoInitialize(nullptr));
            EXPECT_EQ(inner.get(), S_FALSE);
            EXPECT_TRUE(inner);
            ComInitialization failed(RPC_E_CHANGED_MODE);
            EXPECT_FALSE(failed);
        }
        ComInitialization again(CoInitialize(nullptr));
        EXPECT_EQ(again.get(), S_FALSE);
    }
    ComInitialization fresh(CoInitialize(nullptr));
    EXPECT_EQ(fresh.get(), S_OK);
}

}  // namespace
