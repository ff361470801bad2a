// Which installation roots the programs act on, and where a root comes from. One rule for
// every form: the root must be absolute (a drive letter, a colon and a backslash, or a network
// share, also in the "\\?\" forms), and it must not be a volume's root. A relative root would
// be taken relative to the current drive or folder, which any user may be able to shape (Wine
// gives a program started from a share the module path "UNC\server\share\..."), and a drive's
// root holds folders that any user may make: neither is an installation.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"

class ProgramRun;

enum class RootKind : unsigned char {
    Usable,       // absolute, below a drive's or a share's root
    NotAbsolute,  // none, empty, relative to a drive or folder, or a device path
    VolumeRoot,   // "C:", "C:\", "\\server", "\\server\share", in any spelling of separators
};
RootKind ClassifyInstallRoot(const WCHAR* root);

// Where a run's root comes from, for what the trace says about it.
enum class RootSource : unsigned char {
    ProgramPath,       // GetInstallRoot: four folders above the running program
    CustomActionData,  // the installer's CustomActionData, as the package set it
};

// The root a run acts on, or null when nothing is to be done. A root from CustomActionData
// must also be a folder on disk, and once classified it loses its trailing backslashes (the
// installer's directory properties end in one), so that it has the form of a program's own.
// Says in the run's trace which root it takes, or why none.
OwnedString AcceptInstallRoot(ProgramRun& run, const WCHAR* root, RootSource source);
