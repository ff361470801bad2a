// ReadFileWhole on arbitrary bytes, read in pieces, with a read that fails and a file that is
// replaced while it is being read.
//
// Input: three control bytes, then the file ("<before>\n#swap#\n<after>": the file becomes
// <after> just before the chosen read). Control bytes:
//   [0] % 8  bytes one ReadFile delivers: all, 1, 2, 3, 7, 64, 4096, all
//   [1] % 8  0 no failure; 1..6 the Nth ReadFile fails; 7 the open fails
//   [2] % 8  0 the file stays; 1..7 it is replaced before the Nth ReadFile
// The digits '0'..'7' reach every choice.
//
// Checked against a model of the platform's reads: the result, the bytes delivered and their
// zero byte, the number of reads, a buffer of exactly the size taken at the start plus one
// (AddressSanitizer watches its end), a buffer reference left alone when the open fails, and
// every heap block and handle given back.
#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"
#include "InstallSupport/strings_paths.h"

namespace {

constexpr const char16_t* kFile = u"C:\\data\\file.bin";
constexpr std::size_t kReadChunks[] = {0, 1, 2, 3, 7, 64, 4096, 0};

struct Expected {
    int result = 1;
    std::string bytes;
    int reads = 0;
};

// ReadFileWhole's contract over the simulated file: the size is taken once at the start; each
// read asks for what is still wanted and gets what the file holds past the position, at most
// one piece; a failing read ends with 0, an empty one ends with 1.
Expected Model(const fuzz::Input& input, std::size_t chunk, int failingRead, int swapRead) {
    Expected expected;
    std::string_view file = input.before;
    std::size_t size = input.before.size(), position = 0;
    while (expected.bytes.size() < size) {
        int read = ++expected.reads;
        if (read == swapRead && input.after) file = *input.after;
        if (read == failingRead) {
            expected.result = 0;
            break;
        }
        std::size_t available = position < file.size() ? file.size() - position : 0;
        std::size_t count = std::min(size - expected.bytes.size(), available);
        if (chunk) count = std::min(count, chunk);
        if (count == 0) break;
        expected.bytes.append(file.substr(position, count));
        position += count;
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input = fuzz::Split(data, size, 3);
    std::size_t chunk = kReadChunks[input.Control(0) % 8];
    int failure = input.Control(1) % 8;
    int swapRead = input.Control(2) % 8;

    sim::Reset();
    FUZZ_CHECK(sim::fs::Write(kFile, input.before), "cannot lay the file");
    sim::fs::SetReadChunk(chunk);
    // Whether a read is reached depends on the input: no rule here must fire.
    if (failure == 7) sim::FailCall("CreateFileW", 1, ERROR_SHARING_VIOLATION).MayNotFire();
    else if (failure != 0) sim::FailCall("ReadFile", failure).MayNotFire();
    if (swapRead != 0 && input.after)
        sim::BeforeCall("ReadFile", swapRead, [&] {
            sim::fs::Write(kFile, *input.after);
        }).MayNotFire();

    char* const untouched = reinterpret_cast<char*>(&chunk);
    char* contents = untouched;
    int result = ReadFileWhole(kFile, contents);

    if (failure == 7) {
        FUZZ_CHECK(result == 0, "a failed open reported success");
        FUZZ_CHECK(contents == untouched, "a failed open changed the buffer reference");
        FUZZ_CHECK(sim::Calls("ReadFile") == 0, "a failed open was read");
        fuzz::CheckBalanced();
        return 0;
    }

    Expected expected = Model(input, chunk, failure, swapRead);
    FUZZ_CHECK(contents != untouched && contents != nullptr, "no buffer delivered");
    FUZZ_CHECK(result == expected.result, "result " + std::to_string(result) + ", expected " +
                                              std::to_string(expected.result));
    FUZZ_CHECK(sim::Calls("ReadFile") == expected.reads, std::to_string(sim::Calls("ReadFile")) +
                                                             " reads, expected " +
                                                             std::to_string(expected.reads));
    FUZZ_CHECK(HeapSize(GetProcessHeap(), 0, contents) == input.before.size() + 1,
               "the buffer is not the size taken at the start plus one");
    FUZZ_CHECK(std::string_view(contents, expected.bytes.size()) == expected.bytes,
               "the bytes delivered are not the bytes read");
    FUZZ_CHECK(contents[expected.bytes.size()] == 0, "no zero byte after the bytes read");

    ReleaseBytes(contents);
    fuzz::CheckBalanced();
    return 0;
}
