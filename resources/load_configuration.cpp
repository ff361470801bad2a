// The program's load configuration. Its dependent load flags name the system folder, so that
// the libraries its imports depend on are looked for there only (Windows 10 version 1607 and
// later honour them). The linker points the image's load configuration directory at this
// record by its name.
#include <windows.h>

#include <cstddef>

// mingw-w64's record predates the field: the dependent load flags are the 16 bits that it
// calls Reserved1, at offset 78 of the 64-bit record.
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1) == 78,
              "the dependent load flags of the 64-bit load configuration");

namespace {

constexpr IMAGE_LOAD_CONFIG_DIRECTORY64 LoadConfiguration() {
    IMAGE_LOAD_CONFIG_DIRECTORY64 configuration{};
    configuration.Size = sizeof configuration;
    configuration.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
    return configuration;
}

}  // namespace

extern "C" const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = LoadConfiguration();
