// Installer sessions, records and the installer's log.
#include "simulated/msi.h"

#include <optional>

#include "simulated/machine.h"

namespace sim::msi {
namespace {

// Simulates the installer calls that read properties, fill records and send messages. OpenSession
// and CloseSession manage a session directly, and the Msi calls then look it up, or a record, by
// handle in the one Handles object that State returns. MsiProcessMessage joins the two: it formats
// a record against a session and appends the text to the log that Log exposes. Each Msi call
// passes through sim::Enter first, which can make it fail before it touches this state.
struct Session {
    std::map<std::u16string, std::u16string> properties;
};
using Record = std::vector<std::optional<std::u16string>>;

// Handles of both kinds from one counter, so that a record's handle is never a session's.
struct Handles {
    // Starts at 1, which leaves 0 for MsiCreateRecord's failure and for the null handle that
    // MsiCloseHandle accepts.
    MSIHANDLE next = 1;
    std::map<MSIHANDLE, Session> sessions;
    std::map<MSIHANDLE, Record> records;
    std::vector<LoggedMessage> log;
};

Handles& State() {
    static Handles state;
    return state;
}

// A reset replaces the whole state, so the log goes too and handles count from 1 again; a handle
// kept from before may then name something new.
const bool registered = [] {
    OnReset([] { State() = Handles(); });
    return true;
}();

// As the installer formats a message: the template's [n] are replaced by the fields' texts
// first, then the resulting string's [\c] by the character c and its [name] by the session's
// property of that name (nothing when it is not set). Curly braces stay as they are.
std::u16string Format(const Record& record, const Session& session) {
    // Without a template the set fields are listed by number and no property is expanded: fields
    // "a", unset, "b" give "1: a 3: b ", trailing space included.
    if (!record[0] || record[0]->empty()) {
        std::u16string text;
        for (std::size_t field = 1; field < record.size(); ++field) {
            if (!record[field]) continue;
            text += Utf16(std::to_string(field)) + u": " + *record[field] + u" ";
        }
        return text;
    }
    // One pass over text: replace gives what a bracketed name stands for, or nothing when the
    // brackets are kept as they stand.
    const auto substitute = [](const std::u16string& text, const auto& replace) {
        std::u16string result;
        for (std::size_t at = 0; at < text.size();) {
            // Searching from at + 2 keeps the name at least one character long, so "[]" alone
            // stays as text; an empty name would pass the digits test below and make stoul throw.
            const std::size_t close =
                text[at] == u'[' ? text.find(u']', at + 2) : std::u16string::npos;
            const std::optional<std::u16string> by =
                close == std::u16string::npos ? std::nullopt
                                              : replace(text.substr(at + 1, close - at - 1));
            // Only one character is copied, so the scan goes on inside a kept bracket: in "[a[1]"
            // the "[a" stays and "[1]" is still replaced.
            if (!by) {
                result += text[at++];
                continue;
            }
            result += *by;
            at = close + 1;
        }
        return result;
    };
    const std::u16string fields =
        substitute(*record[0], [&](const std::u16string& name) -> std::optional<std::u16string> {
            if (name.find_first_not_of(u"0123456789") != std::u16string::npos) return std::nullopt;
            const std::size_t field = std::stoul(Utf8(name));
            return field < record.size() && record[field] ? *record[field] : u"";
        });
    // Field texts are already in place here, so brackets that came from a field are expanded too:
    // template "[1]" with field 1 "[Dir]" gives the value of Dir.
    return substitute(fields, [&](const std::u16string& name) -> std::optional<std::u16string> {
        if (name.size() == 2 && name[0] == u'\\') return name.substr(1);
        const auto property = session.properties.find(name);
        return property == session.properties.end() ? u"" : property->second;
    });
}

}  // namespace

MSIHANDLE OpenSession(std::map<std::u16string, std::u16string> properties) {
    const MSIHANDLE handle = State().next++;
    State().sessions[handle] = Session{std::move(properties)};
    return handle;
}

void CloseSession(MSIHANDLE session) { State().sessions.erase(session); }

const std::vector<LoggedMessage>& Log() { return State().log; }

}  // namespace sim::msi

UINT WINAPI MsiGetPropertyW(MSIHANDLE install, LPCWSTR name, LPWSTR value, DWORD* size) {
    if (sim::Enter("MsiGetPropertyW")) return GetLastError();
    auto& sessions = sim::msi::State().sessions;
    const auto session = sessions.find(install);
    if (session == sessions.end()) return ERROR_INVALID_HANDLE;
    if (!name || (value && !size)) return ERROR_INVALID_PARAMETER;
    const auto property = session->second.properties.find(name);
    // A property that is not set reads as empty text with success, not as an error.
    const std::u16string text =
        property == session->second.properties.end() ? u"" : property->second;
    const auto length = static_cast<DWORD>(text.size());
    if (!value) {
        if (size) *size = length;
        return ERROR_SUCCESS;
    }
    // The capacity counts the terminator and must be read before the length overwrites it. For
    // "abc", capacity 4 succeeds; capacity 3 yields "ab", size 3 and ERROR_MORE_DATA.
    const DWORD capacity = *size;
    *size = length;
    // With no room even for the terminator, capacity - 1 below would wrap around.
    if (capacity == 0) return ERROR_MORE_DATA;
    const DWORD copied = length < capacity ? length : capacity - 1;
    text.copy(value, copied);
    value[copied] = 0;
    return length < capacity ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

MSIHANDLE WINAPI MsiCreateRecord(UINT fields) {
    if (sim::Enter("MsiCreateRecord")) return 0;
    const MSIHANDLE handle = sim::msi::State().next++;
    // Slot 0 is the template, so a record of 2 fields has 3 slots and takes indexes 0 to 2.
    sim::msi::State().records[handle] = sim::msi::Record(fields + 1);
    sim::Account("msi_record", +1);
    return handle;
}

UINT WINAPI MsiRecordSetStringW(MSIHANDLE record, UINT field, LPCWSTR value) {
    if (sim::Enter("MsiRecordSetStringW")) return GetLastError();
    auto& records = sim::msi::State().records;
    const auto found = records.find(record);
    if (found == records.end()) return ERROR_INVALID_HANDLE;
    if (field >= found->second.size()) return ERROR_INVALID_PARAMETER;
    // Null unsets the field, which Format then leaves out of its listing; an empty string stays
    // set and is listed with its number.
    found->second[field] = value ? std::optional<std::u16string>(value) : std::nullopt;
    return ERROR_SUCCESS;
}

int WINAPI MsiProcessMessage(MSIHANDLE install, INSTALLMESSAGE type, MSIHANDLE record) {
    if (sim::Enter("MsiProcessMessage")) return -1;
    auto& state = sim::msi::State();
    const auto found = state.records.find(record);
    const auto session = state.sessions.find(install);
    if (session == state.sessions.end() || found == state.records.end()) return -1;
    // The text is made now, so later changes to the record or the session do not alter the entry.
    // The record stays open for its caller to close.
    state.log.push_back({install, type, sim::msi::Format(found->second, session->second)});
    return 1;
}

UINT WINAPI MsiCloseHandle(MSIHANDLE handle) {
    if (sim::Enter("MsiCloseHandle")) return GetLastError();
    if (handle == 0) return ERROR_SUCCESS;
    // Sessions are not looked up here: a session's handle, or a record closed before, gives
    // ERROR_INVALID_HANDLE and leaves the account unchanged.
    if (sim::msi::State().records.erase(handle) == 0) return ERROR_INVALID_HANDLE;
    sim::Account("msi_record", -1);
    return ERROR_SUCCESS;
}
