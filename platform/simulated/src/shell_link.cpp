// The shell's link object.
#include <algorithm>

#include "file_tree.h"
#include "open_files.h"
#include "simulated/com_objects.h"
#include "simulated/shell_link.h"

// Simulates the shell's link object, holding a link's properties in memory and storing them as a
// marked text file in the simulated file tree. The setters and getters of ShellLink work on one
// Link value, which both Save methods turn into bytes with Serialize and both Load methods replace
// through Deserialize. ReadLink and WriteLink use the same format without an object, so either
// side can read what the other wrote. Object methods first pass through Enter, so an injected
// failure returns before anything changes.
const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

template <>
const IID& sim::IidOf<IShellLinkW>() {
    return IID_IShellLinkW;
}
template <>
const IID& sim::IidOf<IPersistFile>() {
    return IID_IPersistFile;
}
template <>
const IID& sim::IidOf<IPersistStream>() {
    return IID_IPersistStream;
}

namespace sim::shell {

// Compares the same properties that Serialize writes, so a new one belongs in both and in
// Deserialize. Unset arguments differ from empty ones.
bool Link::operator==(const Link& other) const {
    return path == other.path && pathAsGiven == other.pathAsGiven && arguments == other.arguments &&
           workingDirectory == other.workingDirectory && description == other.description &&
           iconPath == other.iconPath && iconIndex == other.iconIndex &&
           showCommand == other.showCommand;
}

namespace {

// The file: the shell link header's first 20 bytes as Windows writes them (its size, 0x4C, and
// the link class), a line that marks it, then one "name=value" line per property, values in
// UTF-8 with backslashes and line breaks escaped.
constexpr char kMagicBytes[] =
    "\x4C\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46simulated shell link\n";
// The length is given because the bytes contain zeros: a view made from the pointer alone would
// end after the first byte. The - 1 drops the literal's own terminator.
constexpr std::string_view kMagic(kMagicBytes, sizeof kMagicBytes - 1);

// Keeps a value on one line, since Deserialize splits at line breaks. Going byte by byte is sound
// in UTF-8, where the bytes of a multi-byte character are never a backslash or a line break. An
// "=" needs no escape because only a line's first one separates.
std::string Escape(std::u16string_view text) {
    std::string out;
    for (char c : Utf8(text)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::u16string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            // The increment moves to the escaped character, so a pair is consumed together:
            // "C:\\new" gives "C:\new", and its "n" is not taken for a line break. A lone
            // backslash at the end is kept by the other branch.
            out += text[++i] == 'n' ? '\n' : text[i];
        } else {
            out += text[i];
        }
    }
    return Utf16(out);
}

std::string Serialize(const Link& link) {
    std::string out(kMagic);
    auto line = [&](const char* name, std::u16string_view value) {
        out += name;
        out += '=';
        out += Escape(value);
        out += '\n';
    };
    line("path", link.path);
    line("pathAsGiven", link.pathAsGiven);
    // The line is left out when arguments are unset, so that they read back as unset; empty
    // arguments are written as "arguments=".
    if (link.arguments) line("arguments", *link.arguments);
    line("workingDirectory", link.workingDirectory);
    line("description", link.description);
    line("iconPath", link.iconPath);
    line("iconIndex", Utf16(std::to_string(link.iconIndex)));
    line("showCommand", Utf16(std::to_string(link.showCommand)));
    return out;
}

// Strict about form: a wrong header, a last line without its line break, a line without "=" or an
// unknown name rejects the whole text. Absent properties keep Link's defaults, and of a repeated
// one the last counts.
std::optional<Link> Deserialize(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    Link link;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::string_view name = line.substr(0, equals);
        std::u16string value = Unescape(line.substr(equals + 1));
        if (name == "path") link.path = value;
        else if (name == "pathAsGiven") link.pathAsGiven = value;
        else if (name == "arguments") link.arguments = value;
        else if (name == "workingDirectory") link.workingDirectory = value;
        else if (name == "description") link.description = value;
        else if (name == "iconPath") link.iconPath = value;
        else if (name == "iconIndex") link.iconIndex = std::stoi(Utf8(value));
        else if (name == "showCommand") link.showCommand = std::stoi(Utf8(value));
        else return std::nullopt;
    }
    return link;
}

// Writes as CreateFileW with CREATE_ALWAYS would: the folder must exist and take writes, an
// existing file must take writes. 0 or the Win32 error.
// A link on the way, or at the path, is followed, as CreateFileW follows it: one that leads
// nowhere has its target created.
DWORD WriteFileBytes(std::u16string_view text, const std::string& bytes) {
    fs::Path path = fs::CreationPath(fs::Parse(text));
    if (!path.valid) return ERROR_INVALID_NAME;
    // Both forms can only name a directory, which cannot be written as a file.
    if (path.trailingSeparator || path.IsRoot()) return ERROR_ACCESS_DENIED;
    auto node = fs::Find(path);
    if (node && (node->directory || !fs::MayWrite(node))) return ERROR_ACCESS_DENIED;
    // Delete sharing is not offered, so a handle open with DELETE access blocks the write, as does
    // one that does not share writing.
    if (node && !fs::SharingAllows(node, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return ERROR_SHARING_VIOLATION;
    if (!node) {
        // Only the file itself is created, never a missing folder above it.
        auto parent = fs::FindParent(path);
        if (!parent) return ERROR_PATH_NOT_FOUND;
        if (!fs::MayWrite(parent)) return ERROR_ACCESS_DENIED;
        node = fs::AddChild(parent, path.parts.back(), false);
    }
    // Reached only after all checks, so a refused write leaves the old contents whole.
    node->contents = bytes;
    fs::SyncNames(node);
    return ERROR_SUCCESS;
}

// Text that does not fit is cut without notice: "abcdef" with capacity 4 gives "abc" and S_OK. The
// capacity is checked first because 0 - 1 cast to size_t would become a huge count.
HRESULT CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
    if (!buffer || capacity <= 0) return E_INVALIDARG;
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    text.copy(buffer, count);
    buffer[count] = 0;
    return S_OK;
}

// Joins the parts under the drive: drive C with parts "a" and "b" gives "C:\a\b", and with no
// parts "C:\", since a bare "C:" would not name the root.
std::u16string FullPath(const fs::Path& path) {
    std::u16string full(1, path.drive);
    full += u":";
    for (const auto& part : path.parts) full += u"\\" + part;
    if (path.parts.empty() || path.trailingSeparator) full += u"\\";
    return full;
}

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// Must come first in a method, before arguments are checked or the link changes. The interface is
// part of the logged name, which keeps the two Load and two Save methods apart.
#define SIM_METHOD(interface, name) \
    if (Enter(#interface "::" #name)) return InjectedResult()

// One Link serves all three interfaces, so a change made through IShellLinkW is what either
// persist interface saves. GetClassID and IsDirty are each a single override for both persist
// interfaces and are logged under IPersistFile.
class ShellLink final : public ComObject<IShellLinkW, IPersistFile, IPersistStream> {
public:
    HRESULT STDMETHODCALLTYPE GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW*,
                                      DWORD) override {
        SIM_METHOD(IShellLinkW, GetPath);
        HRESULT copied = CopyOut(link_.path, file, capacity);
        // An empty path is told by S_FALSE, after the buffer has received an empty string; the
        // find data and flags are ignored.
        return FAILED(copied) ? copied : link_.path.empty() ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(LPWSTR name, int capacity) override {
        SIM_METHOD(IShellLinkW, GetDescription);
        return CopyOut(link_.description, name, capacity);
    }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCWSTR name) override {
        SIM_METHOD(IShellLinkW, SetDescription);
        link_.description = Text(name);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPWSTR directory, int capacity) override {
        SIM_METHOD(IShellLinkW, GetWorkingDirectory);
        return CopyOut(link_.workingDirectory, directory, capacity);
    }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCWSTR directory) override {
        SIM_METHOD(IShellLinkW, SetWorkingDirectory);
        link_.workingDirectory = Text(directory);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetArguments(LPWSTR arguments, int capacity) override {
        SIM_METHOD(IShellLinkW, GetArguments);
        // Unset arguments read as empty here, so a caller of this method cannot tell the two
        // apart.
        return CopyOut(link_.arguments.value_or(u""), arguments, capacity);
    }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCWSTR arguments) override {
        SIM_METHOD(IShellLinkW, SetArguments);
        // Unlike the other text setters, which go through Text and make null an empty string, this
        // one keeps null as unset.
        link_.arguments = arguments ? std::optional<std::u16string>(arguments) : std::nullopt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* showCommand) override {
        SIM_METHOD(IShellLinkW, GetShowCmd);
        if (!showCommand) return E_INVALIDARG;
        *showCommand = link_.showCommand;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int showCommand) override {
        SIM_METHOD(IShellLinkW, SetShowCmd);
        link_.showCommand = showCommand;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPWSTR iconPath, int capacity,
                                              int* iconIndex) override {
        SIM_METHOD(IShellLinkW, GetIconLocation);
        // The index is written before CopyOut checks the buffer, so a call with a null buffer
        // fails but still sets it.
        if (!iconIndex) return E_INVALIDARG;
        *iconIndex = link_.iconIndex;
        return CopyOut(link_.iconPath, iconPath, capacity);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCWSTR iconPath, int iconIndex) override {
        SIM_METHOD(IShellLinkW, SetIconLocation);
        link_.iconPath = Text(iconPath);
        link_.iconIndex = iconIndex;
        return S_OK;
    }
    // As Windows does: quotes around the whole path are removed, the path is kept as a full
    // path (doubled separators as one, "." and ".." resolved, relative to C:\), and a target
    // that does not exist is kept but answered with S_FALSE. A path of MAX_PATH characters or
    // more is not kept as a path, with success all the same (Wine's answer; the documentation
    // says nothing of it).
    HRESULT STDMETHODCALLTYPE SetPath(LPCWSTR file) override {
        SIM_METHOD(IShellLinkW, SetPath);
        if (!file) return E_INVALIDARG;
        std::u16string path = file;
        // Stored before the quotes are removed, so it keeps the caller's exact text even when the
        // path below is changed or dropped.
        link_.pathAsGiven = path;
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one.
        if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"')
            path = path.substr(1, path.size() - 2);
        // Measured without the quotes. The earlier path is cleared, so GetPath answers S_FALSE
        // afterwards.
        if (path.size() >= MAX_PATH) {
            link_.path.clear();
            return S_FALSE;
        }
        fs::Path parsed = fs::Parse(path);
        // The full path, as GetFullPathNameW makes it; a \\?\ path it keeps as it is.
        const bool prefixed = path.rfind(u"\\\\?\\", 0) == 0;
        // An empty or invalid path is also kept as it stands, only without its quotes, because
        // FullPath needs a parsed drive and parts.
        link_.path = path.empty() || !parsed.valid || prefixed ? path : FullPath(parsed);
        return fs::Find(parsed) ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        SIM_METHOD(IPersistFile, GetClassID);
        if (!clsid) return E_INVALIDARG;
        *clsid = CLSID_ShellLink;
        return S_OK;
    }
    // S_OK is COM's answer for "changed since the last save". Changes are not tracked, so it is
    // given even right after a Load or Save.
    HRESULT STDMETHODCALLTYPE IsDirty() override {
        SIM_METHOD(IPersistFile, IsDirty);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR file, DWORD) override {
        SIM_METHOD(IPersistFile, Load);
        if (!file) return E_INVALIDARG;
        auto node = fs::Find(fs::Parse(file));
        if (!node) return HRESULT_FROM_WIN32(fs::MissingError(fs::Parse(file)));
        if (node->directory) return E_ACCESSDENIED;
        // Read as the shell opens it, sharing everything: only a holder that does not share
        // reading keeps it out.
        if (!fs::SharingAllows(node, GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
            return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
        // Parsed into a separate value first, so a file that is not a link leaves both the
        // properties and the remembered name as they were.
        auto loaded = Deserialize(node->contents);
        if (!loaded) return E_FAIL;
        link_ = *loaded;
        current_ = file;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR file, BOOL remember) override {
        SIM_METHOD(IPersistFile, Save);
        // Null means the remembered file, which exists only after a Load from a file or a Save
        // with remember set.
        if (!file && current_.empty()) return E_INVALIDARG;
        std::u16string target = file ? std::u16string(file) : current_;
        DWORD error = WriteFileBytes(target, Serialize(link_));
        if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
        // Without remember, the call writes a copy and a later Save with null still goes to the
        // earlier file.
        if (remember) current_ = target;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override {
        // Save has finished its write when it returns, so there is nothing left to complete.
        SIM_METHOD(IPersistFile, SaveCompleted);
        return S_OK;
    }

    // The stream's bytes from its position to its end, as the file's.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
        SIM_METHOD(IPersistStream, Load);
        if (!stream) return E_INVALIDARG;
        std::string bytes;
        char chunk[512];
        for (;;) {
            ULONG read = 0;
            HRESULT result = stream->Read(chunk, sizeof chunk, &read);
            if (FAILED(result)) return result;
            bytes.append(chunk, read);
            // A short read marks the end, so a length that is an exact multiple of the chunk takes
            // one more read: 1024 bytes are read as 512, 512 and 0.
            if (read < sizeof chunk) break;
        }
        auto loaded = Deserialize(bytes);
        if (!loaded) return E_FAIL;
        // The remembered file name stays, so a later Save with null writes these properties to the
        // file named before.
        link_ = *loaded;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL) override {
        SIM_METHOD(IPersistStream, Save);
        if (!stream) return E_INVALIDARG;
        const std::string bytes = Serialize(link_);
        ULONG written = 0;
        HRESULT result = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        // A stream that reports success but took fewer bytes counts as failed, since Deserialize
        // may reject a cut text.
        return FAILED(result) ? result : written == bytes.size() ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
        SIM_METHOD(IPersistStream, GetSizeMax);
        if (!size) return E_INVALIDARG;
        // The exact size for the present properties, found by serializing them; any setter can
        // change it.
        size->QuadPart = Serialize(link_).size();
        return S_OK;
    }

private:
    Link link_;
    // Where a Save without a name goes; empty while no file is remembered.
    std::u16string current_;
};

const bool registered = [] {
    // The cast goes through IShellLinkW because the object has an IUnknown base for each
    // interface, and a direct conversion would be ambiguous.
    RegisterClass(CLSID_ShellLink,
                  [] { return static_cast<IUnknown*>(static_cast<IShellLinkW*>(new ShellLink)); });
    return true;
}();

}  // namespace

// Gives nothing both when the file cannot be read and when its contents are not a link.
std::optional<Link> ReadLink(std::u16string_view file) {
    auto bytes = fs::Read(file);
    return bytes ? Deserialize(*bytes) : std::nullopt;
}

// Writes the bytes that ShellLink's Save would, so an object can load the file afterwards; the
// result tells only whether the write succeeded.
bool WriteLink(std::u16string_view file, const Link& link) {
    return fs::Write(file, Serialize(link));
}

}  // namespace sim::shell
