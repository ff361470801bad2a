"""The shipped programs' debug trace under Wine: a refused folder name says why, and a normal
run names the link it writes. Read from the seh channel's warnings (wine_prefix.run_traced)."""

import os
import unittest

import wine_prefix
from wine_prefix import COMMON_PROGRAMS, Prefix, release_info


class HelpShortcutTrace(unittest.TestCase):
    def test_a_refused_folder_name_says_why_and_a_normal_run_names_its_link(self):
        with Prefix("trace") as prefix:
            installer, = prefix.lay_installation([wine_prefix.program("AddHelpShortcut")],
                                                 release_info("A:B", "18.2"))
            before = wine_prefix.tree(prefix.programs())
            run, lines = prefix.run_traced(installer)
            self.assertEqual(run.returncode, 0)
            self.assertIn("AddHelpShortcut: refused the subfolder \"\\A:B\\Help\\\", component 1: "
                          "it holds a drive colon, a slash or a character Windows forbids in "
                          "names; nothing is written or deleted", lines)
            self.assertEqual(wine_prefix.tree(prefix.programs()), before, "\n".join(lines))

            prefix.lay_installation([], release_info("Talvo Suite 18", "18.2"))
            run, lines = prefix.run_traced(installer)
            self.assertEqual(run.returncode, 0)
            link = COMMON_PROGRAMS + r"\Talvo Suite 18\Help\TALVO Help 18.2.lnk"
            self.assertIn(f'AddHelpShortcut: link "{link}"', lines)
            self.assertIn(f'AddHelpShortcut: saved link "{link}"', lines)
            version = os.environ["INSTALL_SUPPORT_VERSION"]
            self.assertEqual(lines[0], f"AddHelpShortcut: version {version} starts")
            self.assertEqual(lines[-1], "AddHelpShortcut: ends")


if __name__ == "__main__":
    unittest.main()
