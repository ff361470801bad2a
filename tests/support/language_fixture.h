// A test of the language choice: a user profile (APPDATA) and an installation root of its own
// below the scratch folder, and the two settings files' paths.
#pragma once

#include <optional>
#include <string>

#include "scoped_variable.h"
#include "InstallSupportProgramInterface/holders.h"
#include "InstallSupport/language.h"
#include "testbed.h"

class LanguageTest : public PlatformTest {
protected:
    void Arrange() override {
        PlatformTest::Arrange();
        appData_ = testbed::Scratch() + TEXT("\\AppData");
        root_ = testbed::Scratch() + TEXT("\\root");
        testbed::MakeDirectories(appData_);
        testbed::MakeDirectories(root_);
        appDataVariable_.emplace(TEXT("APPDATA"), appData_.c_str());
    }
    void TakeDown() override {
        appDataVariable_.reset();
        PlatformTest::TakeDown();
    }

    const WideString& AppData() const { return appData_; }
    const WCHAR* Root() const { return root_.c_str(); }
    WideString UserFile() const { return appData_ + TEXT("\\Talvo\\v182\\languagesettings.txt"); }
    WideString CommonFile() const {
        return root_ + TEXT("\\commonfiles\\Language\\languagesettings.txt");
    }
    void SetAppData(const WCHAR* value) { appDataVariable_->Set(value); }

    // The locale's language, as the settings fall back on it.
    static int LocaleIndex() { return LanguageIndexFromLocale(); }
    static WideString CodeOf(int index) {
        WCHAR code[8] = {};
        GetLanguageCode(index, code, 8);
        return code;
    }
    static std::string StoredLine(int index) { return "lang=" + testbed::Narrow(CodeOf(index)); }

    // GetLanguageSetting as a caller uses it: the query, then a fill of that capacity.
    std::pair<int, WideString> QueryAndFill() const {
        int capacity = GetLanguageSetting(Root(), nullptr, 0);
        OwnedString buffer(AllocateString(static_cast<std::size_t>(capacity > 1 ? capacity : 1)));
        WCHAR* text = buffer.get();
        int filled = GetLanguageSetting(Root(), &text, capacity);
        EXPECT_EQ(text, buffer.get());  // the caller's pointer is never changed
        EXPECT_EQ(filled, 0);
        return {capacity, WideString(buffer.get())};
    }

private:
    WideString appData_;
    WideString root_;
    std::optional<ScopedVariable> appDataVariable_;
};
