"""Checks of a shipped program or DLL as a file: machine, subsystem, imports, load
configuration, hardening flags, size and resources (a program's) or exports (the DLL's), read
with pefile. Mixed into a unittest.TestCase that names the file:

    class AddHelpShortcutFile(ProgramFileChecks, unittest.TestCase):
        program = "AddHelpShortcut"
"""

import xml.etree.ElementTree as ElementTree

import pefile

import wine_prefix

# The programs' static imports, all of them DLLs that Windows lists as known DLLs
# (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs) and maps from the system
# folder whatever lies beside the program. Any other import the loader would look for in the
# program's own folder first, where someone could plant it beside an elevated program.
KNOWN_DLLS = {"kernel32.dll", "advapi32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
              "shell32.dll", "shlwapi.dll"}
# The custom actions' DLL also imports the installer's own DLL, which the process that loads
# it (the installer's custom action server) has loaded already, from the system folder.
INSTALLER_DLL = "msi.dll"
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800

# (width, colour depth, stored as PNG) of the icon group's images, in order.
ICON_IMAGES = [(32, 4, False), (16, 4, False), (48, 8, False), (32, 8, False), (16, 8, False),
               (256, 32, True), (64, 32, False), (48, 32, False), (32, 32, False),
               (16, 32, False)]

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V2 = "urn:schemas-microsoft-com:asm.v2"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
VISTA = "{e2011457-1546-43c5-a5fe-008deee3d3f0}"
WINDOWS_7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"


class ImageFileChecks:
    """What a shipped program and the shipped DLL share."""
    program = None  # the name of the built file, as in the environment
    imports = KNOWN_DLLS  # the DLLs it may import

    @classmethod
    def setUpClass(cls):
        cls.path = wine_prefix.program(cls.program)
        cls.pe = pefile.PE(str(cls.path))

    @classmethod
    def tearDownClass(cls):
        cls.pe.close()

    def test_imports_only_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(imported, "no imports at all")
        self.assertEqual(imported - self.imports, set())
        self.assertFalse(hasattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT"))

    def test_load_configuration_has_dependencies_looked_for_in_the_system_folder(self):
        directory = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG"]]
        self.assertGreaterEqual(directory.Size, 80, "no load configuration")
        record = self.pe.get_data(directory.VirtualAddress, directory.Size)
        # The record's own size first; the dependent load flags are the 16 bits at offset 78
        # of the 64-bit record (which older headers call Reserved1).
        self.assertEqual(int.from_bytes(record[0:4], "little"), directory.Size)
        self.assertEqual(int.from_bytes(record[78:80], "little"), LOAD_LIBRARY_SEARCH_SYSTEM32)

    def test_has_aslr_dep_and_high_entropy_addresses(self):
        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        for name in ("IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE",
                     "IMAGE_DLLCHARACTERISTICS_NX_COMPAT",
                     "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA"):
            with self.subTest(name):
                self.assertTrue(flags & pefile.DLL_CHARACTERISTICS[name])
        # A movable image needs its relocations, which stripping must not have dropped.
        relocations = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        self.assertGreater(relocations.Size, 0)
        self.assertFalse(self.pe.FILE_HEADER.Characteristics &
                         pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"])

    def test_code_and_data_stay_small(self):
        sizes = {s.Name.rstrip(b"\0").decode(): s.Misc_VirtualSize for s in self.pe.sections}
        code_and_data = sum(sizes.get(name, 0) for name in (".text", ".rdata", ".data"))
        self.assertLess(code_and_data, 64 * 1024, sizes)



class ProgramFileChecks(ImageFileChecks):
    def test_is_an_x86_64_program_of_the_graphical_subsystem(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine,
                         pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"])
        self.assertTrue(self.pe.is_exe())
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem,
                         pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])

    def resources(self):
        """(type, id or name, language, data) of every resource."""
        found = []
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            for entry in kind.directory.entries:
                key = str(entry.name) if entry.name is not None else entry.id
                for language in entry.directory.entries:
                    data = self.pe.get_data(language.data.struct.OffsetToData,
                                            language.data.struct.Size)
                    found.append((kind.id, key, language.id, data))
        return found

    def test_carries_exactly_the_manifest_and_the_icon_group_in_english(self):
        resources = self.resources()
        kinds = sorted({(kind, key if kind != pefile.RESOURCE_TYPE["RT_ICON"] else "image")
                        for kind, key, _, _ in resources})
        self.assertEqual(kinds, sorted([
            (pefile.RESOURCE_TYPE["RT_ICON"], "image"),
            (pefile.RESOURCE_TYPE["RT_GROUP_ICON"], "IDI_MYICON"),
            (pefile.RESOURCE_TYPE["RT_MANIFEST"], 1)]))
        self.assertEqual({language for _, _, language, _ in resources}, {1033})
        images = [r for r in resources if r[0] == pefile.RESOURCE_TYPE["RT_ICON"]]
        self.assertEqual(len(images), 10)

    def test_icon_group_holds_ten_images_in_order(self):
        resources = self.resources()
        group = next(data for kind, key, _, data in resources
                     if kind == pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
        images = {key: data for kind, key, _, data in resources
                  if kind == pefile.RESOURCE_TYPE["RT_ICON"]}
        reserved, kind, count = (int.from_bytes(group[i:i + 2], "little") for i in (0, 2, 4))
        self.assertEqual((reserved, kind, count), (0, 1, 10))
        for index, (size, depth, png) in enumerate(ICON_IMAGES):
            with self.subTest(image=index + 1):
                entry = group[6 + 14 * index: 6 + 14 * (index + 1)]
                width, height = entry[0] or 256, entry[1] or 256
                bit_count = int.from_bytes(entry[6:8], "little")
                image_id = int.from_bytes(entry[12:14], "little")
                self.assertEqual((width, height, bit_count), (size, size, depth))
                data = images[image_id]
                self.assertEqual(int.from_bytes(entry[8:12], "little"), len(data))
                if png:
                    self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                else:
                    # A bitmap header of the image's own size (height doubled for the mask).
                    header, bmp_width, bmp_height = (int.from_bytes(data[i:i + 4], "little")
                                                     for i in (0, 4, 8))
                    bmp_depth = int.from_bytes(data[14:16], "little")
                    self.assertEqual((header, bmp_width, bmp_height, bmp_depth),
                                     (40, size, 2 * size, depth))

    def test_manifest_asks_for_the_highest_available_level(self):
        manifest = next(data for kind, _, _, data in self.resources()
                        if kind == pefile.RESOURCE_TYPE["RT_MANIFEST"])
        manifest.decode("utf-8")
        root = ElementTree.fromstring(manifest)
        self.assertEqual(root.tag, f"{{{ASM_V1}}}assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        level = root.findall(f"{{{ASM_V2}}}trustInfo/{{{ASM_V2}}}security/"
                             f"{{{ASM_V3}}}requestedPrivileges/{{{ASM_V3}}}requestedExecutionLevel")
        self.assertEqual([(e.get("level"), e.get("uiAccess")) for e in level],
                         [("highestAvailable", "false")])
        systems = root.findall(f"{{{COMPATIBILITY}}}compatibility/{{{COMPATIBILITY}}}application/"
                               f"{{{COMPATIBILITY}}}supportedOS")
        self.assertEqual([e.get("Id") for e in systems], [VISTA, WINDOWS_7])
