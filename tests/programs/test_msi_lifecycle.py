"""The sample suite's installer under Wine's msiexec, in a prefix of its own, in both its forms
(built with wixl): the programs (examples/msi/suite.wxs) and the custom actions' DLL
(examples/msi/suite-actions.wxs). Installing runs AddHelpShortcut, a major upgrade leaves only
the new version's link, uninstalling leaves the Programs folder as it was. The Start Menu and
the installed files are judged from outside; the DLL's trace, from the installer's log."""

import os
import pathlib
import shutil
import subprocess
import unittest

import wine_prefix
from wine_prefix import Prefix, release_info, tree

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
SUITE = SOURCE_DIR / "examples" / "msi" / "suite.wxs"
SUITE_ACTIONS = SOURCE_DIR / "examples" / "msi" / "suite-actions.wxs"
INSTALL_ROOT = r"C:\Program Files\Talvo Suite"
HELP_VIEWER = INSTALL_ROOT + r"\commonfiles\help\HelpViewer\TALVOHelpViewer.exe"
FOLDER = "Talvo Suite 9"
COMMON_PROGRAMS = wine_prefix.COMMON_PROGRAMS


class SuiteInstallerTest(unittest.TestCase):
    SOURCE = SUITE
    SHIPPED = {"AddHelpShortcut": "AddHelpShortcut.exe",
               "RemoveHelpShortcut": "RemoveHelpShortcut.exe"}

    def setUp(self):
        self.prefix = Prefix("msi")
        self.addCleanup(self.prefix.__exit__, None, None, None)
        self.before = tree(self.prefix.programs())
        self.logs = 0

    def package(self, version, release):
        """The suite's package of that version holding that release information; its Windows
        path in the prefix (drive Z: is the host's root). wixl takes the files from the
        folder it runs in."""
        files = self.prefix.dir / f"suite-{version}"
        files.mkdir()
        for name, file in self.SHIPPED.items():
            shutil.copy2(wine_prefix.program(name), files / file)
        (files / "relinfo.xml").write_bytes(release)
        # A stand-in for the suite's help viewer: the link only needs its target on disk.
        (files / "TALVOHelpViewer.exe").write_bytes(b"the suite's help viewer")
        package = files / "suite.msi"
        run = subprocess.run(["wixl", "-a", "x64", "-D", f"Version={version}", "-o",
                              str(package), str(self.SOURCE)], cwd=files, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, check=False)
        self.assertEqual(run.returncode, 0, run.stdout.decode(errors="replace"))
        return self.windows_path(package)

    @staticmethod
    def windows_path(host_path):
        return "Z:" + str(host_path).replace("/", "\\")

    def msiexec(self, *arguments):
        """Runs msiexec with a verbose log of its own; the log's lines."""
        self.logs += 1
        log = self.prefix.dir / f"msiexec-{self.logs}.log"
        run = self.prefix.run("msiexec", *arguments, "/qn", "/l*v", self.windows_path(log),
                              timeout=300)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        return log.read_bytes().decode("ascii", errors="replace").splitlines()

    def assert_start_menu(self, links):
        """The all-users Programs folder holds what it held before and the links given (with
        their folders), each pointing to the installed help viewer, which is there."""
        folders = {str(pathlib.PurePosixPath(link).parent) for link in links}
        folders |= {str(pathlib.PurePosixPath(folder).parent) for folder in folders}
        expected = set(self.before) | set(links) | (folders - {"."})
        self.assertEqual(tree(self.prefix.programs()), sorted(expected))
        for link in links:
            fields, _ = wine_prefix.lnkinfo(self.prefix.programs() / link)
            self.assertEqual(fields["Local path"], HELP_VIEWER)
        self.assertEqual(bool(links), self.prefix.host(HELP_VIEWER).is_file())

    def installed_files(self):
        root = self.prefix.host(INSTALL_ROOT)
        return [p for p in tree(root) if (root / p).is_file()]


class SuiteInstaller(SuiteInstallerTest):
    def test_install_upgrade_and_uninstall(self):
        first = self.package("9.1.0", release_info(FOLDER, "9.1"))
        second = self.package("9.2.0", release_info(FOLDER, "9.2"))

        self.msiexec("/i", first)
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.1.lnk"])
        self.assertIn("commonfiles/setup/helpshortcut/x64/AddHelpShortcut.exe",
                      self.installed_files())

        # The old version's uninstallation runs first and takes its link away.
        self.msiexec("/i", second)
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.2.lnk"])

        self.msiexec("/x", second)
        self.assert_start_menu([])
        self.assertEqual(self.installed_files(), [])

    def test_uninstall_after_the_release_information_was_deleted(self):
        # The remover finds the link by its target, and creates no relinfo.xml in the
        # installation it is removing: nothing of the installation is left behind.
        package = self.package("9.1.0", release_info(FOLDER, "9.1"))
        self.msiexec("/i", package)
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.1.lnk"])
        settings = self.prefix.host(INSTALL_ROOT + r"\commonfiles\globalsettings")
        (settings / "relinfo.xml").unlink()
        self.msiexec("/x", package)
        self.assert_start_menu([])
        self.assertEqual(self.installed_files(), [])
        self.assertFalse(settings.exists())

    def test_a_repair_leaves_exactly_one_link(self):
        # The installer run again with another revision in the installed relinfo.xml (as an
        # administrator's edit or a patch would leave it) writes that revision's link and takes
        # the first; the repair restores the package's relinfo.xml and runs the installer
        # again, which writes the package's link and takes the other. (Wine 8's msiexec /fa
        # does not repair; REINSTALL=ALL does.)
        package = self.package("9.1.0", release_info(FOLDER, "9.1"))
        self.msiexec("/i", package)
        settings = self.prefix.host(INSTALL_ROOT + r"\commonfiles\globalsettings")
        (settings / "relinfo.xml").write_bytes(release_info(FOLDER, "9.1 patched"))
        installer = INSTALL_ROOT + r"\commonfiles\setup\helpshortcut\x64\AddHelpShortcut.exe"
        self.assertEqual(self.prefix.run(installer).returncode, 0)
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.1 patched.lnk"])
        self.msiexec("/i", package, "REINSTALL=ALL", "REINSTALLMODE=amus")
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.1.lnk"])
        self.msiexec("/x", package)
        self.assert_start_menu([])

    def test_empty_release_information_installs_and_uninstalls_cleanly(self):
        # No folder name and no revision: the link lies in a Help folder right below the
        # Programs folder, with a blank before ".lnk".
        package = self.package("9.1.0", b"")
        self.msiexec("/i", package)
        self.assert_start_menu(["Help/TALVO Help .lnk"])
        self.msiexec("/x", package)
        self.assert_start_menu([])
        self.assertEqual(self.installed_files(), [])



def link_path(*below):
    return "\\".join((COMMON_PROGRAMS,) + below)


class SuiteInstallerWithCustomActions(SuiteInstallerTest):
    """The DLL form: the Programs folder after each step as the programs leave it, and the
    installer's log holding the trace lines of the step's actions."""
    SOURCE = SUITE_ACTIONS
    SHIPPED = {"HelpShortcutActions": "HelpShortcutActions.dll"}

    def assert_logged(self, log, *lines):
        for line in lines:
            self.assertIn(line, log, "\n".join(l for l in log if "HelpShortcut" in l))

    def assert_run_logged(self, log, entry):
        """The entry's run is in the log from its start to its end, each line its own."""
        version = os.environ["INSTALL_SUPPORT_VERSION"]
        self.assert_logged(log, f"{entry}: version {version} starts",
                           f'{entry}: installation root "{INSTALL_ROOT}"', f"{entry}: ends")

    def test_install_upgrade_and_uninstall(self):
        first = self.package("9.1.0", release_info(FOLDER, "9.1"))
        second = self.package("9.2.0", release_info(FOLDER, "9.2"))
        first_link = link_path(FOLDER, "Help", "TALVO Help 9.1.lnk")
        second_link = link_path(FOLDER, "Help", "TALVO Help 9.2.lnk")

        log = self.msiexec("/i", first)
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.1.lnk"])
        self.assert_run_logged(log, "AddHelpShortcut")
        self.assert_logged(log, f'AddHelpShortcut: saved link "{first_link}"')
        self.assertNotIn("HelpShortcutActions.dll", self.installed_files())

        # The old version's uninstallation runs first and takes its link. It is an installer
        # session of its own, which Wine 8's msiexec does not write into this log: the new
        # version's run shows that it found the folders gone.
        log = self.msiexec("/i", second)
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.2.lnk"])
        self.assert_run_logged(log, "AddHelpShortcut")
        self.assert_logged(log, f'AddHelpShortcut: created folder "{link_path(FOLDER)}"',
                           f'AddHelpShortcut: saved link "{second_link}"')

        log = self.msiexec("/x", second)
        self.assert_start_menu([])
        self.assertEqual(self.installed_files(), [])
        self.assert_run_logged(log, "RemoveHelpShortcut")
        self.assert_logged(log, f'RemoveHelpShortcut: deleted link "{second_link}"')
        self.assertFalse(any(line.startswith("AddHelpShortcut:") for line in log))

    def test_uninstall_after_the_release_information_was_deleted(self):
        package = self.package("9.1.0", release_info(FOLDER, "9.1"))
        self.msiexec("/i", package)
        settings = self.prefix.host(INSTALL_ROOT + r"\commonfiles\globalsettings")
        (settings / "relinfo.xml").unlink()
        log = self.msiexec("/x", package)
        self.assert_start_menu([])
        self.assertEqual(self.installed_files(), [])
        self.assertFalse(settings.exists())
        self.assert_run_logged(log, "RemoveHelpShortcut")
        self.assert_logged(
            log, f'RemoveHelpShortcut: no release information: no file at "{INSTALL_ROOT}'
                 r'\commonfiles\globalsettings\relinfo.xml"',
            f'RemoveHelpShortcut: deleted link "{link_path(FOLDER, "Help", "TALVO Help 9.1.lnk")}"')

    def test_a_repair_puts_the_link_back(self):
        # A user deleted the link, and changed the installed relinfo.xml; the repair restores
        # the package's file before the action runs, which writes the package's link again.
        package = self.package("9.1.0", release_info(FOLDER, "9.1"))
        self.msiexec("/i", package)
        link = self.prefix.programs() / FOLDER / "Help" / "TALVO Help 9.1.lnk"
        link.unlink()
        settings = self.prefix.host(INSTALL_ROOT + r"\commonfiles\globalsettings")
        (settings / "relinfo.xml").write_bytes(release_info(FOLDER, "9.1 patched"))
        log = self.msiexec("/i", package, "REINSTALL=ALL", "REINSTALLMODE=amus")
        self.assert_start_menu([f"{FOLDER}/Help/TALVO Help 9.1.lnk"])
        self.assert_run_logged(log, "AddHelpShortcut")
        self.assert_logged(log, 'AddHelpShortcut: startMenuShortcutAppendRevision "9.1"',
                           f'AddHelpShortcut: saved link "{link_path(FOLDER, "Help", "TALVO Help 9.1.lnk")}"')
        self.msiexec("/x", package)
        self.assert_start_menu([])

    def test_brackets_in_a_line_are_logged_as_they_stand(self):
        # The installer formats a message's text, where [name] stands for a property and {...}
        # may vanish: each line is logged as it stands.
        folder = "[INSTALLROOT] [1] {x} {[ProductCode]} Suite"
        package = self.package("9.1.0", release_info(folder, "9.1"))
        log = self.msiexec("/i", package)
        self.assert_start_menu([f"{folder}/Help/TALVO Help 9.1.lnk"])
        self.assert_logged(log, f'AddHelpShortcut: startMenuFolderName "{folder}"')
        log = self.msiexec("/x", package)
        self.assert_start_menu([])
        self.assert_logged(log, f'RemoveHelpShortcut: startMenuFolderName "{folder}"')


if __name__ == "__main__":
    unittest.main()
