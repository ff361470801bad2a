// The Windows Installer's side of a custom action: the session a DLL custom action is given,
// its properties, and the records it sends to the installer's log. What the installer logs
// is recorded, in order, for the tests to read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "simulated/types.h"

using MSIHANDLE = std::uint32_t;

// The message types of MsiProcessMessage that the simulation logs, as published.
enum INSTALLMESSAGE : LONG {
    INSTALLMESSAGE_ERROR = 0x09000000L,
    INSTALLMESSAGE_WARNING = 0x02000000L,
    INSTALLMESSAGE_USER = 0x03000000L,
    INSTALLMESSAGE_INFO = 0x04000000L,
};

#define ERROR_INSTALL_FAILURE 1603L

// As published: a property that is not set reads as the empty text; with no buffer and a
// size, the value's length without the terminator; with a buffer too small, ERROR_MORE_DATA
// and the length, the buffer holding what fits, terminated.
UINT WINAPI MsiGetPropertyW(MSIHANDLE install, LPCWSTR name, LPWSTR value, DWORD* size);
// A record of fields 0 to fields, all null; 0 when it cannot be made.
MSIHANDLE WINAPI MsiCreateRecord(UINT fields);
UINT WINAPI MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value);
// The record formatted as the installer formats a message (field 0 the template: its [n]
// replaced by field n, then the result's [\c] by the character c and its [name] by the
// session's property; with no template, "n: value " for each field that is set) and logged:
// 1 (IDOK) for a logged message, -1 for a handle that is no session or no record.
int WINAPI MsiProcessMessage(MSIHANDLE install, INSTALLMESSAGE type, MSIHANDLE record);
UINT WINAPI MsiCloseHandle(MSIHANDLE handle);

namespace sim::msi {

// A session as a deferred custom action sees it: the properties it can read. The test's
// handle, open until the machine is reset or CloseSession.
MSIHANDLE OpenSession(std::map<std::u16string, std::u16string> properties);
void CloseSession(MSIHANDLE session);

struct LoggedMessage {
    MSIHANDLE session;
    INSTALLMESSAGE type;
    std::u16string text;  // as formatted
};
// Every message processed, in order.
const std::vector<LoggedMessage>& Log();

}  // namespace sim::msi
