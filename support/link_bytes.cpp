#include "InstallSupportProgramInterface/link_bytes.h"

#include <cstring>

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/operation_events.h"
#include "InstallSupportProgramInterface/shell_identifiers.h"
#include "InstallSupportPrivate/handle_information.h"

namespace {

// The shell link header begins with its size (0x4C) and the link class, little-endian.
constexpr unsigned char kLinkHeader[] = {0x4C, 0, 0,    0, 0x01, 0x14, 0x02, 0, 0, 0,
                                         0,    0, 0xC0, 0, 0,    0,    0,    0, 0, 0x46};
// Far above any link the shell writes (a header, an item list, a few paths and extra blocks).
constexpr DWORD kLargestLink = 1u << 20;
constexpr HRESULT kFileTooLarge = static_cast<HRESULT>(0x800700DFu);  // ERROR_FILE_TOO_LARGE

ComPointer<IPersistStream> PersistStreamOf(IUnknown* link, HRESULT& result) {
    ComPointer<IPersistStream> persist;
    result = link->QueryInterface(kPersistStreamInterface, persist.putVoid());
    if (SUCCEEDED(result) && !persist) result = E_FAIL;
    return persist;
}

}  // namespace

ComPointer<IShellLinkW> MakeShellLinkObject(HRESULT& made) {
    ComPointer<IShellLinkW> link;
    made = CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkInterface,
                            link.putVoid());
    if (SUCCEEDED(made) && !link) made = E_FAIL;
    if (FAILED(made)) link.reset();
    return link;
}

void TakeLinkTarget(IShellLinkW* link, WCHAR (&target)[MAX_PATH + 1]) {
    target[0] = 0;
    if (FAILED(link->GetPath(target, MAX_PATH + 1, nullptr, SLGP_RAWPATH))) target[0] = 0;
    target[MAX_PATH] = 0;
}

LinkFileBytes LoadLinkThroughHandle(HANDLE file, IUnknown* link) {
    LinkFileBytes bytes;
    ULONGLONG length = 0;
    if (!ReadHandleLength(file, length)) {
        bytes.loaded = HRESULT_FROM_WIN32(GetLastError());
        return bytes;
    }
    bytes.empty = length == 0;
    ComPointer<IStream> stream(SHCreateMemStream(nullptr, 0));
    if (!stream) {
        bytes.loaded = E_OUTOFMEMORY;
        return bytes;
    }
    // The file's bytes into the stream, the header's first bytes noted on the way.
    unsigned char chunk[4096];
    DWORD total = 0;
    std::size_t headerSeen = 0;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &read, nullptr)) {
            bytes.loaded = HRESULT_FROM_WIN32(GetLastError());
            return bytes;
        }
        if (read == 0) break;
        if (headerSeen < sizeof kLinkHeader) {
            const std::size_t compared =
                read < sizeof kLinkHeader - headerSeen ? read : sizeof kLinkHeader - headerSeen;
            if (std::memcmp(chunk, kLinkHeader + headerSeen, compared) != 0) headerSeen = ~0u;
            else headerSeen += compared;
        }
        total += read;
        if (total > kLargestLink) {
            bytes.loaded = kFileTooLarge;
            bytes.beginsWithHeader = headerSeen == sizeof kLinkHeader;
            return bytes;
        }
        ULONG written = 0;
        bytes.loaded = stream->Write(chunk, read, &written);
        if (FAILED(bytes.loaded)) return bytes;
    }
    bytes.beginsWithHeader = headerSeen == sizeof kLinkHeader;
    LARGE_INTEGER start = {};
    bytes.loaded = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(bytes.loaded)) return bytes;
    ComPointer<IPersistStream> persist(PersistStreamOf(link, bytes.loaded));
    if (FAILED(bytes.loaded)) return bytes;
    bytes.loaded = persist->Load(stream.get());
    return bytes;
}

HRESULT WriteLinkThroughHandle(OperationRun& run, IUnknown* link, HANDLE file, const WCHAR* path) {
    HRESULT result = S_OK;
    ComPointer<IPersistStream> persist(PersistStreamOf(link, result));
    if (FAILED(result)) return run.ReportResult("IShellLinkW::QueryInterface", result);
    ComPointer<IStream> stream(SHCreateMemStream(nullptr, 0));
    if (!stream) return run.ReportResult("SHCreateMemStream", E_OUTOFMEMORY);
    result = persist->Save(stream.get(), TRUE);
    if (FAILED(result)) return run.ReportResult("IPersistStream::Save", result);
    LARGE_INTEGER start = {};
    result = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(result)) return run.ReportResult("IStream::Seek", result);
    unsigned char chunk[4096];
    for (;;) {
        ULONG read = 0;
        result = stream->Read(chunk, sizeof chunk, &read);
        if (FAILED(result)) return run.ReportResult("IStream::Read", result);
        if (read == 0) break;
        DWORD written = 0;
        if (!WriteFile(file, chunk, read, &written, nullptr) || written != read) {
            if (written != read && GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);
            run.ReportLastError("WriteFile", path);
            return HRESULT_FROM_WIN32(GetLastError());
        }
        if (read < sizeof chunk) break;
    }
    return S_OK;
}
