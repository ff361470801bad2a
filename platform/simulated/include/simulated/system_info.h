// The running Windows' version information and the system's product information.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "simulated/types.h"

#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003
#define VER_PLATFORM_WIN32_NT 2

#define PRODUCT_UNDEFINED 0x00000000
#define PRODUCT_ULTIMATE 0x00000001
#define PRODUCT_STANDARD_SERVER 0x00000007
#define PRODUCT_CLUSTER_SERVER 0x00000012

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

struct OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
using LPOSVERSIONINFOEXW = OSVERSIONINFOEXW*;

// Takes either record, told apart by its size field; any other size fails with
// ERROR_INSUFFICIENT_BUFFER and leaves the record alone.
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);

// GetProductInfo is not declared: kernel32 exports it (see loader.h), and a program that
// must also run where it is missing binds it by name.

namespace sim::version {

// What GetVersionExW reports. The default is a Windows 7 workstation with Service Pack 1.
struct WindowsVersion {
    DWORD major = 6;
    DWORD minor = 1;
    DWORD build = 7601;
    BYTE productType = VER_NT_WORKSTATION;
    std::u16string servicePack = u"Service Pack 1";  // cut to 127 characters
    WORD servicePackMajor = 1;
    WORD servicePackMinor = 0;
};
void SetWindowsVersion(const WindowsVersion& version);

// The product-info type GetProductInfo delivers; without one, kernel32 does not export
// GetProductInfo at all, as on Windows before Vista. The default is PRODUCT_ULTIMATE.
void SetProductInfo(std::optional<DWORD> productType);
// The arguments of every GetProductInfo call: major, minor, service pack major and minor.
std::vector<std::tuple<DWORD, DWORD, DWORD, DWORD>> ProductInfoQueries();

}  // namespace sim::version
