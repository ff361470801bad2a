"""Wine prefixes for the end-to-end tests of the shipped programs.

A test makes a fresh prefix (a copy of the build tree's template, by tools/wine-run), lays a
real installation in it, runs programs there and judges what they left on disk from the
outside: with lnkinfo for link files and with the Shell Link header's own fields.

Every prefix lives in the build tree with a HOME of its own; Wine runs with WINEDEBUG=-all and
winemenubuilder disabled, and each prefix's server is ended (wineserver -k, then -w) when the
prefix is closed.

Configuration from the environment (set by CTest):
    WINE_RUN_DIR     where the template prefix is kept
    E2E_WORK_DIR     where the tests' prefixes are made
    WINE_RUN         the path of tools/wine-run
    <Program>        the built program, e.g. AddHelpShortcut=/.../AddHelpShortcut.exe
"""

import hashlib
import os
import pathlib
import re
import shutil
import struct
import subprocess
import tempfile

WINE_RUN = os.environ.get(
    "WINE_RUN", str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "wine-run"))

COMMON_PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
USER_PROGRAMS = r"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"

INSTALL_ROOT = r"C:\Talvo Suite"
PROGRAM_DIR = r"d1\d2\d3\d4"


def program(name):
    """The built program of that name (from the environment), as a pathlib.Path."""
    path = os.environ.get(name)
    if not path:
        raise RuntimeError(f"{name} is not set: run the end-to-end tests through CTest")
    return pathlib.Path(path)


def release_info(folder=None, revision=None):
    """The bytes of a relinfo.xml with the attributes given (None leaves one out)."""
    attributes = ""
    if folder is not None:
        attributes += f' startMenuFolderName="{folder}"'
    if revision is not None:
        attributes += f' startMenuShortcutAppendRevision="{revision}"'
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<releaseInfo{attributes}/>\n'.encode()


class Prefix:
    """A fresh Wine prefix; use it as a context manager so that its server is ended."""

    def __init__(self, name="prefix"):
        work = pathlib.Path(os.environ.get("E2E_WORK_DIR", tempfile.gettempdir()))
        work.mkdir(parents=True, exist_ok=True)
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix=name + ".", dir=work))
        subprocess.run([WINE_RUN, "--new-prefix", str(self.dir)], check=True)
        self.prefix = self.dir / "prefix"
        self.home = self.dir / "home"
        self.user = self._user()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        if not os.environ.get("E2E_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def env(self):
        env = dict(os.environ)
        env.update(WINEPREFIX=str(self.prefix), HOME=str(self.home), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="winemenubuilder.exe=d")
        return env

    def close(self):
        """Ends this prefix's server and waits until it is gone."""
        for flag in ("-k", "-w"):
            subprocess.run(["wineserver", flag], env=self.env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, check=False)

    # --- paths -----------------------------------------------------------------------------

    def _user(self):
        users = self.prefix / "drive_c" / "users"
        names = [p.name for p in users.iterdir() if p.name.lower() != "public" and
                 (p / "AppData").is_dir()]
        if len(names) != 1:
            raise RuntimeError(f"cannot tell the prefix's user among {names}")
        return names[0]

    def host(self, windows_path):
        """The host path of a path on the prefix's drive C: (case as written)."""
        match = re.fullmatch(r"[cC]:\\?(.*)", windows_path)
        if not match:
            raise ValueError(f"not a path on drive C: {windows_path}")
        parts = [p for p in match.group(1).split("\\") if p]
        return self.prefix.joinpath("drive_c", *parts)

    def programs(self, common=True):
        """The host path of the all-users or the user's own Programs folder."""
        return self.host(COMMON_PROGRAMS if common else USER_PROGRAMS.format(user=self.user))

    # --- laying an installation and running programs ----------------------------------------

    def lay_installation(self, programs=(), release=b"", root=INSTALL_ROOT):
        """root\\d1\\d2\\d3\\d4\\<program>.exe for each built program given, and, unless release is
        None, root\\commonfiles\\globalsettings\\relinfo.xml holding it. Returns the Windows
        paths of the programs."""
        place = self.host(root + "\\" + PROGRAM_DIR)
        place.mkdir(parents=True, exist_ok=True)
        laid = []
        for built in programs:
            shutil.copy2(built, place / pathlib.Path(built).name)
            laid.append(f"{root}\\{PROGRAM_DIR}\\{pathlib.Path(built).name}")
        if release is not None:
            settings = self.host(root + r"\commonfiles\globalsettings")
            settings.mkdir(parents=True, exist_ok=True)
            (settings / "relinfo.xml").write_bytes(release)
        return laid

    def run(self, *command, timeout=120):
        """Runs a Windows command line in the prefix; the completed process (returncode is the
        program's exit status)."""
        return subprocess.run(["wine", *command], env=self.env(), cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                              check=False)

    def run_traced(self, *command, timeout=120):
        """Runs a Windows command line as run() does, with Wine's seh channel warning: the
        completed process and the program's debug output, one text per OutputDebugString
        call, in order (see debug_output)."""
        env = dict(self.env(), WINEDEBUG="warn+seh")
        run = subprocess.run(["wine", *command], env=env, cwd=self.dir, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=timeout, check=False)
        return run, debug_output(run.stderr.decode("latin-1"))

    def plant_link(self, windows_path, windows_target):
        """Makes the path (its parents too) a symbolic link of the host to the target, which
        need not exist: Wine shows one that leads to a folder as a reparse point, one that
        leads to a file as that file, one that leads nowhere as missing."""
        link = self.host(windows_path)
        link.parent.mkdir(parents=True, exist_ok=True)
        os.symlink(self.host(windows_target), link)
        return link

    def drive_listing(self, skip=()):
        """Everything on the prefix's drive C:, links not followed: for each path relative to
        the drive (with "/"), ("link", where it leads), ("folder",) or ("file", size, digest).
        Host paths in skip (and what lies below them) are left out."""
        drive = self.prefix / "drive_c"
        skipped = {pathlib.Path(p) for p in skip}
        found = {}
        for folder, folders, files in os.walk(drive):
            here = pathlib.Path(folder)
            folders[:] = [f for f in folders if here / f not in skipped]
            for name in folders + files:
                path = here / name
                if path in skipped:
                    continue
                key = str(path.relative_to(drive))
                if path.is_symlink():
                    found[key] = ("link", os.readlink(path))
                elif path.is_dir():
                    found[key] = ("folder",)
                else:
                    data = path.read_bytes()
                    found[key] = ("file", len(data), hashlib.sha256(data).hexdigest())
        return found

    def copy_in(self, built, windows_dir):
        """Copies a built file into a folder of the prefix; its Windows path."""
        target = self.host(windows_dir)
        target.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target / pathlib.Path(built).name)
        return f"{windows_dir}\\{pathlib.Path(built).name}"


# Wine 8 warns of each OutputDebugStringW text (and OutputDebugStringA's) on the seh channel,
# converted to the ANSI code page, as a C string literal: \\ \" \n \r \t escaped, other bytes
# outside printable ASCII as \xHH, and only the first 300 or so characters, then "...".
_DEBUG_OUTPUT_LINE = re.compile(r'^[0-9a-f]+:warn:seh:OutputDebugStringA "(.*)"(\.\.\.)?$')
_DEBUG_OUTPUT_ESCAPE = re.compile(r'\\(x[0-9a-fA-F]{2}|.)')
_DEBUG_OUTPUT_ESCAPES = {"n": "\n", "r": "\r", "t": "\t"}


def _unescape_debug_output(text):
    def one(match):
        escape = match.group(1)
        if escape[0] == "x" and len(escape) == 3:
            return bytes([int(escape[1:], 16)]).decode("cp1252", errors="replace")
        return _DEBUG_OUTPUT_ESCAPES.get(escape, escape)
    return _DEBUG_OUTPUT_ESCAPE.sub(one, text)


def debug_output(stderr):
    """The debug output texts among Wine's warnings (WINEDEBUG=warn+seh), in order; a text
    that Wine cut ends in "..."."""
    texts = []
    for line in stderr.splitlines():
        match = _DEBUG_OUTPUT_LINE.match(line)
        if match:
            texts.append(_unescape_debug_output(match.group(1)) + (match.group(2) or ""))
    return texts


def listing_changes(before, after):
    """The paths whose entries differ between two drive listings (Prefix.drive_listing):
    added, removed or changed, sorted."""
    return sorted(path for path in before.keys() | after.keys()
                  if before.get(path) != after.get(path))


def tree(folder):
    """Every file and folder below a host folder, as sorted relative paths with "/"."""
    folder = pathlib.Path(folder)
    if not folder.exists():
        return []
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))


# --- judging link files --------------------------------------------------------------------

# LinkFlags of the Shell Link header.
HAS_LINK_TARGET_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80

LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def link_header(path):
    """The fixed fields of a Shell Link file's 76-byte header."""
    data = pathlib.Path(path).read_bytes()
    size, = struct.unpack_from("<I", data, 0)
    if size != 0x4C or data[4:20] != LINK_CLSID:
        raise ValueError(f"{path} is no shell link file")
    flags, attributes = struct.unpack_from("<II", data, 0x14)
    icon_index, show_command, hotkey = struct.unpack_from("<iIH", data, 0x38)
    return {"flags": flags, "attributes": attributes, "icon_index": icon_index,
            "show_command": show_command, "hotkey": hotkey}


def lnkinfo(path):
    """The fields lnkinfo prints under "Link information", by their names there, and the
    list of "Contains ..." lines."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    output = subprocess.run(["lnkinfo", str(path)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, check=True).stdout.decode("utf-8")
    fields, contains, section = {}, [], None
    for line in output.splitlines():
        if line and not line.startswith("\t"):
            section = line.rstrip(":")
            continue
        text = line.strip()
        if section == "Windows Shortcut information" and text.startswith("Contains "):
            contains.append(text[len("Contains "):])
        elif section == "Link information" and ":" in text:
            name, _, value = text.partition(":")
            # "Name<tabs>: value": keep the value as printed, trailing blanks included.
            value = line.partition(":")[2]
            fields[name.strip()] = value[1:] if value.startswith(" ") else value
    return fields, contains
