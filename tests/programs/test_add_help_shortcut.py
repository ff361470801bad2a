"""AddHelpShortcut.exe at work: a real installation in a fresh Wine prefix, the program run
from its place five levels below the root, the link judged with lnkinfo and the link
header."""

import contextlib
import unittest

import wine_prefix
from wine_prefix import INSTALL_ROOT, Prefix, release_info, tree

HELP_VIEWER = INSTALL_ROOT + r"\commonfiles\help\HelpViewer\TALVOHelpViewer.exe"
HELP_ICON = INSTALL_ROOT + r"\commonfiles\help\HelpViewer\Graphics\TALVO.ico"


class AddHelpShortcut(unittest.TestCase):
    def setUp(self):
        self.built = wine_prefix.program("AddHelpShortcut")

    @contextlib.contextmanager
    def install_and_run(self, release, *arguments, standard_user=False):
        """A fresh prefix with the installation and the program run once in it, exit status
        0; yields (prefix, the Programs folders' trees before the run). The prefix goes
        afterwards."""
        with Prefix("add") as prefix:
            program, = prefix.lay_installation([self.built], release)
            before = {common: tree(prefix.programs(common)) for common in (True, False)}
            command = [program, *arguments]
            if standard_user:
                launcher = prefix.copy_in(wine_prefix.program("restricted_launch"), r"C:\tests")
                command = [launcher, *command]
            run = prefix.run(*command)
            self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
            yield prefix, before

    def assert_only_new(self, prefix, before, common, expected):
        """The Programs folder holds what it held before and exactly the expected new paths;
        the other Programs folder is unchanged."""
        self.assertEqual(sorted(set(tree(prefix.programs(common))) - set(before[common])),
                         sorted(expected))
        self.assertEqual(tree(prefix.programs(not common)), before[not common])

    def assert_help_link(self, path):
        fields, contains = wine_prefix.lnkinfo(path)
        self.assertEqual(fields["Local path"], HELP_VIEWER)
        self.assertEqual(fields["Working directory"], "%HOMEDRIVE%%HOMEPATH%")
        self.assertEqual(fields["Description"], "TALVO Help")
        self.assertEqual(fields["Icon location"], HELP_ICON)
        self.assertEqual(fields["Icon index"], "0")
        self.assertNotIn("Command line arguments", fields)
        self.assertNotIn("a command line arguments string", contains)
        header = wine_prefix.link_header(path)
        self.assertEqual(header["show_command"], 1)  # SW_SHOWNORMAL
        self.assertEqual(header["icon_index"], 0)
        self.assertFalse(header["flags"] & wine_prefix.HAS_ARGUMENTS)
        for flag in (wine_prefix.HAS_NAME, wine_prefix.HAS_WORKING_DIR,
                     wine_prefix.HAS_ICON_LOCATION, wine_prefix.IS_UNICODE):
            self.assertTrue(header["flags"] & flag, hex(flag))

    def test_the_release_information_places_the_link(self):
        cases = [
            ("folder and revision", release_info("Talvo Suite 18", "18.1"),
             ["Talvo Suite 18", "Talvo Suite 18/Help", "Talvo Suite 18/Help/TALVO Help 18.1.lnk"]),
            ("no folder name", release_info(None, "18.1"),
             ["Help", "Help/TALVO Help 18.1.lnk"]),
            ("no revision: a blank before .lnk", release_info("Talvo Suite 18", None),
             ["Talvo Suite 18", "Talvo Suite 18/Help", "Talvo Suite 18/Help/TALVO Help .lnk"]),
            ("no release information at all", None, ["Help", "Help/TALVO Help .lnk"]),
            ("non-ASCII", release_info("Talvo Gr\u00fc\u00dfe \u65e5\u672c", "18.1\u00df"),
             ["Talvo Gr\u00fc\u00dfe \u65e5\u672c", "Talvo Gr\u00fc\u00dfe \u65e5\u672c/Help",
              "Talvo Gr\u00fc\u00dfe \u65e5\u672c/Help/TALVO Help 18.1\u00df.lnk"]),
            ("folder of two components", release_info("Talvo\\Suite 18", "18.1"),
             ["Talvo", "Talvo/Suite 18", "Talvo/Suite 18/Help",
              "Talvo/Suite 18/Help/TALVO Help 18.1.lnk"]),
        ]
        for description, release, expected in cases:
            with self.subTest(description):
                with self.install_and_run(release) as (prefix, before):
                    self.assert_only_new(prefix, before, True, expected)
                    self.assert_help_link(prefix.programs(True) / expected[-1])

    def test_arguments_on_the_command_line_change_nothing(self):
        with self.install_and_run(release_info("Talvo Suite 18", "18.1"), "/uninstall",
                                  "--folder=..\\..", "C:\\") as (prefix, before):
            self.assert_only_new(prefix, before, True, [
                "Talvo Suite 18", "Talvo Suite 18/Help",
                "Talvo Suite 18/Help/TALVO Help 18.1.lnk"])

    def test_a_second_run_saves_the_same_link_again(self):
        with self.install_and_run(release_info("Talvo Suite 18", "18.1")) as (prefix, before):
            link = prefix.programs(True) / "Talvo Suite 18/Help/TALVO Help 18.1.lnk"
            link.write_bytes(b"not a link")
            program = INSTALL_ROOT + r"\d1\d2\d3\d4\AddHelpShortcut.exe"
            self.assertEqual(prefix.run(program).returncode, 0)
            self.assert_only_new(prefix, before, True, [
                "Talvo Suite 18", "Talvo Suite 18/Help",
                "Talvo Suite 18/Help/TALVO Help 18.1.lnk"])
            self.assert_help_link(link)

    def test_a_standard_user_gets_the_link_in_their_own_programs_folder(self):
        expected = ["Talvo Suite 18", "Talvo Suite 18/Help",
                    "Talvo Suite 18/Help/TALVO Help 18.1.lnk"]
        with self.install_and_run(release_info("Talvo Suite 18", "18.1"),
                                  standard_user=True) as (prefix, before):
            self.assert_only_new(prefix, before, False, expected)
            self.assert_help_link(prefix.programs(False) / expected[-1])

    def test_values_that_try_to_leave_the_programs_folder_write_nothing(self):
        cases = [
            ("parents in the folder name", "..\\..\\..\\..\\..\\Escaped", "18.1"),
            ("parents in the revision", "Talvo", "x\\..\\..\\..\\..\\..\\..\\Escaped"),
            ("a drive in the folder name", "C:\\Escaped", "18.1"),
            ("forward slashes", "Talvo/../../../../../Escaped", "18.1"),
            ("a parent hidden by a blank", ".. \\..\\..\\..\\..\\Escaped", "18.1"),
            ("a network path in the revision", "Talvo", "\\\\server\\share"),
            ("a device in the revision", "Talvo", "x\\NUL"),
        ]
        for description, folder, revision in cases:
            with self.subTest(description):
                with self.install_and_run(release_info(folder, revision)) as (prefix, before):
                    self.assert_only_new(prefix, before, True, [])
                    drive = prefix.host("C:\\")
                    self.assertEqual(sorted(p.name for p in drive.rglob("Escaped*")), [])


if __name__ == "__main__":
    unittest.main()
