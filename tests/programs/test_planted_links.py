"""Links planted where the shipped programs work, under Wine: in the Start Menu the product
folder, the Help folder or the link file itself, in the installation the settings folder or
relinfo.xml itself, a symbolic link of the host that leads outside, to a folder, to a file or
nowhere. Each case installs, then removes; a listing of the whole drive, with every file's size
and contents, is the same before and after each program outside the Programs folder, and the
planted link and what it leads to are as they were. A link in the installation is not read
through: the programs act as without release information, and after the pair the Programs
folder is as before.

Wine 8 can show only symbolic links of the host: it makes no links itself (CreateSymbolicLinkW
reports success and makes nothing, FSCTL_SET_REPARSE_POINT is not supported), so junctions and
mount points are shown by the simulation alone. A host link to a folder Wine shows as a reparse
point; one to a file as that file (only the final path of an opened handle tells), and one that
leads nowhere as missing."""

import shutil
import unittest

import wine_prefix
from wine_prefix import COMMON_PROGRAMS, Prefix, listing_changes, release_info, tree

FOLDER = "Talvo Suite 18"
REVISION = "18.2"
PRODUCT = f"{COMMON_PROGRAMS}\\{FOLDER}"
HELP = f"{PRODUCT}\\Help"
LINK = f"{HELP}\\TALVO Help {REVISION}.lnk"

SETTINGS = wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings"
RELINFO = SETTINGS + r"\relinfo.xml"

REPARSE_POINT = "it is a reparse point (a junction, mount point or symbolic link)"
VICTIM_RELEASE = release_info("Victim Product", "9")

# Where the link is planted, where it leads, a file laid there first (or None: with its bytes,
# or the victim's own), and what the installer says of it.
CASES = [
    # Opened relative to the folder above it, a folder link shows no reparse point on its handle
    # under Wine; its final path shows where it leads.
    ("the product folder, to the system's folder", PRODUCT, r"C:\windows", None,
     'it lies elsewhere, at "\\\\?\\C:\\windows"'),
    ("the Help folder, to a folder", HELP, r"C:\victim", r"C:\victim\keep.txt",
     'it lies elsewhere, at "\\\\?\\C:\\victim"'),
    # The creation of the folder fails (the name is taken), and what holds it cannot be seen.
    ("the Help folder, leading nowhere", HELP, r"C:\victim\gone", None, REPARSE_POINT),
    ("the link file, to a file", LINK, r"C:\victim\keep.dll", r"C:\victim\keep.dll",
     'it lies elsewhere, at "\\\\?\\C:\\victim\\keep.dll"'),
    # A new file of that name cannot be made: something holds the name unseen.
    ("the link file, leading nowhere", LINK, r"C:\windows\system32\planted.dll", None,
     REPARSE_POINT),
    # Followed, the lookups would create relinfo.xml in the system's folder.
    ("the settings folder, to the system's folder", SETTINGS, r"C:\windows\system32", None,
     REPARSE_POINT),
    # Followed, its values would be taken.
    ("relinfo.xml, to a file", RELINFO, r"C:\victim\relinfo.xml",
     (r"C:\victim\relinfo.xml", VICTIM_RELEASE),
     'it lies elsewhere, at "\\\\?\\C:\\victim\\relinfo.xml"'),
    # Wine shows it as missing; followed, the lookups would create its target.
    ("relinfo.xml, leading nowhere", RELINFO, r"C:\windows\system32\planted.dll", None,
     f'no release information: no file at "{RELINFO}"'),
]


class PlantedLinks(unittest.TestCase):
    def setUp(self):
        self.programs = [wine_prefix.program("AddHelpShortcut"),
                         wine_prefix.program("RemoveHelpShortcut")]

    def run_program(self, prefix, program):
        run, lines = prefix.run_traced(program)
        self.assertEqual(run.returncode, 0)
        return lines

    def test_nothing_outside_the_programs_folder_changes(self):
        for description, where, target, laid, said in CASES:
            with self.subTest(description), Prefix("planted") as prefix:
                installer, remover = prefix.lay_installation(
                    self.programs, release_info(FOLDER, REVISION))
                if laid:
                    path, data = laid if isinstance(laid, tuple) else (laid, b"the victim's own")
                    prefix.host(path).parent.mkdir(parents=True, exist_ok=True)
                    prefix.host(path).write_bytes(data)
                if where != PRODUCT:
                    prefix.host(where).parent.mkdir(parents=True, exist_ok=True)
                # The installation's own settings folder or file gives way to the link.
                if prefix.host(where).is_dir():
                    shutil.rmtree(prefix.host(where))
                elif prefix.host(where).exists():
                    prefix.host(where).unlink()
                link = prefix.plant_link(where, target)
                programs = prefix.programs(True)
                in_installation = where in (SETTINGS, RELINFO)
                programs_before = tree(programs)
                before = prefix.drive_listing(skip=[programs])
                for program in (installer, remover):
                    lines = self.run_program(prefix, program)
                    changed = listing_changes(before, prefix.drive_listing(skip=[programs]))
                    self.assertEqual(changed, [], f"after {program}:\n" + "\n".join(lines))
                    self.assertTrue(link.is_symlink())
                    self.assertEqual(link.readlink(), prefix.host(target))
                    if program == installer:
                        self.assertTrue(any(said in line for line in lines), "\n".join(lines))
                        if in_installation:
                            self.assertTrue((programs / "Help" / "TALVO Help .lnk").is_file())
                    elif in_installation:
                        self.assertEqual(tree(programs), programs_before)

    def test_the_search_enters_no_link_to_a_folder(self):
        """A link below the Programs folder that leads to a folder outside holding a link of
        this installation: the remover's search does not enter it. Entered, the link would be
        found and loaded, and only the deletion's own check would keep it, saying so of the
        planted link; so no line names it, and the link outside is as it was."""
        with Prefix("planted-search") as prefix:
            installer, remover = prefix.lay_installation(
                self.programs, release_info(FOLDER, REVISION))
            self.run_program(prefix, installer)
            self.assertTrue(prefix.host(LINK).is_file())
            outside = prefix.host(r"C:\victim\Help\TALVO Help 1.lnk")
            outside.parent.mkdir(parents=True)
            shutil.copyfile(prefix.host(LINK), outside)
            held = outside.read_bytes()
            planted = f"{COMMON_PROGRAMS}\\Planted"
            prefix.plant_link(planted, r"C:\victim")
            lines = self.run_program(prefix, remover)
            self.assertFalse(prefix.host(LINK).exists(), "\n".join(lines))
            self.assertEqual([line for line in lines if "Planted" in line], [])
            self.assertEqual(outside.read_bytes(), held)
            self.assertTrue(prefix.host(planted).is_symlink())


if __name__ == "__main__":
    unittest.main()
