// Where the lookups find an attribute's name: the first occurrence, whatever stands around it
// and wherever it stands in the file.
#include "release_fixture.h"
#include "support/release_info.h"

namespace {

class ReleaseInfoSearch : public ReleaseInfoTest {
protected:
    // The value the lookup fills in, with the query and the fill agreeing on the capacity.
    template <class Lookup>
    std::string Found(Lookup lookup, const std::string& contents) {
        WriteInstallationFile(contents);
        int queried = 0;
        auto [filled, text] = QueryAndFill(lookup, &queried);
        EXPECT_EQ(filled, queried);
        return testbed::Narrow(text);
    }
};

const std::string kFolder = "startMenuFolderName";
const std::string kRevision = "startMenuShortcutAppendRevision";

TEST_F(ReleaseInfoSearch, TheNameIsFoundAtEveryPlaceInTheFile) {
    // Text of other attributes, text of the name's own pieces, and near misses.
    const std::string fillers[] = {
        R"(<component id="suite.module" version="18.2.0" setup="yes" path="commonfiles"/> )",
        "startMenustartMenustartMenustartMenustartMenustartMenu",
        "startMenuFolderNamstartMenuFolderNamstartMenuFolderNam",
        "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    };
    for (const auto& filler : fillers) {
        for (std::size_t offset = 0; offset <= 41; ++offset) {
            SCOPED_TRACE(filler.substr(0, offset));
            std::string head = filler.substr(0, offset);
            EXPECT_EQ(Found(GetStartMenuFolderName, head + kFolder + "=\"v\""), "v");
            EXPECT_EQ(Found(GetShortcutRevision, head + kRevision + "=\"r\" " + filler), "r");
        }
    }
}

// A text that differs from the name in one byte, at any place of the name, is not the name.
TEST_F(ReleaseInfoSearch, ANameWithAnyOneByteChangedIsPassedOver) {
    for (const std::string& name : {kFolder, kRevision}) {
        for (std::size_t at = 0; at < name.size(); ++at) {
            for (char replacement : {'x', static_cast<char>(name[at] ^ 0x20)}) {
                std::string decoy = name;
                decoy[at] = replacement;
                SCOPED_TRACE(decoy);
                std::string contents = decoy + "=\"wrong\" " + name + "=\"right\"";
                auto lookup = name == kFolder ? GetStartMenuFolderName : GetShortcutRevision;
                EXPECT_EQ(Found(lookup, contents), "right");
            }
        }
    }
}

TEST_F(ReleaseInfoSearch, TheFirstOfSeveralOccurrencesCounts) {
    struct Case {
        const char* description;
        std::string contents;
        const char* value;
    };
    const Case cases[] = {
        {"two in a row", kFolder + "\"A\" " + kFolder + "\"B\"", "A"},
        {"one running into the next", kFolder + kFolder + "=\"x\"", "x"},
        {"the first is a longer name's beginning", kFolder + "Old=\"1\" " + kFolder + "=\"2\"", "1"},
        {"the first is a longer name's end", "old" + kFolder + "=\"1\" " + kFolder + "=\"2\"", "1"},
        {"the name is the whole file", kFolder, ""},
        {"the name's last byte is the file's", "x=\"y\" " + kFolder, ""},
        {"the file is shorter than the name", kFolder.substr(0, 18), ""},
        {"only a zero byte comes first", std::string(1, '\0') + kFolder + "=\"z\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(Found(GetStartMenuFolderName, c.contents), c.value);
    }
}

}  // namespace
