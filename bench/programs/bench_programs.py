"""Run time and size of the shipped programs against the least programs doing the same
platform work and against scripted peers run by cscript, measured side by side in one Wine
prefix with one wineserver running (tools/bench-programs.sh starts and ends it).

Each round runs every contender of a job once, in an order that turns by one each round; a
contender's figure is the median over the rounds of its run time divided by the least
program's in the same round. The state each run starts from is laid with plain file
operations outside the timed part (an installer run: no link and no folders; a remover run:
the link and its two folders), and each run's result is checked after it, also untimed: a run
that did not do the job fails the benchmark rather than counting as fast.

Two times are taken of every run: the wall-clock time from start to exit, which the goal is
about, and the processor time of the run's own process and of the wineserver during the run,
which other load on the machine disturbs less.
"""

import argparse
import json
import os
import pathlib
import random
import shutil
import statistics
import subprocess
import sys
import time

import pefile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "programs"))
from wine_prefix import COMMON_PROGRAMS, INSTALL_ROOT, PROGRAM_DIR, link_header, lnkinfo, \
    release_info  # noqa: E402

# The installation of bench/programs/layout.h.
FOLDER = "Talvo Suite 18"
REVISION = "18.1"
LINK = f"{FOLDER}/Help/TALVO Help {REVISION}.lnk"

# The fields of a link that make it "the same link".
LINK_FIELDS = ("Local path", "Description", "Working directory", "Icon location",
               "Command line arguments")

CSCRIPT = r"C:\windows\system32\cscript.exe"

SECTIONS = (".text", ".rdata", ".data")
TIME_GOAL = 1.10
SIZE_GOAL = 1.5


class RunFailed(Exception):
    """A run under Wine that ended with another status than 0."""

    def __init__(self, command, status, seconds, output):
        super().__init__(f"{' '.join(command)} exited with {status} after "
                         f"{seconds * 1000:.0f} ms: {output or '(no output)'}")
        self.status = status


def server_of(prefix):
    """The process id of the wineserver serving the prefix: the one holding a lock (its
    server directory's) that has the prefix open. None when there is none."""
    with open("/proc/locks") as locks:
        holders = {line.split()[4] for line in locks if len(line.split()) > 4}
    for pid in holders:
        try:
            if not os.readlink(f"/proc/{pid}/exe").startswith("/usr/lib/wine/wineserver"):
                continue
            fds = pathlib.Path(f"/proc/{pid}/fd")
            if any(os.readlink(fd) == str(prefix) for fd in fds.iterdir()):
                return int(pid)
        except OSError:
            continue
    return None


def processor_seconds(pid):
    """The processor time the process has had so far (the scheduler's, in nanoseconds)."""
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


class Bench:
    def __init__(self, prefix_dir):
        self.dir = pathlib.Path(prefix_dir).resolve()
        self.prefix = self.dir / "prefix"
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), HOME=str(self.dir / "home"),
                        WINEDEBUG="-all", WINEDLLOVERRIDES="winemenubuilder.exe=d")
        self.programs = self.host(COMMON_PROGRAMS)
        self.product = self.programs / FOLDER
        self.link = self.programs / LINK
        self.server = server_of(self.prefix)
        if self.server is None:
            raise SystemExit(f"bench: no wineserver is up for {self.prefix}")

    def host(self, windows_path):
        parts = [p for p in windows_path[3:].split("\\") if p]
        return self.prefix.joinpath("drive_c", *parts)

    def lay(self, files):
        """root\\d1\\d2\\d3\\d4\\ holding the files, and the root's relinfo.xml; the Windows
        path of each file by its name."""
        place = self.host(INSTALL_ROOT + "\\" + PROGRAM_DIR)
        place.mkdir(parents=True, exist_ok=True)
        laid = {}
        for path in files:
            shutil.copy2(path, place / path.name)
            laid[path.name] = f"{INSTALL_ROOT}\\{PROGRAM_DIR}\\{path.name}"
        settings = self.host(INSTALL_ROOT + r"\commonfiles\globalsettings")
        settings.mkdir(parents=True, exist_ok=True)
        (settings / "relinfo.xml").write_bytes(release_info(FOLDER, REVISION))
        return laid

    def run(self, command):
        """Runs the command line under Wine: (wall-clock seconds, processor seconds of the
        run's process and the wineserver)."""
        # Into a file, not a pipe: the prefix's services, started by the first run, inherit
        # its standard handles and keep a pipe open long after the run. cscript reports a
        # script's errors on its standard output.
        with open(self.dir / "output.txt", "w+b") as errors:
            server_before = processor_seconds(self.server)
            start = time.perf_counter()
            process = subprocess.Popen(["wine", *command], env=self.env, cwd=self.dir,
                                       stdin=subprocess.DEVNULL, stdout=errors,
                                       stderr=errors)
            _, status, usage = os.wait4(process.pid, 0)
            elapsed = time.perf_counter() - start
            server = processor_seconds(self.server) - server_before
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                errors.seek(0)
                raise RunFailed(command, process.returncode, elapsed,
                                errors.read().decode(errors="replace").strip())
        return elapsed, usage.ru_utime + usage.ru_stime + server

    def output(self, command):
        """What the command line run under Wine prints."""
        done = subprocess.run(["wine", *command], env=self.env, cwd=self.dir,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=False)
        if done.returncode != 0:
            raise SystemExit(f"bench: {' '.join(command)} exited with {done.returncode}")
        return done.stdout.decode(errors="replace").replace("\r\n", "\n").rstrip()

    # --- the two jobs: the state a run starts from, and what it must leave -------------------

    def no_link(self):
        shutil.rmtree(self.product, ignore_errors=True)

    def link_written(self):
        """None when an installer did its job, else what is wrong."""
        return None if self.link.is_file() else f"no {self.link}"

    def fresh_link(self, link_bytes):
        def reset():
            shutil.rmtree(self.product, ignore_errors=True)
            self.link.parent.mkdir(parents=True)
            self.link.write_bytes(link_bytes)
        return reset

    def folders_gone(self):
        """None when a remover did its job, else what is wrong."""
        return f"{self.product} is left" if self.product.exists() else None

    def link_fields(self):
        fields, _ = lnkinfo(self.link)
        header = link_header(self.link)
        picked = {name: fields.get(name) for name in LINK_FIELDS}
        picked.update(show_command=header["show_command"], icon_index=header["icon_index"])
        return picked


# Now and then a run under Wine ends with status 1 and no output, whichever program it runs
# (none of the programs here returns 1; one such run was seen to end 4 ms after its start with
# nothing done). Such a run is repeated and reported, with whether the job got done; a run
# that returns 0 without doing the job ends the benchmark.
REPEATS = 2


def run_checked(bench, name, command, reset, check, failures):
    """One run from the state reset lays, checked: its (wall, processor) seconds."""
    for attempt in range(REPEATS + 1):
        reset()
        try:
            taken = bench.run(command)
        except RunFailed as failure:
            wrong = check()
            failures.append(f"{name}: {failure}; the job was "
                            f"{'not done: ' + wrong if wrong else 'done'}")
            if attempt == REPEATS:
                raise SystemExit("bench: " + "\n  ".join(failures))
            continue
        wrong = check()
        if wrong:
            raise SystemExit(f"bench: {name} returned, but: {wrong}")
        return taken


def measure(bench, contenders, reset, check, rounds, warmup, failures):
    """{name: [(wall, processor) seconds of each counted round]} of the contenders, given as
    (name, command) pairs."""
    times = {name: [] for name, _ in contenders}
    for round_number in range(warmup + rounds):
        turn = round_number % len(contenders)
        for name, command in contenders[turn:] + contenders[:turn]:
            taken = run_checked(bench, name, command, reset, check, failures)
            if round_number >= warmup:
                times[name].append(taken)
    return times


def median_interval(values, resamples=2000):
    """A 95 % interval of the median, by resampling the values (a fixed seed: the same values
    give the same interval)."""
    pick = random.Random(0)
    medians = sorted(statistics.median(pick.choices(values, k=len(values)))
                     for _ in range(resamples))
    return medians[int(resamples * 0.025)], medians[int(resamples * 0.975) - 1]


def ratios(times, name, least, which):
    return [mine[which] / theirs[which] for mine, theirs in zip(times[name], times[least])]


def time_table(job, times, least, rounds):
    lines = [f"{job}, {rounds} rounds: median ms, and the median [min, max] of the per-round "
             f"ratios to {least}",
             f"  {'':<38} {'wall clock':>29}    {'processor (run + wineserver)':>29}"]
    for name, taken in times.items():
        line = f"  {name:<38}"
        for which in (0, 1):
            line += f" {statistics.median(t[which] for t in taken) * 1000:7.1f} ms"
            if name == least:
                line += " " * 21
            else:
                r = ratios(times, name, least, which)
                line += f" {statistics.median(r):5.2f}x [{min(r):.2f}, {max(r):.2f}]"
        lines.append(line)
    return lines


def section_sizes(path):
    pe = pefile.PE(str(path), fast_load=True)
    try:
        sizes = {s.Name.rstrip(b"\0").decode(): s.Misc_VirtualSize for s in pe.sections}
    finally:
        pe.close()
    return {name: sizes.get(name, 0) for name in SECTIONS}


def size_table(program, least):
    mine, theirs = section_sizes(program), section_sizes(least)
    lines = [f"size of {program.name} against {least.name} (bytes)"]
    for name in SECTIONS:
        lines.append(f"  {name:<8} {mine[name]:7} {theirs[name]:7}   "
                     f"{mine[name] / theirs[name]:5.2f}x")
    total_mine, total_theirs = sum(mine.values()), sum(theirs.values())
    ratio = total_mine / total_theirs
    lines.append(f"  {'together':<8} {total_mine:7} {total_theirs:7}   {ratio:5.2f}x   "
                 f"goal {SIZE_GOAL}x: {'met' if ratio <= SIZE_GOAL else 'missed'}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prefix-dir", required=True,
                        help="holds prefix/ (made by wine-run --new-prefix) and home/")
    parser.add_argument("--build", required=True, help="the windows preset's build folder")
    parser.add_argument("--rounds", type=int, default=30)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("--variant", action="append", default=[], metavar="JOB=EXE",
                        help="a further contender of the job (installer or remover), "
                             "e.g. a variant of the least program")
    parser.add_argument("--raw", metavar="FILE",
                        help="also write every run's times there (JSON: job, name, seconds)")
    args = parser.parse_args()

    build = pathlib.Path(args.build).resolve()
    built = build / "bench" / "programs"
    scripts = pathlib.Path(__file__).resolve().parent
    add = build / "add_help_shortcut" / "AddHelpShortcut.exe"
    remove = build / "remove_help_shortcut" / "RemoveHelpShortcut.exe"
    least_add = built / "LeastInstaller.exe"
    least_remove = built / "LeastRemover.exe"
    probe = built / "ProbeCosts.exe"
    # The least programs with the shipped programs' imports: what loading those DLLs costs.
    variants = {"installer": [built / "LeastInstallerImports.exe"],
                "remover": [built / "LeastRemoverImports.exe"]}
    for variant in args.variant:
        job, _, exe = variant.partition("=")
        if job not in variants:
            parser.error(f"--variant {variant}: the job is installer or remover")
        variants[job].append(pathlib.Path(exe).resolve())

    files = [add, remove, least_add, least_remove, probe, *variants["installer"],
             *variants["remover"]]
    if len({path.name for path in files}) != len(files):
        parser.error("a variant has the name of another program: give it a name of its own")
    bench = Bench(args.prefix_dir)
    laid = bench.lay([add, remove, least_add, least_remove, probe,
                      scripts / "AddHelpShortcut.js", scripts / "RemoveHelpShortcut.js",
                      *variants["installer"], *variants["remover"]])

    # cscript by its full path, as the programs are given: for a bare name, wine first runs
    # start.exe to look the program up, and the run has two processes instead of one (some
    # 50 ms more).
    def contenders(program, least, script, others):
        return ([(program.name, [laid[program.name]]), (least.name, [laid[least.name]])] +
                [(exe.name, [laid[exe.name]]) for exe in others] +
                [(f"cscript {script}", [CSCRIPT, "//nologo", laid[script]])])

    installers = contenders(add, least_add, "AddHelpShortcut.js", variants["installer"])
    removers = contenders(remove, least_remove, "RemoveHelpShortcut.js", variants["remover"])

    # Each installer writes the same link; the shipped program's is the one the removers
    # start from.
    fields = {}
    failures = []
    for name, command in installers:
        run_checked(bench, name, command, bench.no_link, bench.link_written, failures)
        fields[name] = bench.link_fields()
    for name, got in fields.items():
        if got != fields[add.name]:
            raise SystemExit(f"bench: {name} wrote another link than {add.name}:\n"
                             f"  {got}\n  {fields[add.name]}")
    run_checked(bench, add.name, [laid[add.name]], bench.no_link, bench.link_written, failures)
    link_bytes = bench.link.read_bytes()

    raw = {}
    report = [f"prefix {bench.prefix}, {args.warmup} rounds of warm-up",
              f"every installer wrote the same link: {fields[add.name]}", ""]
    for job, group, reset, check, least, program in (
            ("installer", installers, bench.no_link, bench.link_written, least_add, add),
            ("remover", removers, bench.fresh_link(link_bytes), bench.folders_gone,
             least_remove, remove)):
        times = measure(bench, group, reset, check, args.rounds, args.warmup, failures)
        raw[job] = times
        report += time_table(job, times, least.name, args.rounds)
        wall = ratios(times, program.name, least.name, 0)
        median = statistics.median(wall)
        low, high = median_interval(wall)
        report.append(f"  goal {TIME_GOAL}x of the wall clock for {program.name}: "
                      f"{'met' if median <= TIME_GOAL else 'missed'} (median {median:.3f}x, "
                      f"95 % interval of the median {low:.3f}x to {high:.3f}x)")
        report.append("")
    bench.no_link()

    # Every run above had the same server: had it ended between runs, the next run would
    # have started another (and paid its start).
    if server_of(bench.prefix) != bench.server:
        raise SystemExit("bench: the wineserver did not stay up through the runs")
    report[0] += f", one wineserver (pid {bench.server}) for every run"
    if failures:
        report += ["runs that Wine ended with a status other than 0, repeated:"] + \
            [f"  {failure}" for failure in failures] + [""]

    report += bench.output([laid[probe.name]]).splitlines() + [""]
    for program, least in ((add, least_add), (remove, least_remove)):
        report += size_table(program, least)
    for exe in variants["installer"] + variants["remover"]:
        sizes = section_sizes(exe)
        report.append(f"size of {exe.name}: " +
                      ", ".join(f"{name} {sizes[name]}" for name in SECTIONS))
    print("\n".join(report))
    if args.raw:
        pathlib.Path(args.raw).write_text(json.dumps(raw, indent=1))


if __name__ == "__main__":
    main()
