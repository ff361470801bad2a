// Locales of the simulated Windows.
#include <set>

#include "simulated/locale.h"
#include "simulated/machine.h"

namespace {

// Answers locale queries from one shared record, which the setters adjust and a reset returns to
// its defaults. The set holds only exceptions, so a locale never mentioned counts as valid.
struct Locales {
    LCID userDefault = 0x0409;
    std::set<LCID> notInstalled;
};

Locales& State() {
    static Locales locales;
    return locales;
}

const bool registered = [] {
    sim::OnReset([] { State() = Locales{}; });
    return true;
}();

}  // namespace

namespace sim::locale {
void SetUserDefault(LCID locale) { State().userDefault = locale; }
void SetInstalled(LCID locale, bool installed) {
    if (installed) State().notInstalled.erase(locale);
    else State().notInstalled.insert(locale);
}
}  // namespace sim::locale

LCID WINAPI GetUserDefaultLCID() {
    // The result is dropped because this call has no failure value to return.
    sim::Enter("GetUserDefaultLCID");
    return State().userDefault;
}

BOOL WINAPI IsValidLocale(LCID locale, DWORD flags) {
    if (sim::Enter("IsValidLocale")) return FALSE;
    if (flags != LCID_INSTALLED && flags != LCID_SUPPORTED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Both flags get the same answer: after SetInstalled(0x0407, false), either one yields FALSE.
    return State().notInstalled.count(locale) ? FALSE : TRUE;
}
