// Telling the shell of the changes the programs make in the Start Menu. Explorer otherwise
// learns of them only when its own watching of the folders notices.
#pragma once

#include "platform/win32.h"

// Tells the shell of one change to the item at the path (SHChangeNotify with SHCNF_PATHW):
// SHCNE_CREATE and SHCNE_DELETE for a written and a deleted file, SHCNE_MKDIR and
// SHCNE_RMDIR for a created and a removed folder.
void AnnounceChange(LONG event, const WCHAR* path);

// Waits until the notifications queued so far are delivered (SHCNF_FLUSH): a program calls
// it before it ends. Nothing when nothing was announced since the last flush.
void FlushChanges();
