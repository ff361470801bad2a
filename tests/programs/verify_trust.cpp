// verify_trust.exe trust CERTIFICATE.der: adds the certificate to the machine's trusted root
//                                         store (as an administrator's certificate import does)
// verify_trust.exe check FILE:            prints WinVerifyTrust's Authenticode judgement of
//                                         the file, as 0x%08lx (0 is trusted)
// Exits with 0 when it could ask, with 200 and up when it could not.
#include <windows.h>
// wincrypt.h and wintrust.h build on windows.h's types.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstdio>
#include <vector>

namespace {

int Trust(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "verify_trust: CreateFileW failed, error %lu\n", GetLastError());
        return 201;
    }
    std::vector<BYTE> encoded(GetFileSize(file, nullptr));
    DWORD read = 0;
    const BOOL complete =
        ReadFile(file, encoded.data(), static_cast<DWORD>(encoded.size()), &read, nullptr) &&
        read == encoded.size();
    CloseHandle(file);
    if (!complete) {
        std::fprintf(stderr, "verify_trust: ReadFile failed, error %lu\n", GetLastError());
        return 202;
    }
    HCERTSTORE root =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!root) {
        std::fprintf(stderr, "verify_trust: CertOpenStore failed, error %lu\n", GetLastError());
        return 203;
    }
    const BOOL added = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, encoded.data(),
                                                        static_cast<DWORD>(encoded.size()),
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    const DWORD error = GetLastError();
    CertCloseStore(root, 0);
    if (!added) {
        std::fprintf(stderr, "verify_trust: CertAddEncodedCertificateToStore failed, 0x%08lx\n",
                     error);
        return 204;
    }
    return 0;
}

int Check(const wchar_t* path) {
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    // No revocation lists: the test's CA publishes none, and the machine may be offline.
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE as the window: no interactive user, never a prompt.
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::printf("0x%08lx\n", static_cast<unsigned long>(result));
    return 0;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 3) {
        std::fprintf(stderr, "usage: verify_trust trust CERTIFICATE.der | check FILE\n");
        return 200;
    }
    int status = 200;
    if (lstrcmpW(arguments[1], L"trust") == 0) {
        status = Trust(arguments[2]);
    } else if (lstrcmpW(arguments[1], L"check") == 0) {
        status = Check(arguments[2]);
    } else {
        std::fprintf(stderr, "usage: verify_trust trust CERTIFICATE.der | check FILE\n");
    }
    LocalFree(arguments);
    return status;
}
