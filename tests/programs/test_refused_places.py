"""Places the shipped programs refuse, under Wine: a folder name that is one of the system's
own Start Menu folders (kept by the remover), a program placed too close to a drive's root
or started from a share (no installation: nothing written, nothing deleted), and a program so
deep that the help viewer's path is past what a link keeps as a path (no link)."""

import unittest

import wine_prefix
from wine_prefix import Prefix, listing_changes, release_info, tree

REVISION = "18.2"


class RefusedPlaces(unittest.TestCase):
    def setUp(self):
        self.add = wine_prefix.program("AddHelpShortcut")
        self.remove = wine_prefix.program("RemoveHelpShortcut")

    def run_program(self, prefix, program):
        run, lines = prefix.run_traced(program)
        self.assertEqual(run.returncode, 0)
        return lines

    def test_the_systems_own_folders_are_kept(self):
        # Both are there, empty, in a fresh prefix.
        for folder in ("StartUp", "Administrative Tools"):
            with self.subTest(folder), Prefix("system-folder") as prefix:
                installer, remover = prefix.lay_installation(
                    [self.add, self.remove], release_info(folder, REVISION))
                kept = prefix.programs(True) / folder
                self.assertTrue(kept.is_dir())
                before = tree(kept)
                self.run_program(prefix, installer)
                self.assertTrue((kept / "Help" / f"TALVO Help {REVISION}.lnk").is_file())
                lines = self.run_program(prefix, remover)
                self.assertTrue(kept.is_dir(), "\n".join(lines))
                self.assertEqual(tree(kept), before)
                self.assertIn(f'RemoveHelpShortcut: kept folder "{wine_prefix.COMMON_PROGRAMS}'
                              f'\\{folder}": it is one of the system\'s own folders', lines)

    def test_a_program_close_to_the_drives_root_writes_and_deletes_nothing(self):
        for place in (r"C:\a", "C:"):
            with self.subTest(place), Prefix("shallow") as prefix:
                # What a user may lay in the drive's root, and the link it would name.
                settings = prefix.host(r"C:\commonfiles\globalsettings")
                settings.mkdir(parents=True)
                (settings / "relinfo.xml").write_bytes(release_info("S", "R"))
                viewer = prefix.host(r"C:\commonfiles\help\HelpViewer")
                viewer.mkdir(parents=True)
                (viewer / "TALVOHelpViewer.exe").write_bytes(b"MZ")
                link = prefix.programs(True) / "S" / "Help" / "TALVO Help R.lnk"
                link.parent.mkdir(parents=True)
                link.write_bytes(b"a link of some other installation")
                programs = [prefix.copy_in(built, place) for built in (self.add, self.remove)]
                before = prefix.drive_listing()
                for program in programs:
                    lines = self.run_program(prefix, program)
                    changed = listing_changes(before, prefix.drive_listing())
                    self.assertEqual(changed, [], "\n".join(lines))
                    self.assertTrue(any("no installation root: the program lies too close to "
                                        "the root of its drive or share" in line
                                        for line in lines), "\n".join(lines))

    def test_a_program_started_from_a_share_reads_and_changes_nothing(self):
        # Wine gives a program started as \\srv\share\... the module path UNC\srv\share\...:
        # a root relative to the current folder, where a user may have laid a release
        # information file, the help viewer and the link they would name.
        with Prefix("share") as prefix:
            share = prefix.dir / "share"
            (prefix.prefix / "dosdevices" / "unc" / "srv").mkdir(parents=True)
            (prefix.prefix / "dosdevices" / "unc" / "srv" / "share").symlink_to(share)
            for built in (self.add, self.remove):
                placed = share / "a" / "d1" / "d2" / "d3" / "d4"
                placed.mkdir(parents=True, exist_ok=True)
                (placed / built.name).write_bytes(built.read_bytes())
            relative = prefix.dir / "UNC" / "srv" / "share" / "a" / "commonfiles"
            (relative / "globalsettings").mkdir(parents=True)
            (relative / "globalsettings" / "relinfo.xml").write_bytes(release_info("S", "R"))
            (relative / "help" / "HelpViewer").mkdir(parents=True)
            (relative / "help" / "HelpViewer" / "TALVOHelpViewer.exe").write_bytes(b"MZ")
            link = prefix.programs(True) / "S" / "Help" / "TALVO Help R.lnk"
            link.parent.mkdir(parents=True)
            link.write_bytes(b"a link of some other installation")
            before = prefix.drive_listing()
            for name in ("AddHelpShortcut", "RemoveHelpShortcut"):
                with self.subTest(name):
                    lines = self.run_program(prefix, rf"\\srv\share\a\d1\d2\d3\d4\{name}.exe")
                    self.assertEqual(listing_changes(before, prefix.drive_listing()), [],
                                     "\n".join(lines))
                    self.assertIn(f'{name}: no installation root: the program\'s path gives one '
                                  "that is not absolute (a drive letter and a backslash, or a "
                                  "network share), which would be taken relative to the current "
                                  'folder; nothing is done: "UNC\\srv\\share\\a"', lines)

    def test_a_program_at_a_path_of_300_characters_saves_no_link(self):
        with Prefix("long-target") as prefix:
            root = r"C:\Talvo"
            below = r"\d1\d2\d3\d4\AddHelpShortcut.exe"
            while len(root) + len(below) < 300:
                root += "\\" if len(root) % 100 == 99 else "x"
            [installer] = prefix.lay_installation([self.add], release_info("S", REVISION),
                                                  root=root)
            self.assertEqual(len(installer), 300)
            lines = self.run_program(prefix, installer)
            self.assertEqual(tree(prefix.programs(True) / "S"), [], "\n".join(lines))
            self.assertFalse((prefix.programs(True) / "S").exists())
            # Wine 8 gives no final path past MAX_PATH (GetFinalPathNameByHandleW fails with
            # error 234 whatever the buffer), so the release information below this root
            # cannot be judged and its values are not used: the installer stops there, before
            # the target is composed. On Windows, and in the simulation
            # (tests/programs/long_target_simulated_test.cpp), the target's refusal is the reason.
            self.assertTrue(any(line.startswith("AddHelpShortcut: GetFinalPathNameByHandleW ")
                                for line in lines), "\n".join(lines))
            self.assertTrue(any(line.startswith("AddHelpShortcut: the release information "
                                                "cannot be judged, and its values are not used")
                                for line in lines), "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
