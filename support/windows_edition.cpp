#include "InstallSupport/windows_edition.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportPrivate/kernel_functions.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"

static_assert(sizeof(WindowsEdition) == 9, "nine one-byte flags and nothing else");
static_assert(sizeof(OSVERSIONINFOEXW) == 284, "the size GetVersionExW is told");

namespace {

constexpr BYTE kWorkstation = 1;      // VER_NT_WORKSTATION; every other product type is a server
constexpr DWORD kClusterServer = 18;  // PRODUCT_CLUSTER_SERVER: the HPC edition
constexpr DWORD kSubkeyNameCapacity = 260;

// The version record as GetVersionExW fills it; all zeros when the call fails.
OSVERSIONINFOEXW ReadVersion() {
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info));
    return info;
}

// GetProductInfo came with Vista; it is bound by name so that the program still starts where
// kernel32 lacks it. Missing, or failing, it gives no product type.
DWORD ReadProductInfo(DWORD major, DWORD minor) {
    using ProductInfoFunction = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, PDWORD);
    auto getProductInfo = KernelFunction<ProductInfoFunction>("GetProductInfo");
    if (!getProductInfo) return 0;
    DWORD productType = 0;
    if (!getProductInfo(major, minor, 0, 0, &productType)) return 0;
    return productType;
}

bool IsHpcServer(DWORD major, DWORD minor) {
    if (ReadProductInfo(major, minor) == kClusterServer) return true;
    return HasSubkeyContaining(TEXT("SOFTWARE\\Microsoft"), TEXT("HPC"), IsProcessor64Bit());
}

// Opens HKEY_LOCAL_MACHINE\keyPath with the rights, creating it when it is missing; true
// only for a key that was there before.
bool OpenExistingKey(const WCHAR* keyPath, REGSAM rights, OwnedKey& key) {
    DWORD disposition = 0;
    LSTATUS status =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, rights,
                        nullptr, key.put(), &disposition);
    return status == ERROR_SUCCESS && disposition == REG_OPENED_EXISTING_KEY;
}

}  // namespace

WindowsEdition::WindowsEdition() {
    OSVERSIONINFOEXW info = ReadVersion();
    DWORD major = info.dwMajorVersion;
    DWORD minor = info.dwMinorVersion;
    bool workstation = info.wProductType == kWorkstation;
    if (major == 5) {
        if (minor == 0) windows2000 = true;
        // 5.2 on a workstation is XP Professional x64 Edition.
        else if (minor == 1 || (minor == 2 && workstation)) windowsXP = true;
        else if (minor == 2) windowsServer2003 = true;
    } else if (major == 6) {
        if (workstation) {
            if (minor == 0) windowsVista = true;
            else if (minor == 1) windows7 = true;
            else if (minor == 2) windows8 = true;
        } else if (minor == 0 || minor == 1) {
            if (IsHpcServer(major, minor)) windowsHpcServer = true;
            else if (minor == 0) windowsServer2008 = true;
            else windowsServer2008R2 = true;
        }
    }
}

void WindowsEdition::GetServicePack(WCHAR** text) const {
    OSVERSIONINFOEXW info = ReadVersion();
    // The field is 128 characters; a text that fills it has no terminator of its own.
    constexpr std::size_t kField = sizeof info.szCSDVersion / sizeof info.szCSDVersion[0];
    const WCHAR* end = WideTraits::find(info.szCSDVersion, kField, 0);
    std::size_t length = end ? static_cast<std::size_t>(end - info.szCSDVersion) : kField;
    *text = JoinTexts({WideView(info.szCSDVersion, length)}).release();
}

bool IsProcessor64Bit() {
    // A value that grew since the query is not delivered, and tells of no 64-bit processor.
    const OwnedString value(
        TakeText(FillByLength([](WCHAR* buffer, DWORD capacity) {
                     return GetEnvironmentVariableW(TEXT("PROCESSOR_IDENTIFIER"), buffer, capacity);
                 }),
                 {0, 1}));
    if (!value) return false;
    WideView identifier(value.get());
    return identifier.find(TEXT("EM64T")) != WideView::npos ||
           identifier.find(TEXT("AMD64")) != WideView::npos ||
           identifier.find(TEXT("Intel64")) != WideView::npos;
}

bool HasSubkeyContaining(const WCHAR* keyPath, const WCHAR* pattern, bool use64BitView) {
    REGSAM view = use64BitView ? KEY_WOW64_64KEY : 0;
    DWORD subkeys = 0;
    {
        OwnedKey key;
        if (!OpenExistingKey(keyPath, KEY_QUERY_VALUE | view, key)) return false;
        RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
    }
    OwnedKey key;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ENUMERATE_SUB_KEYS | view, nullptr, key.put(),
                        &disposition) != ERROR_SUCCESS)
        return false;

    OwnedString wanted(AllocateString(TextLength(pattern) + 1));
    UpperCaseCopy(pattern, wanted.get());
    bool found = false;
    // Every index is visited: one that cannot be enumerated is passed over, and a match
    // does not end the search.
    for (DWORD index = 0; index < subkeys; ++index) {
        WCHAR name[kSubkeyNameCapacity];
        DWORD length = kSubkeyNameCapacity;
        if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            continue;
        WCHAR upperName[kSubkeyNameCapacity];
        UpperCaseCopy(name, upperName);
        if (WideView(upperName).find(wanted.get()) != WideView::npos) found = true;
    }
    return found;
}

void UpperCaseCopy(const WCHAR* source, WCHAR* destination) {
    for (;; ++source, ++destination) {
        WCHAR c = *source;
        *destination = AsciiUpper(c);
        if (c == 0) return;
    }
}
