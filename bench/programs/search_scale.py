"""The search for an installation's help links over large Start Menus: the time and the memory
of RemoveHelpShortcut.exe under Wine (one prefix, one wineserver kept up by
tools/bench-programs.sh --scale) when the release information is gone, so that the run is the
search and little else.

Each Start Menu is laid into the prefix's all-users Programs folder with plain file operations
(outside the timed part), beside this installation's link where the installer puts it; each
round restores the link, runs the remover and checks that the link is gone. The layouts, each
measured against the prefix's own Start Menu in the same run, in turn:

  folders    100,000 entries in 5,000 folders: 250 products of 19 folders, each of those
             holding 20 files (shortcuts by name, never loaded: none is a help link)
  flat       50,000 files in one folder
  past       10,543 empty folders (21 products of 500): more than the search lists, so the
             time the folder bound allows
  links      500 help links of another installation (in 50 products' Help folders), each
             loaded to read its target and kept

A run's memory is the peak resident size of its process (the wine loader becomes the program's
process; getrusage of the child, in KiB), which holds Wine's own libraries too: the figure to
read is the difference from the prefix's own Start Menu. A traced run (WINEDEBUG=warn+seh) of
each layout gives the number of debug lines and whether the search stopped early.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "programs"))
from bench_programs import Bench, FOLDER, REVISION  # noqa: E402
from wine_prefix import debug_output, release_info  # noqa: E402

OTHER_ROOT = r"C:\Other Suite"
OTHER_FOLDER = "Other Suite 9"


def lay_folders(programs):
    for product in range(250):
        for folder in range(19):
            place = programs / "Scale" / f"Product {product:03}" / f"Part {folder:02}"
            place.mkdir(parents=True)
            for tool in range(20):
                (place / f"Tool {tool:02}.lnk").write_bytes(b"L")
    return 250 * 19 * 20 + 250 * 19 + 250 + 1  # files, parts, products, Scale itself


def lay_flat(programs):
    place = programs / "Flat"
    place.mkdir()
    for entry in range(50000):
        (place / f"Entry {entry:05}.lnk").write_bytes(b"L")
    return 50000 + 1


def lay_past_bound(programs):
    for product in range(21):
        for folder in range(500):
            (programs / "Past" / f"Product {product:02}" / f"Part {folder:03}").mkdir(parents=True)
    return 21 * 500 + 21 + 1


def lay_links(programs, other_link):
    for product in range(50):
        help_folder = programs / "Others" / f"Product {product:02}" / "Help"
        help_folder.mkdir(parents=True)
        for link in range(10):
            (help_folder / f"TALVO Help 9.{link}.lnk").write_bytes(other_link)
    return 50 * 10 + 50 * 2 + 1


class Scale:
    def __init__(self, bench, remove, link_bytes):
        self.bench = bench
        self.remove = remove
        self.link_bytes = link_bytes
        self.relinfo = bench.host(r"C:\Talvo Suite\commonfiles\globalsettings\relinfo.xml")

    def restore(self):
        self.bench.link.parent.mkdir(parents=True, exist_ok=True)
        self.bench.link.write_bytes(self.link_bytes)

    def run(self, complete=True):
        """(wall seconds, processor seconds of the run, peak resident KiB) of one removal; a
        complete search must have taken the link (one that stops may not reach it)."""
        self.restore()
        start = time.perf_counter()
        process = subprocess.Popen(["wine", self.remove], env=self.bench.env, cwd=self.bench.dir,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            raise SystemExit(f"scale: the remover exited with {status}")
        if complete and self.bench.link.exists():
            raise SystemExit(f"scale: the remover left {self.bench.link}")
        return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss

    def traced(self):
        """The debug lines of one traced removal."""
        self.restore()
        env = dict(self.bench.env, WINEDEBUG="warn+seh")
        done = subprocess.run(["wine", self.remove], env=env, cwd=self.bench.dir,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=False)
        return debug_output(done.stderr.decode(errors="replace"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prefix-dir", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--scale-rounds", type=int, default=5)
    args = parser.parse_args()

    build = pathlib.Path(args.build).resolve()
    add = build / "add_help_shortcut" / "AddHelpShortcut.exe"
    remove = build / "remove_help_shortcut" / "RemoveHelpShortcut.exe"
    bench = Bench(args.prefix_dir)
    laid = bench.lay([add, remove])

    # This installation's link as its installer writes it, and another installation's.
    bench.no_link()
    bench.run([laid[add.name]])
    link_bytes = bench.link.read_bytes()
    other_place = bench.host(OTHER_ROOT + r"\d1\d2\d3\d4")
    other_place.mkdir(parents=True)
    shutil.copy2(add, other_place / add.name)
    other_settings = bench.host(OTHER_ROOT + r"\commonfiles\globalsettings")
    other_settings.mkdir(parents=True)
    (other_settings / "relinfo.xml").write_bytes(release_info(OTHER_FOLDER, "9.0"))
    bench.run([OTHER_ROOT + r"\d1\d2\d3\d4" + "\\" + add.name])
    other_link = (bench.programs / OTHER_FOLDER / "Help" / "TALVO Help 9.0.lnk").read_bytes()
    shutil.rmtree(bench.programs / OTHER_FOLDER)

    scale = Scale(bench, laid[remove.name], link_bytes)
    scale.relinfo.unlink()
    print(f"RemoveHelpShortcut.exe without relinfo.xml (the search alone decides), "
          f"{args.scale_rounds} rounds each, medians; the prefix's own Start Menu in the same "
          f"rounds")
    print(f"  {'layout':<10} {'entries':>8} {'wall ms':>9} {'own':>7} {'extra':>8} "
          f"{'cpu ms':>8} {'peak KiB':>9} {'own':>8} {'lines':>6}  stopped")
    # Each layout lies in one folder below the Programs folder, which is moved aside (out of
    # the Programs folder, a rename) for the runs over the prefix's own Start Menu.
    layouts = (("folders", "Scale", lay_folders), ("flat", "Flat", lay_flat),
               ("past", "Past", lay_past_bound),
               ("links", "Others", lambda programs: lay_links(programs, other_link)))
    aside = bench.programs.parent / "laid aside"
    for name, top, lay in layouts:
        entries = lay(bench.programs)
        mine, own = [], []
        for _ in range(args.scale_rounds):
            mine.append(scale.run(complete=top != "Past"))
            os.rename(bench.programs / top, aside)
            own.append(scale.run())
            os.rename(aside, bench.programs / top)
        lines = scale.traced()
        stopped = [line for line in lines if "stopped the search" in line]
        wall = statistics.median(t[0] for t in mine) * 1000
        wall_own = statistics.median(t[0] for t in own) * 1000
        print(f"  {name:<10} {entries:>8} {wall:9.0f} {wall_own:7.0f} {wall - wall_own:8.0f} "
              f"{statistics.median(t[1] for t in mine) * 1000:8.0f} "
              f"{max(t[2] for t in mine):9} {max(t[2] for t in own):8} {len(lines):6}  "
              f"{stopped[0] if stopped else 'no'}")
        sys.stdout.flush()
        shutil.rmtree(bench.programs / top)
    scale.relinfo.write_bytes(release_info(FOLDER, REVISION))


if __name__ == "__main__":
    main()
