"""The two shipped programs as a pair under Wine: for every release information, what
AddHelpShortcut.exe writes RemoveHelpShortcut.exe takes away again, and what the installer
refuses to compose it writes nothing of; without an installation root neither acts; a
release information file that another program holds open for writing is still read; one that
another program holds to itself is waited for about a second, and read when it is let go in
that time, and otherwise counts as unreadable. All of it in one prefix, with its server kept up
between the runs."""

import subprocess
import unittest

import wine_prefix
from wine_prefix import Prefix, debug_output, release_info, tree

REVISION = "18.2"
LONG_FOLDER = "\\".join(["c" * 60] * 8)


class HelpShortcutPair(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.add = wine_prefix.program("AddHelpShortcut")
        cls.remove = wine_prefix.program("RemoveHelpShortcut")

    def setUp(self):
        self.prefix = Prefix("pair")
        self.addCleanup(self.prefix.__exit__, None, None, None)
        # One server for all the runs of this prefix: a run then costs tens of milliseconds.
        # It keeps whatever output it was given open, so it is given none.
        # The first program run starts the prefix's own services, which live as long as the
        # server and keep the output they inherit open: that program is given none either.
        for command in (["wineserver", "-p"], ["wine", "cmd.exe", "/c", "exit"]):
            subprocess.run(command, env=self.prefix.env(), cwd=self.prefix.dir,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=True, timeout=120)
        self.installer, self.remover = self.prefix.lay_installation([self.add, self.remove])
        self.settings = self.prefix.host(wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings")
        # What another product keeps in the Programs folders.
        for common in (True, False):
            other = self.prefix.programs(common) / "Other" / "Help"
            other.mkdir(parents=True, exist_ok=True)
            (other / f"TALVO Help {REVISION}.lnk").write_bytes(b"another product's")

    def run_program(self, program):
        # No output is captured: what a program starts (the COM server, say) outlives it in a
        # persistent prefix and would keep a captured pipe open.
        run = subprocess.run(["wine", program], env=self.prefix.env(), cwd=self.prefix.dir,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, timeout=120, check=False)
        self.assertEqual(run.returncode, 0)

    def trees(self):
        return {common: tree(self.prefix.programs(common)) for common in (True, False)}

    def test_what_the_installer_writes_the_remover_takes_away(self):
        # The link the installer writes below the all-users Programs folder; None: it refuses
        # the composition and writes nothing.
        cases = [
            ("folder name and revision", release_info("Talvo Suite 18", REVISION),
             f"Talvo Suite 18/Help/TALVO Help {REVISION}.lnk"),
            ("non-ASCII", release_info("Talvo Gr\u00fc\u00dfe \u65e5\u672c", "18.2\u00df"),
             "Talvo Gr\u00fc\u00dfe \u65e5\u672c/Help/TALVO Help 18.2\u00df.lnk"),
            ("several components", release_info("Talvo\\Suite\\18", REVISION),
             f"Talvo/Suite/18/Help/TALVO Help {REVISION}.lnk"),
            ("no revision", release_info("Talvo Suite 18", None),
             "Talvo Suite 18/Help/TALVO Help .lnk"),
            ("no folder name", release_info(None, REVISION), f"Help/TALVO Help {REVISION}.lnk"),
            # Trailing dots and blanks go from every component, on both sides alike.
            ("a folder name ending in a blank", release_info("Acme ", REVISION),
             f"Acme/Help/TALVO Help {REVISION}.lnk"),
            ("a folder name ending in a dot and a blank", release_info("Acme. ", REVISION),
             f"Acme/Help/TALVO Help {REVISION}.lnk"),
            ("a product folder like Acme Inc.", release_info("Acme Inc.", REVISION),
             f"Acme Inc/Help/TALVO Help {REVISION}.lnk"),
            ("a blank before an inner backslash", release_info("Acme \\Works", REVISION),
             f"Acme/Works/Help/TALVO Help {REVISION}.lnk"),
            # The revision is part of one file name.
            ("a backslash in the revision", release_info("Acme", "x\\y"), None),
            # Nine folders the remover could not reach.
            ("eight components of 60 characters", release_info(LONG_FOLDER, REVISION), None),
        ]
        for description, release, link in cases:
            with self.subTest(description):
                self.settings.mkdir(parents=True, exist_ok=True)
                (self.settings / "relinfo.xml").write_bytes(release)
                before = self.trees()
                self.run_program(self.installer)
                if link is None:
                    self.assertEqual(self.trees(), before)
                else:
                    self.assertTrue((self.prefix.programs(True) / link).is_file())
                    added = set(self.trees()[True]) - set(before[True])
                    parts = link.split("/")
                    self.assertEqual(added, {"/".join(parts[:n]) for n in range(1, len(parts) + 1)}
                                     - set(before[True]))
                self.run_program(self.remover)
                self.assertEqual(self.trees(), before)

    def test_without_an_installation_root_neither_program_acts(self):
        # Wine starts a program from a path past the 520 characters the programs take their
        # own path into: they do not know their installation.
        root = "C:\\" + "\\".join(["r" * 200] * 3)
        installer, remover = self.prefix.lay_installation(
            [self.add, self.remove], release_info("Talvo Suite 18", ""), root=root)
        self.assertGreater(len(installer), 520)
        # Where a guess at the installation would lead: the current drive's root, and the Help
        # folder of no folder name, where another product's link of no revision lies.
        own_help = self.prefix.programs(True) / "Help"
        own_help.mkdir(parents=True, exist_ok=True)
        (own_help / "TALVO Help .lnk").write_bytes(b"another product's")
        before = self.trees()
        for program in (installer, remover):
            with self.subTest(program[-22:]):
                self.run_program(program)
                self.assertEqual(self.trees(), before)
                self.assertEqual((own_help / "TALVO Help .lnk").read_bytes(), b"another product's")
                self.assertFalse(self.prefix.host("C:\\commonfiles").exists())

    def test_a_release_file_that_a_writer_holds_open_is_still_read(self):
        self.settings.mkdir(parents=True, exist_ok=True)
        (self.settings / "relinfo.xml").write_bytes(release_info("Talvo Suite 18", REVISION))
        holder_path = self.prefix.copy_in(wine_prefix.program("hold_open"), r"C:\tests")
        before = self.trees()
        holder = subprocess.Popen(
            ["wine", holder_path, wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings\relinfo.xml"],
            env=self.prefix.env(), cwd=self.prefix.dir, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            self.assertEqual(holder.stdout.readline().strip(), b"held")
            self.run_program(self.installer)
            self.assertTrue((self.prefix.programs(True) / "Talvo Suite 18" / "Help" /
                             f"TALVO Help {REVISION}.lnk").is_file())
            self.assertFalse((self.prefix.programs(True) / "Help").exists())
            self.run_program(self.remover)
            self.assertEqual(self.trees(), before)
        finally:
            holder.stdin.close()
            self.assertEqual(holder.wait(timeout=60), 0)
            holder.stdout.close()

    def run_held(self, milliseconds, *programs):
        """The programs run one after another by hold_exclusive while it holds relinfo.xml to
        itself, for that long at most: the holder's exit status and the programs' trace. The
        output goes to files: what the programs start outlives them and would hold a pipe."""
        holder = self.prefix.copy_in(wine_prefix.program("hold_exclusive"), r"C:\tests")
        output = self.prefix.dir / "held.out"
        errors = self.prefix.dir / "held.err"
        with open(output, "wb") as out, open(errors, "wb") as err:
            run = subprocess.run(
                ["wine", holder, wine_prefix.INSTALL_ROOT + r"\commonfiles\globalsettings\relinfo.xml",
                 str(milliseconds), *programs],
                env=dict(self.prefix.env(), WINEDEBUG="warn+seh"), cwd=self.prefix.dir,
                stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=120, check=False)
        self.assertIn(b"held", output.read_bytes())
        return run.returncode, debug_output(errors.read_bytes().decode("latin-1"))

    def test_a_release_file_held_for_a_moment_is_read_when_let_go(self):
        self.settings.mkdir(parents=True, exist_ok=True)
        (self.settings / "relinfo.xml").write_bytes(release_info("Talvo Suite 18", REVISION))
        # The installer starts inside the hold, which ends well within its second of trying.
        code, lines = self.run_held(500, self.installer)
        self.assertEqual(code, 0)
        self.assertTrue((self.prefix.programs(True) / "Talvo Suite 18" / "Help" /
                         f"TALVO Help {REVISION}.lnk").is_file(), "\n".join(lines))
        self.assertTrue(any("is held by another process (CreateFileW: error 32)" in line
                            for line in lines), "\n".join(lines))
        self.assertTrue(any(" was read after " in line for line in lines), "\n".join(lines))

    def test_a_release_file_held_for_the_whole_run_is_unreadable(self):
        self.settings.mkdir(parents=True, exist_ok=True)
        (self.settings / "relinfo.xml").write_bytes(release_info("Talvo Suite 18", REVISION))
        # Where the values compose the link, a file of its name that does not load: the
        # composition would take it away, the search keeps it.
        composed = self.prefix.programs(True) / "Talvo Suite 18" / "Help" / f"TALVO Help {REVISION}.lnk"
        composed.parent.mkdir(parents=True)
        composed.write_bytes(b"half written")
        before = self.trees()
        code, lines = self.run_held(60000, self.installer, self.remover)
        self.assertEqual(code, 0)
        self.assertEqual(self.trees(), before, "\n".join(lines))
        self.assertEqual(composed.read_bytes(), b"half written")
        for program in ("AddHelpShortcut", "RemoveHelpShortcut"):
            self.assertTrue(any(line.startswith(program + ": the release information ") and
                                "is still held after 1000 ms (CreateFileW: error 32)" in line
                                for line in lines), "\n".join(lines))
        self.assertTrue(any(line.startswith("RemoveHelpShortcut: searching ") for line in lines),
                        "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
