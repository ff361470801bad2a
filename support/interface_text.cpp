#include "InstallSupport/interface_text.h"

#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupportProgramInterface/owned_text.h"
#include "InstallSupport/strings_paths.h"
#include "InstallSupportProgramInterface/text.h"

namespace {

constexpr const WCHAR* kInformationCaption = TEXT("INFORMATION");
constexpr UINT kInformationStyle = MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST;

// The stored string is loaded into this many characters, terminator included.
constexpr int kWorkCapacity = 4160;
constexpr UINT kStoredCodePage = 1252;

// base + offset as the platform takes a string identifier. The sum wraps around rather than
// overflowing; only its low 16 bits name a string.
UINT StringId(int base, int offset) { return static_cast<UINT>(base) + static_cast<UINT>(offset); }

// The stored form of the string turned back into its bytes, zero-terminated. Characters
// outside Windows-1252 become the platform's default character.
OwnedBytes StoredBytes(const WCHAR* stored) {
    int count = WideCharToMultiByte(kStoredCodePage, 0, stored, -1, nullptr, 0, nullptr, nullptr);
    // The conversion gives a count, never a negative one: this only keeps the size below
    // from ever being taken from a sign-converted value.
    if (count < 0) count = 0;
    OwnedBytes bytes(AllocateBytes(static_cast<std::size_t>(count) + 1));
    // A conversion that fails leaves the empty text, never bytes that were not written.
    if (count == 0 || WideCharToMultiByte(kStoredCodePage, 0, stored, -1, bytes.get(), count + 1,
                                          nullptr, nullptr) != count)
        count = 0;
    bytes.get()[count] = 0;
    return bytes;
}

// Loads, decodes and sets the text through `set`, which receives the decoded text.
template <class Set>
void SetResourceText(int base, HMODULE module, int offset, Set set) {
    // A fill gives more than 1 when it filled the buffer. One that fails (the string grew
    // since the query, or a conversion failed) tells no capacity to ask again with, so it
    // sets nothing: the window keeps the text it had.
    OwnedString text(TakeText([&](WCHAR* buffer, int capacity) {
        const int result = LoadResourceText(base, module, offset, buffer, capacity);
        if (!buffer) return result;
        return result > 1 ? 0 : capacity;
    }));
    if (text) set(text.get());
}

}  // namespace

int ShowInformation(const WCHAR* text) {
    return MessageBoxW(nullptr, text, kInformationCaption, kInformationStyle);
}

void ShowSystemMessage(DWORD code) {
    OwnedLocal<WCHAR> text;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                      FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                  nullptr, code, LANG_USER_DEFAULT,
                                  reinterpret_cast<WCHAR*>(text.put()), 0, nullptr);
    // Without a text of the system's there is nothing to tell the user: no box is shown, and
    // only a buffer that the system handed out is released. A length without a buffer is not
    // a result the system gives; the check keeps a null from the box should it come.
    if (length != 0 && text) ShowInformation(text.get());
}

BOOL SetDialogItemText(const WCHAR* text, HWND dialog, int item) {
    return SetWindowTextW(GetDlgItem(dialog, item), text);
}

int LoadResourceText(int base, HMODULE module, int offset, WCHAR* buffer, int capacity) {
    // The work buffer starts as the empty text, which is also what a string the module does
    // not hold yields: Windows writes nothing at all for some missing strings.
    OwnedString stored(AllocateString(kWorkCapacity));
    LoadStringW(module, StringId(base, offset), stored.get(), kWorkCapacity);

    OwnedBytes bytes(StoredBytes(stored.get()));
    int written = MultiByteToWideChar(CP_UTF8, 0, bytes.get(), -1, buffer, capacity);
    // A fill that did not fit leaves the empty text rather than the part that Windows wrote.
    if (written == 0 && buffer && capacity > 0) buffer[0] = 0;
    return written + 1;
}

void SetDialogItemResourceText(int base, HMODULE module, HWND dialog, int item, int offset) {
    SetResourceText(base, module, offset,
                    [&](const WCHAR* text) { SetDialogItemText(text, dialog, item); });
}

void SetWindowResourceText(int base, HMODULE module, HWND window, int offset) {
    SetResourceText(base, module, offset, [&](const WCHAR* text) { SetWindowTextW(window, text); });
}
