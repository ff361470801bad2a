// The link object as both ways of writing a link make it (shortcut_creation.cpp by the link's
// name, held_link_creation.cpp through held folders, where these are defined), and the lengths
// it keeps.
#pragma once

#include <cstddef>

#include "InstallSupport/platform/win32.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"

// A path the link keeps as a path: shorter than MAX_PATH (what names which path, for the
// report of one too long).
bool FitsALink(OperationRun& run, const char* what, const WCHAR* path, std::size_t length);

// The target's length as the link keeps it: without the quotes around the whole.
std::size_t TargetLength(const WCHAR* target);

// A link object with every property given, or none when one was not taken (reported).
// refused: the failed setter's result (0 when the object could not be made).
ComPointer<IShellLinkW> MakeLinkObject(OperationRun& run, const WCHAR* target,
                                       const WCHAR* arguments, const WCHAR* workingDirectory,
                                       const WCHAR* description, const WCHAR* iconPath,
                                       int iconIndex, int showCommand, HRESULT& refused);
