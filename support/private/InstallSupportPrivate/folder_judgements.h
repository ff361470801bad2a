// What a folder's removal judges before it removes: the system's own folders, and the shell's
// view of its emptiness. Shared by the removal by name (folder_removal.cpp) and the held one;
// defined with the held one in held_folder_removal.cpp, which the programs link without the
// removal by name.
#pragma once

#include "InstallSupport/platform/win32.h"
#include "InstallSupportPrivate/shell_listing.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/programs_folder.h"
#include "InstallSupportProgramInterface/shell_desktop.h"
#include "InstallSupportProgramInterface/system_folders.h"

// A folder a removal leaves, with the reason it gives for it and that reason's kind, told.
void TellKept(OperationRun& run, const WCHAR* path, unsigned long reason, CodeKind kind);

// Whether the folder is one of the system's own, which is kept even when empty (told).
bool IsSystemFolder(OperationRun& run, const WCHAR* folder, const SystemFolders& systemFolders);

// Whether the shell lists nothing in the folder, the path copied for its parse as copy says;
// otherwise what keeps it goes into kept, told (a failure of the listing has been told where
// it happened).
bool ShellShowsItEmpty(OperationRun& run, ShellDesktop& shell, const PathCopy& copy,
                       const WCHAR* path, FolderRemoval& kept);
