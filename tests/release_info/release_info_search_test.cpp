// Where the lookups find an attribute's name: the first occurrence that stands as a whole name,
// wherever it stands in the file.
#include "case_names.h"
#include "release_fixture.h"
#include "InstallSupport/release_info.h"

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
            RunCase(testing::Message() << offset << " bytes of " << filler, [&] {
                // A blank after the filler, which would otherwise make the name the end of a
                // longer one.
                std::string head = filler.substr(0, offset) + " ";
                EXPECT_EQ(Found(GetStartMenuFolderName, head + kFolder + "=\"v\""), "v");
                EXPECT_EQ(Found(GetShortcutRevision, head + kRevision + "=\"r\" " + filler), "r");
            });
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
                RunCase(decoy, [&] {
                    std::string contents = decoy + "=\"wrong\" " + name + "=\"right\"";
                    auto lookup = name == kFolder ? GetStartMenuFolderName : GetShortcutRevision;
                    EXPECT_EQ(Found(lookup, contents), "right");
                });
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
        {"the first is a longer name's beginning", kFolder + "Old=\"1\" " + kFolder + "=\"2\"",
         "2"},
        {"the first is a longer name's end", "old" + kFolder + "=\"1\" " + kFolder + "=\"2\"", "2"},
        {"one running into the next is one longer name", kFolder + kFolder + "=\"x\"", ""},
        {"the name is the whole file", kFolder, ""},
        {"the name's last byte is the file's", "x=\"y\" " + kFolder, ""},
        {"the file is shorter than the name", kFolder.substr(0, 18), ""},
        {"only a zero byte comes first", std::string(1, '\0') + kFolder + "=\"z\"", ""},
    };
    for (const auto& c : cases) {
        RunCase(c.description,
                [&] { EXPECT_EQ(Found(GetStartMenuFolderName, c.contents), c.value); });
    }
}

struct WholeNameCase {
    const char* description;
    std::string contents;
    const char* value;
};

void PrintTo(const WholeNameCase& c, std::ostream* out) { *out << c.description; }

class ReleaseInfoWholeName : public ReleaseInfoSearch,
                             public ::testing::WithParamInterface<WholeNameCase> {};

// What stands right next to the name tells whether it is the name or part of a longer one:
// the bytes of XML names (letters, digits, "_", "-", ".", ":", non-ASCII) join it to another.
TEST_P(ReleaseInfoWholeName, TheNameCountsOnlyWhereItStandsWhole) {
    EXPECT_EQ(Found(GetStartMenuFolderName, GetParam().contents), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    NextToTheName, ReleaseInfoWholeName,
    ::testing::Values(
        WholeNameCase{"a longer name that begins the same, earlier",
                      "<r " + kFolder + "Legacy=\"Legacy Name\" " + kFolder + "=\"S\"/>", "S"},
        WholeNameCase{"a hyphen after it", kFolder + "-old=\"1\" " + kFolder + "=\"2\"", "2"},
        WholeNameCase{"an underscore before it", "_" + kFolder + "=\"1\" " + kFolder + "=\"2\"",
                      "2"},
        WholeNameCase{"a namespace prefix", "x:" + kFolder + "=\"1\" " + kFolder + "=\"2\"", "2"},
        WholeNameCase{"a non-ASCII letter after it",
                      kFolder + "\xc3\xa9=\"1\" " + kFolder + "=\"2\"", "2"},
        WholeNameCase{"a digit after it", kFolder + "2=\"1\" " + kFolder + "=\"2\"", "2"},
        WholeNameCase{"only longer names", "<r " + kFolder + "Old=\"1\"/>", ""},
        // What the plain reading has always taken stays taken.
        WholeNameCase{"in a comment", "<!-- " + kFolder + "=\"C\" --> " + kFolder + "=\"D\"", "C"},
        WholeNameCase{"in element text", "<" + kFolder + ">\"E\"</" + kFolder + ">", "E"},
        WholeNameCase{"at the file's start", kFolder + "=\"F\"", "F"},
        // The mark says how the file is encoded, at its start only; elsewhere its bytes are
        // those of a character past ASCII, which joins a name.
        WholeNameCase{"a byte-order mark before it at the file's start",
                      "\xef\xbb\xbf" + kFolder + "=\"\xc3\xa9\"", "\xc3\xa9"},
        WholeNameCase{"a byte-order mark before a longer name at the file's start",
                      "\xef\xbb\xbf" + kFolder + "Old=\"1\"", ""},
        WholeNameCase{"a byte-order mark's bytes before it inside the file",
                      "<r \xef\xbb\xbf" + kFolder + "=\"1\" " + kFolder + "=\"2\"", "2"},
        WholeNameCase{"a byte-order mark's last byte alone at the file's start",
                      "\xbf" + kFolder + "=\"1\" " + kFolder + "=\"2\"", "2"},
        WholeNameCase{"a quote before it, in another value",
                      "<r other=\"" + kFolder + "\" x=\"G\"/>", " x="},
        WholeNameCase{"single quotes delimit nothing", kFolder + "='x' \"y\"", "y"}),
    DescriptionName());

}  // namespace
