// Call accounting, fault injection, accounts and the last error.
#include "simulated/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "known_calls.h"

namespace sim {
namespace {

// One scheduled effect on a simulated call. nth counts from 1, because Enter raises the call count
// before it compares, and nth 0 matches each call to api. fail and error matter for FailCall
// rules, action for BeforeCall rules.
struct Rule {
    std::string api;
    int nth;
    bool fail;
    DWORD error;
    std::function<void()> action;
    bool fired = false;
    bool mayNotFire = false;
};

// The bookkeeping that Reset() replaces as a whole. counts compares with std::less<> so that
// Calls() can look up a string_view without building a string first.
struct CallState {
    std::map<std::string, int, std::less<>> counts;
    std::vector<std::string> log;
    std::vector<Rule> rules;
    std::map<std::string, long> accounts;
};

CallState& State() {
    static CallState state;
    return state;
}

// A static inside the function, because static initialisers in other source files call OnReset
// before main. A namespace-scope vector might not be constructed yet at that point.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// Kept per thread, as the Windows last error is. Reset() therefore clears the value of the thread
// that calls it and of no other.
thread_local DWORD lastError = 0;

}  // namespace

// Callbacks stay registered across resets and run in the order of registration, which between
// source files is not fixed. A callback should not count on another having run before it.
void OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

// Changes nothing, so it can be asked repeatedly. Accounts come first, ordered by name, then the
// unfired rules in the order they were scheduled.
std::vector<std::string> Unsettled() {
    std::vector<std::string> lines;
    for (const auto& [name, count] : OpenAccounts())
        lines.push_back("the account \"" + name + "\" is at " + std::to_string(count) +
                        ", not 0: what was obtained was not all given back");
    for (auto& rule : UnfiredRules()) lines.push_back(std::move(rule));
    return lines;
}

// The lines are gathered before the clearing that would empty them. Counts and the call log are
// kept, so Calls() and CallLog() still answer afterwards. A RuleHandle holds an index into the
// cleared list and must not be used past this point.
std::vector<std::string> Settle() {
    std::vector<std::string> lines = Unsettled();
    State().accounts.clear();
    State().rules.clear();
    return lines;
}

// Throws before anything is changed, so after a refusal the state can still be inspected, or
// cleared with Settle() and reset again.
void Reset() {
    const std::vector<std::string> unsettled = Unsettled();
    if (!unsettled.empty()) {
        std::string what = "sim::Reset() refused: the machine is not settled";
        for (const auto& line : unsettled) what += "\n  " + line;
        throw std::logic_error(what);
    }
    State() = CallState{};
    lastError = 0;
    for (auto& reset : Resets()) reset();
}

namespace {

// A rule for a call the simulation does not make could never fire: the test would pass
// while testing nothing, so it ends here.
RuleHandle AddRule(const char* kind, Rule rule) {
    if (!IsKnownCall(rule.api))
        throw std::invalid_argument(std::string(kind) + ": the simulation makes no call named \"" +
                                    rule.api + "\"");
    // The handle is an index, not a pointer or reference, because a later push_back may move the
    // rules in memory.
    auto& rules = State().rules;
    rules.push_back(std::move(rule));
    return RuleHandle(rules.size() - 1);
}

// For example, a FailCall rule on the third CloseHandle after two calls gives:
// FailCall("CloseHandle", 3) never fired: CloseHandle was called 2 time(s).
std::string Describe(const Rule& rule) {
    std::string text = std::string(rule.fail ? "FailCall" : "BeforeCall") + "(\"" + rule.api +
                       "\", " + std::to_string(rule.nth) + ")";
    return text + " never fired: " + rule.api + " was called " + std::to_string(Calls(rule.api)) +
           " time(s)";
}

}  // namespace

RuleHandle FailCall(std::string_view api, int nth, DWORD error) {
    return AddRule("FailCall", Rule{std::string(api), nth, true, error, nullptr});
}

// The action runs inside Enter, before the rest of the simulated function. With fail false, the
// rule itself leaves the result of the call alone.
RuleHandle BeforeCall(std::string_view api, int nth, std::function<void()> action) {
    return AddRule("BeforeCall", Rule{std::string(api), nth, false, 0, std::move(action)});
}

void RuleHandle::MayNotFire() const { State().rules.at(index_).mayNotFire = true; }

// One firing is enough to settle a rule, also one with nth 0 that matches each call.
std::vector<std::string> UnfiredRules() {
    std::vector<std::string> unfired;
    for (const auto& rule : State().rules)
        if (!rule.fired && !rule.mayNotFire) unfired.push_back(Describe(rule));
    return unfired;
}

// Uses find and not operator[], so that asking about a call does not create an entry for it. Calls
// that were made to fail are included, since Enter counts before it looks at the rules.
int Calls(std::string_view api) {
    auto& counts = State().counts;
    auto found = counts.find(api);
    return found == counts.end() ? 0 : found->second;
}

const std::vector<std::string>& CallLog() { return State().log; }

// Keeps the order and the repetitions of the log; the order of apis has no influence on the
// result.
std::vector<std::string> CallsAmong(const std::vector<std::string>& apis) {
    std::vector<std::string> among;
    for (const auto& call : State().log)
        if (std::find(apis.begin(), apis.end(), call) != apis.end()) among.push_back(call);
    return among;
}

// Counts and logs the call, then applies the matching rules. A true result tells the simulated
// function to fail, and the last error is then already set.
bool Enter(const char* api) {
    // A call missing from the list of known calls could not be given a rule.
    if (!IsKnownCall(api)) {
        std::fprintf(stderr, "simulation: %s is missing from known_calls.cpp\n", api);
        std::abort();
    }
    auto& state = State();
    // The number is copied into call, so an action that makes the same call again raises the count
    // without disturbing the matching of this one.
    int call = ++state.counts[api];
    state.log.emplace_back(api);
    bool fail = false;
    DWORD error = 0;
    // By index over the rules there were: an action may schedule further rules.
    const std::size_t count = state.rules.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (state.rules[i].api != api || (state.rules[i].nth != 0 && state.rules[i].nth != call))
            continue;
        state.rules[i].fired = true;
        // Works on a copy: an action that schedules a rule may make the vector reallocate, which
        // would destroy the std::function while it is running.
        Rule rule = state.rules[i];
        if (rule.action) rule.action();
        if (rule.fail) {
            // When several failing rules match, the last one scheduled decides. With rules for nth
            // 0 and then nth 2, the second call gets the error of the latter.
            fail = true;
            error = rule.error;
        }
    }
    // Set after all actions have run, because an action may make simulated calls that change the
    // last error themselves.
    if (fail) lastError = error;
    return fail;
}

void Account(const char* name, long delta) { State().accounts[name] += delta; }

long AccountOf(const char* name) {
    auto found = State().accounts.find(name);
    return found == State().accounts.end() ? 0 : found->second;
}

// A negative count is open too: more was given back than was obtained.
std::map<std::string, long> OpenAccounts() {
    std::map<std::string, long> open;
    for (const auto& [name, count] : State().accounts)
        if (count != 0) open[name] = count;
    return open;
}

// Decodes UTF-8 as MultiByteToWideChar without flags, as measured under Wine: an invalid lead
// byte, and a sequence cut short, each become one U+FFFD; a lead followed by a continuation
// byte it does not allow (an overlong form, an encoded surrogate, a value beyond U+10FFFF)
// becomes one U+FFFD for the two, and the bytes after them are decoded anew.
std::u16string Utf16(std::string_view utf8) {
    // Read as unsigned, since plain char may be signed and bytes from 0x80 up would then compare
    // as negative numbers.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t count = utf8.size();
    std::u16string out;
    std::size_t i = 0;
    while (i < count) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII. They
        // reach the last branch, as do stray continuation bytes and 0xF5 to 0xFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            // E0 A0 80 is U+0800, the first code that needs three bytes, and ED 9F BF is U+D7FF,
            // the last before the surrogates.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte
            // range.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(length) && i + k < count; ++k) {
            unsigned char next = bytes[i + k];
            unsigned char from = k == 1 ? low : 0x80, to = k == 1 ? high : 0xBF;
            if (next < from || next > to) {
                // A continuation byte that the lead does not allow (an overlong form, a
                // surrogate, a value past U+10FFFF) is replaced together with the lead.
                if (k == 1 && next >= 0x80 && next <= 0xBF) ++k;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // k is the number of bytes used up. For E2 82 41 it stops at 2, so one U+FFFD replaces E2
        // 82 and 41 is read again as "A". For E0 80 80 it is also 2, and the remaining 80 gives a
        // second U+FFFD.
        if (k < static_cast<std::size_t>(length)) {
            out.push_back(0xFFFD);
            i += k;
            continue;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits
            // 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string Utf8(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        // A pair becomes one code before it is encoded: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, written as F0 9F 98 80. The bound on i keeps a high surrogate at the very end
        // from reading past the text.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size())
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace sim

DWORD WINAPI GetLastError() { return sim::lastError; }
void WINAPI SetLastError(DWORD error) { sim::lastError = error; }

namespace sim {
namespace {

// Values start at 0x1000 and rise by 4 without reuse until a reset, so a closed handle stays
// invalid instead of coming to mean a newer object.
struct HandleTable {
    std::map<HANDLE, std::shared_ptr<Object>> open;
    std::uintptr_t next = 0x1000;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

const bool handlesRegistered = [] {
    OnReset([] { Handles() = HandleTable{}; });
    return true;
}();

}  // namespace

// The table shares ownership of the object. The +1 here is matched by the -1 in CloseHandle, which
// is how Unsettled() notices a handle left open.
HANDLE NewHandle(std::shared_ptr<Object> object) {
    auto& table = Handles();
    auto handle = reinterpret_cast<HANDLE>(table.next);
    table.next += 4;
    table.open[handle] = std::move(object);
    Account("handle", +1);
    return handle;
}

std::shared_ptr<Object> ObjectOf(HANDLE handle) {
    auto found = Handles().open.find(handle);
    return found == Handles().open.end() ? nullptr : found->second;
}

}  // namespace sim

// A failure injected into CloseHandle still closes the handle: only the result is false.
BOOL WINAPI CloseHandle(HANDLE handle) {
    bool fail = sim::Enter("CloseHandle");
    auto& open = sim::Handles().open;
    auto found = open.find(handle);
    // An unknown handle changes neither table nor account, and its error replaces one that an
    // injected failure has set.
    if (found == open.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // This reference keeps the object alive past the erase, so Closing() runs on a live object
    // whose handle is already gone from the table.
    auto object = found->second;
    open.erase(found);
    sim::Account("handle", -1);
    if (object) object->Closing();
    return fail ? FALSE : TRUE;
}
