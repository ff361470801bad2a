// A link file read back through the shell's own link object, field by field.
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

// A link's fields as the shell's link object gives them back from the file.
struct LinkFields {
    WideString path;
    WideString arguments;
    WideString workingDirectory;
    WideString description;
    WideString iconPath;
    int iconIndex = -1;
    int showCommand = -1;
    bool operator==(const LinkFields& other) const {
        return path == other.path && arguments == other.arguments &&
               workingDirectory == other.workingDirectory && description == other.description &&
               iconPath == other.iconPath && iconIndex == other.iconIndex &&
               showCommand == other.showCommand;
    }
};

inline std::ostream& operator<<(std::ostream& out, const LinkFields& link) {
    using testbed::Narrow;
    return out << "{path " << Narrow(link.path) << ", arguments " << Narrow(link.arguments)
               << ", working directory " << Narrow(link.workingDirectory) << ", description "
               << Narrow(link.description) << ", icon " << Narrow(link.iconPath) << ","
               << link.iconIndex << ", show " << link.showCommand << "}";
}

#ifdef _WIN32
// The show command in a Shell Link file's header (a 32-bit value at offset 0x3C, after the
// header size 0x4C and the link class), or -1 when the file is no link file.
inline int HeaderShowCommand(const WideString& file) {
    auto bytes = testbed::ReadBytes(file);
    if (!bytes || bytes->size() < 0x4C || (*bytes)[0] != 0x4C || (*bytes)[4] != 0x01 ||
        (*bytes)[5] != 0x14 || (*bytes)[6] != 0x02)
        return -1;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>((*bytes)[at]); };
    return static_cast<int>(byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 |
                            static_cast<unsigned>(byte(0x3F)) << 24);
}
#endif

// Loads the link file through IShellLinkW and IPersistFile::Load; false when it cannot be
// loaded. Output buffers start as garbage, so that a field the loader never wrote shows.
inline bool LoadLink(const WideString& file, LinkFields& fields) {
    constexpr int kCapacity = 1024;
    auto text = [](const WCHAR* buffer) { return WideString(buffer); };
    CoInitialize(nullptr);
    bool loaded = false;
    {
        ComPointer<IShellLinkW> link;
        ComPointer<IPersistFile> persist;
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IShellLinkW, link.putVoid())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, persist.putVoid())) &&
            SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
            std::vector<WCHAR> buffer(kCapacity, WCHAR('#'));
            buffer.back() = 0;
            loaded = SUCCEEDED(link->GetPath(buffer.data(), kCapacity, nullptr, SLGP_RAWPATH));
            fields.path = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            loaded = SUCCEEDED(link->GetArguments(buffer.data(), kCapacity)) && loaded;
            fields.arguments = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            loaded = SUCCEEDED(link->GetWorkingDirectory(buffer.data(), kCapacity)) && loaded;
            fields.workingDirectory = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            loaded = SUCCEEDED(link->GetDescription(buffer.data(), kCapacity)) && loaded;
            fields.description = text(buffer.data());
            std::fill(buffer.begin(), buffer.end() - 1, WCHAR('#'));
            fields.iconIndex = -1;
            loaded =
                SUCCEEDED(link->GetIconLocation(buffer.data(), kCapacity, &fields.iconIndex)) &&
                loaded;
            fields.iconPath = text(buffer.data());
            fields.showCommand = -1;
            loaded = SUCCEEDED(link->GetShowCmd(&fields.showCommand)) && loaded;
        }
    }
    CoUninitialize();
#ifdef _WIN32
    // Wine's link object loads every show command as 1; the file's header has it right.
    if (loaded) fields.showCommand = HeaderShowCommand(file);
#endif
    return loaded;
}
