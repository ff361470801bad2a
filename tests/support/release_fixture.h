// A test that lays the installation's release information (and the one beside the program).
#pragma once

#include <string>

#include "InstallSupportProgramInterface/holders.h"
#include "testbed.h"

class ReleaseInfoTest : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        root_ = testbed::InstallRoot();
        // On Windows the installation is real and outlives a test: start each one bare.
        testbed::Remove(root_ + TEXT("\\commonfiles"));
        testbed::Remove(LocalFile());
    }

    WideString Root() const { return root_; }
    WideString InstallationFile() const {
        return root_ + TEXT("\\commonfiles\\globalsettings\\relinfo.xml");
    }
    WideString LocalFile() const { return root_ + TEXT("\\d1\\d2\\d3\\d4\\relinfo.xml"); }

    void WriteInstallationFile(std::string_view bytes) {
        testbed::WriteBytes(InstallationFile(), bytes);
    }

    // Query, then fill a buffer of the capacity the query returned: (fill's result, text).
    template <class Lookup>
    static std::pair<int, WideString> QueryAndFill(Lookup lookup, int* queried = nullptr) {
        int capacity = lookup(nullptr);
        if (queried) *queried = capacity;
        OwnedString buffer(AllocateString(static_cast<std::size_t>(capacity)));
        int filled = lookup(buffer.addressof());
        return {filled, WideString(buffer.get())};
    }

private:
    WideString root_;
};
