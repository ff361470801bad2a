// Which edition of Windows the program runs on, and whether the processor is a 64-bit one.
#pragma once

#include "InstallSupport/platform/win32.h"

// The edition, detected once when the record is made: at most one flag is set, and none for
// a Windows that is not listed here (5.3 and above, 6.2 servers, 6.3, 10.0 and later, as
// GetVersionExW reports them to the running program).
class WindowsEdition {
public:
    WindowsEdition();

    bool IsWindows2000() const { return windows2000; }                  // 5.0
    bool IsWindowsXP() const { return windowsXP; }                      // 5.1; 5.2 workstation
    bool IsWindowsServer2003() const { return windowsServer2003; }      // 5.2 server
    bool IsWindowsVista() const { return windowsVista; }                // 6.0 workstation
    bool IsWindowsServer2008() const { return windowsServer2008; }      // 6.0 server, not HPC
    bool IsWindowsServer2008R2() const { return windowsServer2008R2; }  // 6.1 server, not HPC
    bool IsWindowsHpcServer() const { return windowsHpcServer; }        // 6.0 or 6.1 HPC server
    bool IsWindows7() const { return windows7; }                        // 6.1 workstation
    bool IsWindows8() const { return windows8; }                        // 6.2 workstation

    // A new buffer holding the service pack text of the running Windows (empty when there is
    // none, or when the version cannot be read), stored in *text. The caller releases it with
    // ReleaseString. Reads the version afresh; the flags play no part.
    void GetServicePack(WCHAR** text) const;

private:
    bool windows2000 = false;
    bool windowsXP = false;
    bool windowsServer2003 = false;
    bool windowsVista = false;
    bool windowsServer2008 = false;
    bool windowsServer2008R2 = false;
    bool windowsHpcServer = false;
    bool windows7 = false;
    bool windows8 = false;
};

// True when PROCESSOR_IDENTIFIER names a 64-bit architecture (EM64T, AMD64 or Intel64, in
// exactly that case); false when it is not set.
bool IsProcessor64Bit();

// True when a direct subkey of HKEY_LOCAL_MACHINE\keyPath has a name containing pattern,
// the letters a to z compared without regard to case; use64BitView selects the registry's
// 64-bit view. A key that does not exist counts as having no subkeys; the search creates it
// on the way (and leaves it in place).
bool HasSubkeyContaining(const WCHAR* keyPath, const WCHAR* pattern, bool use64BitView);

// Copies source with its terminator into destination, which holds at least as many
// characters, turning a to z into A to Z and leaving every other character as it is.
void UpperCaseCopy(const WCHAR* source, WCHAR* destination);
