"""The Help folder swapped from the host while the shipped programs run.

A host process renames Programs\\Talvo Suite 18\\Help away, puts a symbolic link to C:\\victim in
its place and puts the folder back, about every millisecond, over many runs of each program.
Wine's sharing checks do not see a host's rename, so what keeps the victim untouched is that
the programs work relative to the folder handles they judged and hold, and delete through
handles they judged: a lookup by name would follow the swap. Counted: installs that wrote into
C:\\victim, removals that deleted the victim's link or removed the victim folder; the goal is
none.

HELP_SWAP_RUNS sets the runs of each program (default 150, about a minute).
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import wine_prefix
from wine_prefix import COMMON_PROGRAMS, Prefix, release_info

FOLDER = "Talvo Suite 18"
REVISION = "18.2"
HELP = f"{COMMON_PROGRAMS}\\{FOLDER}\\Help"
LINK_NAME = f"TALVO Help {REVISION}.lnk"
VICTIM = r"C:\victim"
RUNS = int(os.environ.get("HELP_SWAP_RUNS", "150"))


class Swapper:
    """Swaps the folder for a symbolic link to the victim and back until stopped; at the end
    the folder is in its place again (when it is still there)."""

    def __init__(self, folder: pathlib.Path, victim: pathlib.Path):
        self.folder, self.victim = folder, victim
        self.away = folder.with_name(folder.name + ".away")
        self.swaps = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()
        self._restore()
        return False

    def _run(self):
        while not self._stop.is_set():
            try:
                os.rename(self.folder, self.away)
            except OSError:
                time.sleep(0.001)  # gone (removed by the program) or not there yet
                continue
            try:
                os.symlink(self.victim, self.folder)
                self.swaps += 1
                time.sleep(0.001)
                os.unlink(self.folder)
            except OSError:
                pass
            self._put_back()
            time.sleep(0.001)

    def _put_back(self):
        try:
            os.rename(self.away, self.folder)
        except OSError:
            pass  # the program removed it, or made a new one meanwhile

    def _restore(self):
        if self.folder.is_symlink():
            self.folder.unlink()
        if self.away.exists() and not self.folder.exists():
            self._put_back()


class SwappedFolder(unittest.TestCase):
    def test_no_run_changes_the_victim(self):
        with Prefix("swapped") as prefix:
            server = subprocess.Popen(["wineserver", "-p", "-f"], env=prefix.env(),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self.sweep(prefix)
            finally:
                prefix.close()
                server.wait(timeout=60)

    @staticmethod
    def run_program(prefix, program):
        # Not prefix.run: with the server kept up, Wine's own processes outlive a run and hold
        # pipes given to it open, so what Wine says goes to a file. The programs return 0; a
        # status of 1, which they never give, is taken as Wine not having run the program (it
        # gives such statuses of its own: 53 for a program it cannot find). That is said, with
        # Wine's last words, and the run made again, at most twice. Whatever the runs did, the
        # victim is looked at after the last.
        for attempt in range(3):
            with tempfile.TemporaryFile() as said:
                status = subprocess.run(["wine", program], env=prefix.env(), cwd=prefix.dir,
                                        stdout=subprocess.DEVNULL, stderr=said,
                                        timeout=120, check=False).returncode
                if status != 1 or attempt == 2:
                    return status
                said.seek(0)
                words = said.read().decode(errors="replace")[-2000:]
            print(f"\nwine did not start {program} (status 1), once more: {words}",
                  file=sys.stderr, flush=True)
            time.sleep(0.5)
        return status

    def sweep(self, prefix):
        installer, remover = prefix.lay_installation(
            [wine_prefix.program("AddHelpShortcut"), wine_prefix.program("RemoveHelpShortcut")],
            release_info(FOLDER, REVISION))
        help_folder, victim = prefix.host(HELP), prefix.host(VICTIM)
        # A clean install gives this installation's link, the bait laid in the victim.
        self.assertEqual(self.run_program(prefix, installer), 0)
        link = (help_folder / LINK_NAME).read_bytes()
        bait = victim / LINK_NAME

        def lay_victim():
            victim.mkdir(exist_ok=True)
            for entry in victim.iterdir():
                entry.unlink()
            bait.write_bytes(link)

        def victim_as_laid():
            return victim.is_dir() and not victim.is_symlink() and \
                sorted(p.name for p in victim.iterdir()) == [LINK_NAME] and \
                bait.read_bytes() == link

        counts = {"installer": 0, "remover": 0}
        swaps = 0
        for program, name in ((installer, "installer"), (remover, "remover")):
            for _ in range(RUNS):
                lay_victim()
                help_folder.mkdir(parents=True, exist_ok=True)
                own = help_folder / LINK_NAME
                if name == "installer":
                    if own.exists():
                        own.unlink()
                else:
                    own.write_bytes(link)
                with Swapper(help_folder, victim) as swapper:
                    self.assertEqual(self.run_program(prefix, program), 0)
                swaps += swapper.swaps
                if not victim_as_laid():
                    counts[name] += 1
        print(f"\n{RUNS} runs of each program, {swaps} swaps: victim changed by "
              f"{counts['installer']} installs and {counts['remover']} removals")
        self.assertGreater(swaps, 0, "the swapper never swapped")
        self.assertEqual(counts, {"installer": 0, "remover": 0})


if __name__ == "__main__":
    unittest.main()
