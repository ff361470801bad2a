#include "help_shortcut/help_shortcut.h"

#include "support/strings_paths.h"

WCHAR* ComposeHelpSubfolder(const WCHAR* folder) {
    return JoinStrings(3, TEXT("\\"), folder, TEXT("\\Help\\"));
}
