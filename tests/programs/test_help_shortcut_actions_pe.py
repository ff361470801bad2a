"""HelpShortcutActions.dll as a file: an x86_64 DLL that exports its two custom actions by
their plain names (a package's CustomAction table names them so), and otherwise what the
programs are: system imports only, its load configuration, hardening flags, small."""

import unittest

import pefile

from program_checks import INSTALLER_DLL, KNOWN_DLLS, ImageFileChecks


class HelpShortcutActionsFile(ImageFileChecks, unittest.TestCase):
    program = "HelpShortcutActions"
    imports = KNOWN_DLLS | {INSTALLER_DLL}

    def test_is_an_x86_64_dll(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine,
                         pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        self.assertTrue(self.pe.is_dll())
        self.assertEqual(self.path.name, "HelpShortcutActions.dll")

    def test_exports_the_two_actions_by_their_plain_names_only(self):
        exported = sorted(symbol.name.decode() for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols
                          if symbol.name)
        self.assertEqual(exported, ["AddHelpShortcut", "RemoveHelpShortcut"])
        self.assertEqual(self.pe.DIRECTORY_ENTRY_EXPORT.name, b"HelpShortcutActions.dll")


if __name__ == "__main__":
    unittest.main()
