// The rows of the fidelity tests: a call with its input, and what Windows answers to it. The
// same rows run against the simulation and under Wine, so the two cannot drift apart. Where
// Windows' documentation says otherwise than Wine, a row holds both: the simulation answers as
// the documentation says, and Wine's own answer is checked under Wine.
#pragma once

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "testbed.h"

namespace fidelity {

struct Answer {
    long long result;
    unsigned long error;    // the last error, errno or status; 0 where the call sets none
    std::string left = {};  // what the call left behind, where it leaves something

    bool operator==(const Answer& other) const {
        return result == other.result && error == other.error && left == other.left;
    }
};

inline void PrintTo(const Answer& answer, std::ostream* out) {
    *out << "{" << answer.result << ", " << answer.error;
    if (!answer.left.empty()) *out << ", \"" << answer.left << "\"";
    *out << "}";
}

struct Row {
    std::string call;  // the call and its input
    std::function<Answer()> ask;
    Answer answer;  // Windows': Wine's, unless the row notes what the documentation says
    std::vector<Answer> wine = {};  // Wine's answers, where they differ from the documentation
};

inline void CheckRow(const Row& row) {
    SetLastError(0);
    errno = 0;
    Answer given = row.ask();
    if (testbed::OnWine() && !row.wine.empty())
        EXPECT_THAT(row.wine, ::testing::Contains(given))
            << "Windows: " << ::testing::PrintToString(row.answer);
    else EXPECT_EQ(given, row.answer);
}

// Rows that follow one another on one machine: each asks about what the ones before left.
inline void Check(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        CheckRow(row);
    }
}

// A call that sets the last error when it fails.
inline Answer Failing(long long result, bool failed) {
    return {result, failed ? GetLastError() : 0};
}
inline Answer Win32(BOOL ok) { return Failing(ok, !ok); }

class PlatformFidelity : public PlatformTest {
protected:
    // Rows that stand each on its own: each is a case, on a machine arranged afresh, where
    // rows() lays what the rows ask about and gives them (its paths below that case's own
    // scratch folder), and after() takes away what the scratch folder's removal cannot.
    void CheckEach(
        const std::function<std::vector<Row>()>& rows, const std::function<void()>& after = [] {}) {
        std::vector<std::string> calls;
        for (const auto& row : rows()) calls.push_back(row.call);
        after();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            RunCase(calls[i], [&] {
                CheckRow(rows().at(i));
                after();
            });
        }
    }
};

}  // namespace fidelity
