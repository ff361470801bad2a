"""The shipped programs' debug trace under Wine: a refused folder name says why, a normal run
names the link it writes, and a search past its bounds says where it stopped. Read from the
seh channel's warnings (wine_prefix.run_traced)."""

import os
import shutil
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


    def test_a_search_past_its_bounds_says_that_it_stopped(self):
        # One folder more than the search lists, each empty; and one file more than it loads,
        # each of a help link's name in a Help folder and none a link (a load that fails
        # counts as one). Laid by the host, which is quick; each run takes seconds.
        def folders(top):
            for i in range(10000):
                (top / f"Folder {i:05}").mkdir(parents=True)

        def links(top):
            (top / "Help").mkdir(parents=True)
            for i in range(1001):
                (top / "Help" / f"TALVO Help {i}.lnk").write_bytes(b"no link")

        cases = (("Many Folders", folders, "stopped the search after listing 10000 folders"),
                 ("Many Links", links, "stopped the search after loading 1000 links"))
        with Prefix("bounds") as prefix:
            remover, = prefix.lay_installation([wine_prefix.program("RemoveHelpShortcut")],
                                               None)
            for folder, lay, words in cases:
                with self.subTest(folder):
                    top = prefix.programs() / folder
                    lay(top)
                    run, lines = prefix.run_traced(remover)
                    self.assertEqual(run.returncode, 0)
                    self.assertIn(f"RemoveHelpShortcut: {words}: links of this installation "
                                  "past them are left", lines, "\n".join(lines[-5:]))
                    shutil.rmtree(top)


if __name__ == "__main__":
    unittest.main()
