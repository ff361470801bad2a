"""RemoveHelpShortcut.exe as a file, and the resources it shares with AddHelpShortcut.exe."""

import types
import unittest

import pefile

import wine_prefix
from program_checks import ProgramFileChecks


class RemoveHelpShortcutFile(ProgramFileChecks, unittest.TestCase):
    program = "RemoveHelpShortcut"

    def test_carries_the_installers_manifest_and_icon_byte_for_byte(self):
        installer = pefile.PE(str(wine_prefix.program("AddHelpShortcut")))
        try:
            theirs = ProgramFileChecks.resources(types.SimpleNamespace(pe=installer))
        finally:
            installer.close()
        self.assertEqual(sorted(self.resources()), sorted(theirs))


if __name__ == "__main__":
    unittest.main()
