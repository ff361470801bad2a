"""The benchmark's least programs (bench/programs) write as many debug lines as the shipped
programs for the same run, so that the benchmark counts what each OutputDebugString costs on
both sides. Each pair runs in one prefix over the benchmark's layout, a fresh Start Menu and
one whose product and Help folders were there before the install."""

import unittest

import wine_prefix
from wine_prefix import COMMON_PROGRAMS, Prefix, release_info

# The layout the least programs have written in (bench/programs/layout.h).
FOLDER = "Talvo Suite 18"
REVISION = "18.1"
LINK = rf"{COMMON_PROGRAMS}\{FOLDER}\Help\TALVO Help {REVISION}.lnk"


class LeastProgramsTrace(unittest.TestCase):
    def traced_pair(self, prefix, installer, remover, folders_there):
        """The debug lines of the installer's run, then the remover's, checking that the one
        wrote the link and the other took it and its folders away."""
        product = prefix.host(rf"{COMMON_PROGRAMS}\{FOLDER}")
        if folders_there:
            (product / "Help").mkdir(parents=True)
        installed, install_lines = prefix.run_traced(installer)
        self.assertEqual(installed.returncode, 0, "\n".join(install_lines))
        self.assertTrue(prefix.host(LINK).is_file(), installer)
        removed, remove_lines = prefix.run_traced(remover)
        self.assertEqual(removed.returncode, 0, "\n".join(remove_lines))
        self.assertFalse(product.exists(), remover)
        return install_lines, remove_lines

    def test_the_least_programs_write_as_many_debug_lines_as_the_shipped_ones(self):
        with Prefix("least-trace") as prefix:
            add, remove, least_add, least_remove = prefix.lay_installation(
                [wine_prefix.program(name) for name in
                 ("AddHelpShortcut", "RemoveHelpShortcut", "LeastInstaller", "LeastRemover")],
                release_info(FOLDER, REVISION))
            installer_lines = {}
            for folders_there in (False, True):
                with self.subTest(folders_there=folders_there):
                    shipped = self.traced_pair(prefix, add, remove, folders_there)
                    least = self.traced_pair(prefix, least_add, least_remove, folders_there)
                    installer_lines[folders_there] = len(shipped[0])
                    for program, lines, least_lines in zip(("installer", "remover"), shipped,
                                                           least):
                        self.assertEqual(
                            len(least_lines), len(lines),
                            f"{program}: shipped\n" + "\n".join(lines) + "\nleast\n" +
                            "\n".join(least_lines))
            # Each folder made is a line of its own, so the two runs differ in what they say.
            self.assertEqual(installer_lines[False], installer_lines[True] + 2)

if __name__ == "__main__":
    unittest.main()
