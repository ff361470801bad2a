"""The shipped programs against a library planted beside them (WINEDEBUG=+pid,+loaddll shows
what their process loads, and from where).

Under this Wine (8.0) both programs load one library by name after their start: user32 loads
uxtheme.dll once COM is initialised (seen with +relay: after SetDefaultDllDirectories, so the
loader searches the system folder only). A marker library planted beside the program under
that name must stay unloaded. What Wine cannot show: the libraries that the static imports
pull in are resolved before the entry point, and Wine looks for them beside the program too
(a planted shcore.dll loads there), where Windows maps its known DLLs from the system folder
whatever lies beside the program; that is left to the import list (program_checks.py)."""

import re
import shutil
import subprocess
import unittest

import wine_prefix
from wine_prefix import Prefix, release_info

# Loaded by name after the programs' start under this Wine.
ON_DEMAND = ("uxtheme.dll",)
PROGRAMS = ("AddHelpShortcut", "RemoveHelpShortcut")
SYSTEM_FOLDER = "c:\\windows\\system32\\"
LOADED = re.compile(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\w+ Loaded L"(.*?)" at ')


def loaded_by(stderr, program):
    """The paths (lower case, single backslashes) that the program's process loaded, in
    order, its own image first."""
    loads = []
    for line in stderr.decode(errors="replace").splitlines():
        match = LOADED.match(line)
        if match:
            loads.append((match.group(1), match.group(2).replace("\\\\", "\\").lower()))
    process = next(pid for pid, path in loads if path.endswith("\\" + program.lower()))
    return [path for pid, path in loads if pid == process]


def run_traced(prefix, program):
    """Runs the program in the prefix with the loader's trace on its standard error; its
    current directory is the prefix's host folder (a Z: path), not the program's own."""
    env = dict(prefix.env(), WINEDEBUG="+pid,+loaddll")
    return subprocess.run(["wine", program], env=env, cwd=prefix.dir, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120, check=False)


class PlantedLibraries(unittest.TestCase):
    def setUp(self):
        self.planted = wine_prefix.program("planted_library")

    def plant(self, prefix, windows_dir, name):
        """The marker library under that name in a folder of the prefix; the host path of the
        marker it would leave."""
        target = prefix.host(windows_dir) / name
        shutil.copy2(self.planted, target)
        return target.with_name(name + ".loaded")

    def test_the_marker_library_leaves_its_marker_when_it_is_loaded(self):
        # Without this, an absent marker would prove nothing. A name of its own: Wine hands
        # out a loaded system library of the same name even for another full path.
        with Prefix("planted") as prefix:
            prefix.host(r"C:\tests").mkdir(parents=True)
            marker = self.plant(prefix, r"C:\tests", "marker.dll")
            prefix.run(r"C:\windows\system32\rundll32.exe", r"C:\tests\marker.dll,Entry")
            self.assertTrue(marker.exists())

    def test_a_library_loaded_on_demand_comes_from_the_system_folder(self):
        # Both programs where they do their work: the link is made, then removed again.
        with Prefix("planted") as prefix:
            programs = prefix.lay_installation(
                [wine_prefix.program(name) for name in PROGRAMS], release_info("Talvo", "9"))
            folder = programs[0].rsplit("\\", 1)[0]
            # Beside the programs, and in the current directory that they run in.
            markers = [self.plant(prefix, folder, library) for library in ON_DEMAND]
            for library in ON_DEMAND:
                shutil.copy2(self.planted, prefix.dir / library)
                markers.append(prefix.dir / (library + ".loaded"))
            for name, program in zip(PROGRAMS, programs):
                with self.subTest(name):
                    run = run_traced(prefix, program)
                    self.assertEqual(run.returncode, 0)
                    loads = loaded_by(run.stderr, name + ".exe")
                    outside = [path for path in loads[1:] if not path.startswith(SYSTEM_FOLDER)]
                    self.assertEqual(outside, [])
                    self.assertEqual([m.name for m in markers if m.exists()], [])
                    for library in ON_DEMAND:
                        self.assertIn(SYSTEM_FOLDER + library, loads,
                                      f"{library} is no longer loaded on demand: plant another")
                    shortcuts = wine_prefix.tree(prefix.programs() / "Talvo")
                    self.assertEqual(bool(shortcuts), name == "AddHelpShortcut", shortcuts)


if __name__ == "__main__":
    unittest.main()
