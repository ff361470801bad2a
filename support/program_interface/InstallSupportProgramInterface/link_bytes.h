// A shell link's bytes moved through a file handle that was judged, never through a name: the
// link object saves into and loads from a memory stream (IPersistStream), and the bytes go to
// and come from the file with WriteFile and ReadFile. IPersistFile would open the file by its
// name again, and follow whatever has been put there since.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"

// The shell's link object, or none; made: CoCreateInstance's result (E_FAIL when it gave
// success and no object). COM is initialised by the caller.
ComPointer<IShellLinkW> MakeShellLinkObject(HRESULT& made);

// The target a loaded link object holds, as the link holds it (SLGP_RAWPATH), terminated
// within the buffer; the empty text when it gives none.
void TakeLinkTarget(IShellLinkW* link, WCHAR (&target)[MAX_PATH + 1]);

// What a link file read through its handle was.
struct LinkFileBytes {
    // IPersistStream::Load's result, or the read's failure (HRESULT_FROM_WIN32 of its error):
    // S_OK when the file loaded as a link.
    HRESULT loaded = E_FAIL;
    bool empty = false;             // the file has no bytes
    bool beginsWithHeader = false;  // it begins with the shell link header (size, class)
};

// Reads the opened file from its start through the handle and loads link (an IShellLinkW of
// the shell's link object) from those bytes. A file larger than any link is not loaded
// (HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)).
LinkFileBytes LoadLinkThroughHandle(HANDLE file, IUnknown* link);

// Saves link into a memory stream and writes its bytes through the file (created empty and
// judged by the caller). S_OK, or the failure, reported to run with path.
HRESULT WriteLinkThroughHandle(OperationRun& run, IUnknown* link, HANDLE file, const WCHAR* path);
