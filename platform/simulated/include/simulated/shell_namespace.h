// The shell namespace as the library meets it: the desktop folder (by class and by
// SHGetDesktopFolder), parsing a file-system path into an item identifier list, binding to a
// directory's folder, listing its items, and the shell's allocator that owns those lists.
//
// Accounts: "shell_alloc" (blocks of the shell allocator, that is item identifier lists, not
// yet freed); the objects' references count in "com_ref".
//
// Failable calls: SHGetDesktopFolder, SHGetMalloc, IShellFolder::ParseDisplayName,
// IShellFolder::BindToObject, IShellFolder::EnumObjects, IEnumIDList::Next, IMalloc::Alloc.
// Each object's Release is logged as "Release:<what>" (see shell_namespace.cpp), so that tests
// can check the order in which a caller lets go of them.
#pragma once

#include <string>

#include "simulated/com.h"

// Item identifier lists: a run of items, each led by its size in bytes (the size field
// included), ended by a size of 0.
#pragma pack(push, 1)
struct SHITEMID {
    USHORT cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PITEMID_CHILD = ITEMIDLIST*;

using SHCONTF = DWORD;
#define SHCONTF_FOLDERS 0x20
#define SHCONTF_NONFOLDERS 0x40
#define SHCONTF_INCLUDEHIDDEN 0x80
#define SHCONTF_INCLUDESUPERHIDDEN 0x10000

#ifndef E_NOTIMPL
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#endif

struct IBindCtx;

extern const IID IID_IMalloc;
extern const IID IID_IEnumIDList;
extern const IID IID_IShellFolder;
extern const CLSID CLSID_ShellDesktop;

struct IMalloc : IUnknown {
    virtual void* STDMETHODCALLTYPE Alloc(SIZE_T bytes) = 0;
    virtual void STDMETHODCALLTYPE Free(void* block) = 0;
};
using LPMALLOC = IMalloc*;

struct IEnumIDList : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) = 0;
};

// Only the methods the library calls are declared.
struct IShellFolder : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND window, IBindCtx* context,
                                                       LPWSTR displayName, ULONG* eaten,
                                                       PIDLIST_RELATIVE* items,
                                                       ULONG* attributes) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumObjects(HWND window, SHCONTF flags,
                                                  IEnumIDList** list) = 0;
    virtual HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE items, IBindCtx* context,
                                                   REFIID iid, void** object) = 0;
};
using LPSHELLFOLDER = IShellFolder*;

HRESULT WINAPI SHGetDesktopFolder(IShellFolder** folder);
HRESULT WINAPI SHGetMalloc(IMalloc** allocator);
// The COM task allocator, which on Windows is the same allocator as the shell's.
LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes);
void WINAPI CoTaskMemFree(LPVOID block);

namespace sim::shell {

// The next EnumObjects that is not failed hands out no enumerator and returns this result
// (an implementation may answer S_FALSE and no enumerator when no child matches).
void ListNextWithoutEnumerator(HRESULT result);

// The next call of this name reports S_OK and hands out nothing (a null object or list):
// "SHGetDesktopFolder", "SHGetMalloc", "IShellFolder::ParseDisplayName",
// "IShellFolder::BindToObject", or "CoCreateInstance" for the desktop object by class.
void SucceedEmptyHanded(std::string call);

}  // namespace sim::shell
