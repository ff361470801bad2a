// The shell's link object (CLSID_ShellLink) through IShellLinkW, IPersistFile and
// IPersistStream.
//
// The object keeps the properties it is given; Save writes them into a file of the simulated
// file system, under the file rules of CreateFileW (the folder must exist and take writes),
// and Load reads such a file back. Tests read a saved link with sim::shell::ReadLink.
// Every method is failable under "IShellLinkW::<method>" or "IPersistFile::<method>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "simulated/com.h"
#include "simulated/file_handles.h"

#ifndef SW_SHOWNORMAL
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWMINNOACTIVE 7
#endif
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define STGM_READ 0x00000000
#define SLGP_SHORTPATH 0x1
#define SLGP_UNCPRIORITY 0x2
#define SLGP_RAWPATH 0x4

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkW;
extern const IID IID_IPersist;
extern const IID IID_IPersistFile;

struct WIN32_FIND_DATAW;  // GetPath fills none in the simulation: pass null

// The methods the library and its tests use, with Windows' signatures.
struct IShellLinkW : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW* data,
                                              DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR name, int capacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR directory, int capacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR directory) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR arguments, int capacity) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR arguments) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCommand) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetShowCmd(int showCommand) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR iconPath, int capacity,
                                                      int* iconIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR iconPath, int iconIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) = 0;
};

struct IPersist : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) = 0;
};

struct IPersistFile : IPersist {
    virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(LPCOLESTR file, DWORD mode) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(LPCOLESTR file, BOOL remember) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR file) = 0;
};

// The same link in a stream: the bytes Save writes are those of the link's file, and Load
// takes such bytes from the stream's position.
struct IPersistStream : IPersist {
    virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(IStream* stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) = 0;
};

namespace sim::shell {

// What a link object holds, and what its saved file records.
struct Link {
    std::u16string path;         // the target as the object keeps it: outer quotes removed
    std::u16string pathAsGiven;  // the text SetPath received
    std::optional<std::u16string> arguments;  // none: never set, or set to null
    std::u16string workingDirectory;
    std::u16string description;
    std::u16string iconPath;
    int iconIndex = 0;
    int showCommand = SW_SHOWNORMAL;
    bool operator==(const Link& other) const;
};

// The link saved at the path, or nothing when no link file lies there.
std::optional<Link> ReadLink(std::u16string_view file);
// Lays a link file, with its parents, as Save would have written it.
bool WriteLink(std::u16string_view file, const Link& link);

}  // namespace sim::shell
