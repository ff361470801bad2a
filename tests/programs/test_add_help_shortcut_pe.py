"""AddHelpShortcut.exe as a file."""

import unittest

from program_checks import ProgramFileChecks


class AddHelpShortcutFile(ProgramFileChecks, unittest.TestCase):
    program = "AddHelpShortcut"


if __name__ == "__main__":
    unittest.main()
