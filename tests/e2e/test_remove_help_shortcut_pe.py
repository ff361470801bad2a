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
        # The version resource names each program; everything else is the same.
        def shared(resources):
            return sorted(r for r in resources if r[0] != pefile.RESOURCE_TYPE["RT_VERSION"])
        self.assertEqual(shared(self.resources()), shared(theirs))


if __name__ == "__main__":
    unittest.main()
