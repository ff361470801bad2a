"""The installed package at work: `cmake --install` and the CPack ZIP of the build, the
example consumer (examples/consumer) built against each with find_package and run under Wine on
a sample installation, and the version file's answers to the versions a suite may ask for."""

import os
import pathlib
import shutil
import subprocess
import unittest
import zipfile

import wine_prefix
from wine_prefix import INSTALL_ROOT, Prefix, release_info, tree

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
FOLDER = "Talvo Gr\u00fc\u00dfe 18"

# Headers a consumer may have on its include path beside the package: none may be taken for
# the package's own.
DECOYS = ("support/strings_paths.h", "support/release_info.h", "platform/win32.h")


def setting(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the end-to-end tests through CTest")
    return value


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = pathlib.Path(os.environ.get("E2E_WORK_DIR", "/tmp")) / "package"
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        cls.work = work
        cls.build = setting("INSTALL_SUPPORT_BUILD_DIR")
        cls.version = setting("INSTALL_SUPPORT_VERSION")
        cls.install = work / "install"
        cls.run_checked([setting("CMAKE_COMMAND"), "--install", cls.build,
                         "--prefix", str(cls.install)])
        cls.run_checked([setting("CPACK_COMMAND"), "-G", "ZIP", "-B", str(work / "zip")],
                        cwd=cls.build)
        archive, = (work / "zip").glob("*.zip")
        with zipfile.ZipFile(archive) as opened:
            opened.extractall(work / "unzipped")
        cls.unzipped, = (work / "unzipped").iterdir()

    @staticmethod
    def run_checked(command, **options):
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             check=False, **options)
        if run.returncode != 0:
            raise AssertionError(f"{command} failed:\n{run.stdout.decode(errors='replace')}")
        return run.stdout.decode(errors="replace")

    def configure(self, source, build, prefix, *options):
        return self.run_checked([
            setting("CMAKE_COMMAND"), "-S", str(source), "-B", str(build), "-G", "Ninja",
            f"-DCMAKE_TOOLCHAIN_FILE={setting('CMAKE_TOOLCHAIN_FILE')}",
            f"-DCMAKE_PREFIX_PATH={prefix}", "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF",
            "-DCMAKE_BUILD_TYPE=Release", *options])

    def test_the_tree_holds_the_library_its_public_headers_the_programs_and_the_package(self):
        for description, prefix in (("installed", self.install), ("zip", self.unzipped)):
            with self.subTest(description):
                files = [p for p in tree(prefix) if (prefix / p).is_file()]
                self.assertEqual(sorted(p for p in files if p.startswith("bin/")),
                                 ["bin/AddHelpShortcut.exe", "bin/HelpShortcutActions.dll",
                                  "bin/RemoveHelpShortcut.exe"])
                headers = {p for p in files if p.startswith("include/")}
                installed = SOURCE_DIR / "support" / "include" / "InstallSupport"
                public = {f"include/InstallSupport/{h.name}" for h in installed.glob("*.h")}
                self.assertEqual(headers, public | {"include/InstallSupport/platform/win32.h"})
                self.assertIn("lib/libInstallSupport.a", files)
                for name in ("InstallSupportConfig.cmake", "InstallSupportConfigVersion.cmake",
                             "InstallSupportTargets.cmake"):
                    self.assertIn(f"lib/cmake/InstallSupport/{name}", files)

    def test_the_consumer_builds_against_the_package_and_reads_the_installation(self):
        decoys = self.work / "decoys"
        for name in DECOYS:
            (decoys / name).parent.mkdir(parents=True, exist_ok=True)
            (decoys / name).write_text(f'#error "the consumer\'s own {name} was taken"\n')
        for description, prefix in (("installed", self.install), ("zip", self.unzipped)):
            with self.subTest(description):
                build = self.work / f"consumer-{description}"
                # The decoys come first on the include path.
                self.configure(SOURCE_DIR / "examples" / "consumer", build, prefix,
                               f"-DCMAKE_CXX_FLAGS=-I{decoys}")
                self.run_checked([setting("CMAKE_COMMAND"), "--build", str(build)])
                with Prefix("consumer") as wine:
                    program, = wine.lay_installation([build / "suite_info.exe"],
                                                     release_info(FOLDER, "18.2"))
                    language = wine.host(INSTALL_ROOT + r"\commonfiles\Language")
                    language.mkdir(parents=True)
                    (language / "languagesettings.txt").write_bytes(b"lang=fr")
                    run = wine.run(program)
                self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
                self.assertEqual(run.stdout.decode("utf-8").splitlines(), [
                    f"root: {INSTALL_ROOT}", f"start menu folder: {FOLDER}", "language: fr"])

    def test_each_installed_header_compiles_alone_without_defines(self):
        # A consumer that does not use the package's target defines neither UNICODE nor
        # anything else, and has nothing but the installed tree on its include path.
        include = self.install / "include"
        headers = sorted(h.name for h in (include / "InstallSupport").glob("*.h"))
        self.assertTrue(headers)
        project = self.work / "headers-alone"
        shutil.rmtree(project, ignore_errors=True)
        project.mkdir()
        for header in headers:
            (project / f"{header}.cpp").write_text(f"#include <InstallSupport/{header}>\n")
        sources = " ".join(f"{header}.cpp" for header in headers)
        (project / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.25)\nproject(HeadersAlone LANGUAGES CXX)\n"
            "set(CMAKE_CXX_STANDARD 17)\n"
            f"add_library(alone OBJECT {sources})\n"
            f"target_include_directories(alone PRIVATE \"{include}\")\n"
            "target_compile_options(alone PRIVATE -Wall -Wextra -Werror)\n")
        build = self.work / "headers-alone-build"
        self.configure(project, build, self.install)
        self.run_checked([setting("CMAKE_COMMAND"), "--build", str(build)])

    def test_the_version_file_accepts_the_same_minor_version_only(self):
        major, minor, patch = (int(n) for n in self.version.split("."))
        cases = [
            (self.version, True), (f"{major}.{minor}", True),
            (f"{major}.{minor}.{patch + 1}", False), (f"{major}.{minor + 1}", False),
            (f"{major + 1}.0", False),
        ]
        if minor > 0:
            cases.append((f"{major}.{minor - 1}", False))
        project = self.work / "versions"
        project.mkdir(exist_ok=True)
        asks = "\n".join(f"ask({wanted})" for wanted, _ in cases)
        (project / "CMakeLists.txt").write_text(
            "cmake_minimum_required(VERSION 3.25)\nproject(Versions LANGUAGES CXX)\n"
            "function(ask wanted)\n"
            "  find_package(InstallSupport ${wanted} CONFIG QUIET)\n"
            "  message(STATUS \"asked ${wanted}: ${InstallSupport_FOUND}\")\n"
            f"endfunction()\n{asks}\n")
        output = self.configure(project, self.work / "versions-build", self.install)
        for wanted, accepted in cases:
            with self.subTest(wanted):
                self.assertIn(f"asked {wanted}: {1 if accepted else 0}", output)


if __name__ == "__main__":
    unittest.main()
