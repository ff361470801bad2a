"""RemoveHelpShortcut.exe at work, after AddHelpShortcut.exe: a real installation in a fresh
Wine prefix, both programs run from their place five levels below the root, the Start Menu
judged from the outside by the files and folders it holds."""

import shutil
import unittest

import wine_prefix
from wine_prefix import Prefix, release_info, tree

FOLDER = "Talvo Suite 18"
REVISION = "18.2"


class RemoveHelpShortcut(unittest.TestCase):
    def setUp(self):
        self.add = wine_prefix.program("AddHelpShortcut")
        self.remove = wine_prefix.program("RemoveHelpShortcut")

    def prefix(self, release):
        """A fresh prefix with the installation and both programs; keeps their Windows paths
        and the launcher of a standard user's run."""
        prefix = Prefix("remove")
        self.installer, self.remover = prefix.lay_installation([self.add, self.remove], release)
        self.launcher = prefix.copy_in(wine_prefix.program("restricted_launch"), r"C:\tests")
        return prefix

    def run_program(self, prefix, program, *arguments, standard_user=False):
        command = [program, *arguments]
        if standard_user:
            command = [self.launcher, *command]
        run = prefix.run(*command)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))

    @staticmethod
    def trees(prefix):
        return {common: tree(prefix.programs(common)) for common in (True, False)}

    def test_after_installing_and_removing_the_start_menu_is_as_before(self):
        cases = [
            ("folder name and revision", release_info(FOLDER, REVISION),
             f"{FOLDER}/Help/TALVO Help {REVISION}.lnk", ()),
            ("command-line arguments change nothing", release_info(FOLDER, REVISION),
             f"{FOLDER}/Help/TALVO Help {REVISION}.lnk", ("/remove", "..\\..", "C:\\")),
            # The installer keeps the blank before ".lnk"; the remover takes that link too.
            ("no revision", release_info(FOLDER, None), f"{FOLDER}/Help/TALVO Help .lnk", ()),
            # The Help folder right below the Programs folder goes; the Programs folder stays.
            ("no folder name", release_info(None, REVISION),
             f"Help/TALVO Help {REVISION}.lnk", ()),
            ("non-ASCII", release_info("Talvo Gr\u00fc\u00dfe \u65e5\u672c", "18.2\u00df"),
             "Talvo Gr\u00fc\u00dfe \u65e5\u672c/Help/TALVO Help 18.2\u00df.lnk", ()),
            ("folder of two components", release_info("Talvo\\Suite 18", REVISION),
             f"Talvo/Suite 18/Help/TALVO Help {REVISION}.lnk", ()),
        ]
        for description, release, link, arguments in cases:
            with self.subTest(description), self.prefix(release) as prefix:
                before = self.trees(prefix)
                self.run_program(prefix, self.installer)
                self.assertTrue((prefix.programs(True) / link).is_file())
                self.run_program(prefix, self.remover, *arguments)
                self.assertEqual(self.trees(prefix), before)
                self.assertTrue(prefix.programs(True).is_dir())

    def test_what_else_the_folders_hold_keeps_them(self):
        with self.prefix(release_info(FOLDER, REVISION)) as prefix:
            product = prefix.programs(True) / FOLDER
            cases = [
                # Another visible file keeps Help; the product folder lists nothing but still
                # holds Help, so its removal fails and it stays.
                ("another file in Help", "Help/notes.txt",
                 ["Help", "Help/notes.txt"]),
                ("another shortcut in the product folder", "Suite 18.2.lnk", ["Suite 18.2.lnk"]),
                ("another shortcut in a subfolder", "Tools/Tool.lnk", ["Tools", "Tools/Tool.lnk"]),
            ]
            for description, other, left in cases:
                with self.subTest(description):
                    shutil.rmtree(product, ignore_errors=True)
                    self.run_program(prefix, self.installer)
                    (product / other).parent.mkdir(parents=True, exist_ok=True)
                    (product / other).write_bytes(b"mine")
                    self.run_program(prefix, self.remover)
                    self.assertEqual(tree(product), left)

    def test_a_hidden_file_is_not_listed_and_does_not_keep_the_removal_from_being_tried(self):
        with self.prefix(release_info(FOLDER, REVISION)) as prefix:
            self.run_program(prefix, self.installer)
            help_folder = prefix.programs(True) / FOLDER / "Help"
            # Wine takes a Unix dotfile for a hidden file: the shell lists nothing, the
            # removal is tried and fails, since the folder is not empty.
            (help_folder / ".directory").write_bytes(b"x")
            self.run_program(prefix, self.remover)
            self.assertEqual(tree(prefix.programs(True) / FOLDER), ["Help", "Help/.directory"])

    def test_this_installations_link_of_another_revision_goes_too(self):
        # The release information changed since the install: the composed link is not there,
        # and the search finds the installer's by its target.
        with self.prefix(release_info(FOLDER, "18.1")) as prefix:
            before = self.trees(prefix)
            self.run_program(prefix, self.installer)
            settings = prefix.host(wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings")
            (settings / "relinfo.xml").write_bytes(release_info(FOLDER + " Renamed", REVISION))
            self.run_program(prefix, self.remover)
            self.assertEqual(self.trees(prefix), before)

    def test_without_release_information_nothing_is_created_and_the_search_takes_the_link(self):
        # Missing before the install (its folder there, or not), or deleted after it: neither
        # program creates relinfo.xml, and the remover's search finds the link by its target.
        cases = [("folder there", None, True), ("folder missing", None, False),
                 ("deleted after the install", release_info(FOLDER, REVISION), True)]
        for description, release, keep_folder in cases:
            with self.subTest(description), self.prefix(release) as prefix:
                settings = prefix.host(wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings")
                if keep_folder:
                    settings.mkdir(parents=True, exist_ok=True)
                before = self.trees(prefix)
                self.run_program(prefix, self.installer)
                link = (f"{FOLDER}/Help/TALVO Help {REVISION}.lnk" if release
                        else "Help/TALVO Help .lnk")
                self.assertTrue((prefix.programs(True) / link).is_file())
                (settings / "relinfo.xml").unlink(missing_ok=True)
                installation = tree(prefix.host(wine_prefix.INSTALL_ROOT))
                self.run_program(prefix, self.remover)
                self.assertEqual(self.trees(prefix), before)
                self.assertEqual(tree(prefix.host(wine_prefix.INSTALL_ROOT)), installation)
                self.assertFalse((settings / "relinfo.xml").exists())

    def test_the_search_enters_no_symbolic_link_below_the_programs_folder(self):
        # Wine shows a Unix symbolic link to a folder as a reparse point (attributes 0x410):
        # the search does not enter it, so this installation's link behind it stays.
        with self.prefix(release_info("Behind", REVISION)) as prefix:
            self.run_program(prefix, self.installer)
            programs = prefix.programs(True)
            outside = prefix.host(r"C:\Outside")
            shutil.move(str(programs / "Behind"), str(outside))
            (programs / "Behind").symlink_to(outside, target_is_directory=True)
            settings = prefix.host(wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings")
            (settings / "relinfo.xml").write_bytes(release_info(FOLDER, REVISION))
            self.run_program(prefix, self.remover)
            self.assertEqual(tree(outside), ["Help", f"Help/TALVO Help {REVISION}.lnk"])
            self.assertTrue((programs / "Behind").is_symlink())

    def test_other_rights_than_the_installers_look_in_the_other_folder(self):
        link = f"{FOLDER}/Help/TALVO Help {REVISION}.lnk"
        for description, installer_standard, common in (
                ("installed elevated, removed as a standard user", False, True),
                ("installed as a standard user, removed elevated", True, False)):
            with self.subTest(description), self.prefix(release_info(FOLDER, REVISION)) as prefix:
                before = self.trees(prefix)
                self.run_program(prefix, self.installer, standard_user=installer_standard)
                installed = self.trees(prefix)
                self.assertTrue((prefix.programs(common) / link).is_file())
                self.run_program(prefix, self.remover, standard_user=not installer_standard)
                self.assertEqual(self.trees(prefix), installed)
                self.run_program(prefix, self.remover, standard_user=installer_standard)
                self.assertEqual(self.trees(prefix), before)

    def test_release_information_that_tries_to_leave_the_programs_folder_removes_nothing(self):
        # Each case lays, outside the Programs folder, the empty folders and the link its
        # values would reach if they were followed.
        cases = [
            ("parent in the folder name", release_info("..\\Escaped", REVISION),
             ["Start Menu/Escaped/Help"], [f"Start Menu/Escaped/Help/TALVO Help {REVISION}.lnk"]),
            ("two parents", release_info("..\\..\\Escaped", REVISION),
             ["Escaped/Help"], [f"Escaped/Help/TALVO Help {REVISION}.lnk"]),
            ("the parent itself", release_info("..", REVISION),
             ["Start Menu/Help"], [f"Start Menu/Help/TALVO Help {REVISION}.lnk"]),
            ("parent after a blank", release_info(".. ", REVISION),
             ["Start Menu/Help"], [f"Start Menu/Help/TALVO Help {REVISION}.lnk"]),
            ("parents in the revision", release_info(FOLDER, "x\\..\\..\\..\\..\\Escaped\\y"),
             ["Start Menu/Escaped"], ["Start Menu/Escaped/y.lnk"]),
            ("a drive in the folder name", release_info("C:\\Escaped", REVISION),
             ["Escaped/Help"], [f"Escaped/Help/TALVO Help {REVISION}.lnk"]),
            ("forward slashes", release_info("x/../../Escaped", REVISION),
             ["Start Menu/Escaped/Help"], [f"Start Menu/Escaped/Help/TALVO Help {REVISION}.lnk"]),
        ]
        with self.prefix(release_info(FOLDER, REVISION)) as prefix:
            # Paths below C:\ProgramData\Microsoft\Windows, where the Start Menu lies.
            windows = prefix.programs(True).parent.parent
            drive = prefix.host("C:\\")
            settings = prefix.host(wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings")
            for description, release, folders, links in cases:
                with self.subTest(description):
                    for base in (windows, drive):
                        shutil.rmtree(base / "Escaped", ignore_errors=True)
                        shutil.rmtree(base / "Start Menu" / "Escaped", ignore_errors=True)
                        shutil.rmtree(base / "Start Menu" / "Help", ignore_errors=True)
                    base = drive if description == "a drive in the folder name" else windows
                    for folder in folders:
                        (base / folder).mkdir(parents=True)
                    (settings / "relinfo.xml").write_bytes(release)
                    outside = tree(windows) + tree(drive / "Escaped")
                    # The empty folders first: with a link in them they would not be empty.
                    self.run_program(prefix, self.remover)
                    self.assertEqual(tree(windows) + tree(drive / "Escaped"), outside)
                    for link in links:
                        (base / link).parent.mkdir(parents=True, exist_ok=True)
                        (base / link).write_bytes(b"L")
                    outside = tree(windows) + tree(drive / "Escaped")
                    self.run_program(prefix, self.remover)
                    self.assertEqual(tree(windows) + tree(drive / "Escaped"), outside)
            for base in (windows, drive):
                shutil.rmtree(base / "Escaped", ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
