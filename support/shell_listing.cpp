// Whether the shell lists anything in a folder: the emptiness a folder is removed by.
#include "InstallSupportPrivate/shell_listing.h"

#include "InstallSupport/string_buffers.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupportProgramInterface/shell_desktop.h"
#include "InstallSupportProgramInterface/shell_identifiers.h"

namespace {

// A call that reported success but handed out nothing counts as failed with E_FAIL.
HRESULT NotObtained(HRESULT result) { return FAILED(result) ? result : E_FAIL; }

// What one listing holds beside the desktop's; given back before the desktop's.
struct FolderListing {
    explicit FolderListing(const ShellDesktop& shell)
        : fetched{nullptr, ItemListTraits(&shell.allocator)},
          parsed{nullptr, ItemListTraits(&shell.allocator)} {}
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    ComPointer<IShellFolder> directory;
    ComPointer<IEnumIDList> enumerator;
    OwnedItemList fetched;  // the first item listed
    OwnedItemList parsed;   // the directory's item identifier list
};

WCHAR* MakeStringCopy(const WCHAR* path) { return JoinTexts({path}).release(); }
void ReleaseStringCopy(WCHAR* copy) { ReleaseString(copy); }

// The copy of the path for as long as the parsing takes.
class ParsedPath {
public:
    ParsedPath(const PathCopy& copy, const WCHAR* path) : copy_(copy), text_(copy.make(path)) {}
    ~ParsedPath() {
        if (text_) copy_.release(text_);
    }
    ParsedPath(const ParsedPath&) = delete;
    ParsedPath& operator=(const ParsedPath&) = delete;
    WCHAR* get() const { return text_; }

private:
    const PathCopy& copy_;
    WCHAR* text_;
};

}  // namespace

// The library's allocation ends the process rather than give nothing: its call is never told.
const PathCopy kStringPathCopy = {MakeStringCopy, ReleaseStringCopy, "HeapAlloc"};

// The failures the shell may give on the way are not all settled by the interface:
// - the desktop object by class, the start of the listing: their failure code;
// - the string copy of the path: E_OUTOFMEMORY;
// - the desktop folder, the parsing, the binding, the allocator: their failure code, or
//   E_FAIL when the call reported success and handed out nothing;
// - a listing that hands out no enumerator: S_FALSE is the shell's way of saying that no
//   item matches, and the directory counts as empty; any other result gives E_FAIL.
// In each of these cases nothing is removed and nothing not obtained is used.
// The listing gives 0 when the shell lists nothing in the folder, else the failure or
// ERROR_FILE_EXISTS; what it obtained for this folder is given back when it returns, what the
// desktop holds when the desktop goes.
int ShellListsNothing(OperationRun& run, ShellDesktop& shell, const WCHAR* path,
                      const PathCopy& pathCopy) {
    FolderListing held(shell);
    HRESULT result;
    if (!shell.created) {
        if (!shell.com) shell.com.reset(CoInitialize(nullptr));
        result = CoCreateInstance(kShellDesktop, nullptr, CLSCTX_INPROC_SERVER, kShellFolder,
                                  shell.created.putVoid());
        if (FAILED(result)) return run.ReportResult("CoCreateInstance", result);
        if (!shell.created) return run.ReportResult("CoCreateInstance", E_FAIL);
    }

    {
        // The string copy of the path lives only for the parsing.
        ParsedPath copy(pathCopy, path);
        if (!copy.get()) return run.ReportResult(pathCopy.call, E_OUTOFMEMORY);
        if (!shell.desktop) {
            result = SHGetDesktopFolder(shell.desktop.put());
            if (FAILED(result) || !shell.desktop)
                return run.ReportResult("SHGetDesktopFolder", NotObtained(result));
        }
        result = shell.desktop->ParseDisplayName(nullptr, nullptr, copy.get(), nullptr,
                                                 held.parsed.put(), nullptr);
    }
    if (FAILED(result) || !held.parsed)
        return run.ReportResult("IShellFolder::ParseDisplayName", NotObtained(result));

    result = shell.desktop->BindToObject(held.parsed.get(), nullptr, kShellFolder,
                                         held.directory.putVoid());
    if (FAILED(result) || !held.directory)
        return run.ReportResult("IShellFolder::BindToObject", NotObtained(result));
    if (!shell.allocator) {
        result = SHGetMalloc(shell.allocator.put());
        if (FAILED(result) || !shell.allocator)
            return run.ReportResult("SHGetMalloc", NotObtained(result));
    }

    result = held.directory->EnumObjects(nullptr, SHCONTF_NONFOLDERS, held.enumerator.put());
    if (FAILED(result)) return run.ReportResult("IShellFolder::EnumObjects", result);
    bool empty;
    if (held.enumerator) {
        ULONG count = 0;
        HRESULT next = held.enumerator->Next(1, held.fetched.put(), &count);
        if (count == 0) held.fetched.release();  // nothing was handed out
        empty = next == S_FALSE;
    } else if (result == S_FALSE) {
        empty = true;
    } else {
        return run.ReportResult("IShellFolder::EnumObjects", E_FAIL);
    }
    return empty ? 0 : ERROR_FILE_EXISTS;
}
