/*
 * Answers the testbed's calls from the in-memory machine, mostly by handing them straight to the
 * sim functions for files, registry, processes and resources. FreshMachine resets that machine
 * before a test or case, and JudgeMachine settles it afterwards, so what a test sets up here
 * belongs to one run between the two. InstallRoot, ProgramThatEnds and StringModule also place
 * what they name, and so have to be called again on a fresh machine.
 */
#include "simulated/machine.h"
#include "simulated/processes.h"
#include "string_cases.h"
#include "testbed.h"

namespace testbed {

WideString Scratch() {
    static constexpr const char16_t* kScratch = u"C:\\scratch";
    if (!sim::fs::Exists(kScratch)) sim::fs::MakeDirectories(kScratch);
    return kScratch;
}

void WriteBytes(WideStringView path, std::string_view bytes) {
    // A failed ASSERT leaves only this function and the caller runs on; the failure is fatal, so
    // FailedFatally sees it.
    ASSERT_TRUE(sim::fs::Write(path, bytes)) << sim::Utf8(path);
}

std::optional<std::string> ReadBytes(WideStringView path) { return sim::fs::Read(path); }
bool Exists(WideStringView path) { return sim::fs::Exists(path); }
bool IsDirectory(WideStringView path) { return sim::fs::IsDirectory(path); }
void MakeDirectories(WideStringView path) { sim::fs::MakeDirectories(path); }
void Remove(WideStringView path) { sim::fs::Remove(path); }
std::vector<WideString> List(WideStringView directory) { return sim::fs::List(directory); }

bool MakeLink(WideStringView path, WideStringView target, bool directory) {
    return sim::fs::MakeLink(path, target, directory);
}
void RemoveLink(WideStringView path) {
    // A plain file or folder at the path is left alone.
    if (sim::fs::IsLink(path)) sim::fs::Remove(path);
}

void CreateMachineKey(WideStringView path) { sim::registry::CreateKey(HKEY_LOCAL_MACHINE, path); }
void DeleteMachineKey(WideStringView path) { sim::registry::DeleteKey(HKEY_LOCAL_MACHINE, path); }
bool MachineKeyExists(WideStringView path) {
    return sim::registry::KeyExists(HKEY_LOCAL_MACHINE, path);
}

WideString InstallRoot() {
    sim::SetModulePath(u"C:\\Talvo Suite\\root\\d1\\d2\\d3\\d4\\tests.exe");
    return u"C:\\Talvo Suite\\root";
}

WideString ProgramThatEnds() {
    constexpr const char16_t* kProgram = u"C:\\tests\\child.exe";
    // The 7 is the exit code the command line below asks for. That function only gives the text,
    // so this one must be called first for the program to be there.
    sim::proc::InstallProgram(kProgram, {0, 7});
    return kProgram;
}
WideString ProgramThatEndsCommandLine() { return u"\"C:\\tests\\child.exe\" exit 7"; }

// The simulation's programs run until they are ended, whatever their command line.
WideString InstallRunningProgram(const WideString& path) {
    sim::proc::InstallProgram(path);
    return u"\"" + path + u"\" wait";
}

HMODULE StringModule() {
    HMODULE module = sim::resources::Module(u"tests.exe");
    // Stores the whole table at each call, so the module is filled whichever test asks first.
    for (const auto& stored : kStoredStrings)
        sim::resources::SetString(module, static_cast<WORD>(stored.id), stored.text);
    return module;
}

bool OnWine() { return false; }

void FreshMachine() { sim::Reset(); }

void JudgeMachine() {
    // Each line becomes a nonfatal failure, so all of them are reported and FailedFatally does not
    // count them.
    for (const auto& line : sim::Settle()) ADD_FAILURE() << line;
}

WideString Wide(std::string_view utf8) { return sim::Utf16(utf8); }
std::string Narrow(WideStringView wide) { return sim::Utf8(wide); }

}  // namespace testbed
