"""The shipped programs and DLL signed by the build's signing option with a throwaway key:
verified by osslsigncode against the key's CA and by WinVerifyTrust under Wine, a byte changed
after signing breaks both, and the signed programs still do their work."""

import os
import pathlib
import shutil
import unittest

import pefile

import project_build
from project_build import (PASSWORD_VARIABLE, PROGRAMS, SOURCE_DIR, SigningKey, build_programs,
                           run_checked, verify)
from wine_prefix import Prefix, release_info, tree

DESCRIPTION = "Talvo Suite 18"
URL = "https://talvo.example/suite"

# WinVerifyTrust's results.
TRUSTED = "0x00000000"
TRUST_E_BAD_DIGEST = "0x80096010"

SECURITY_DIRECTORY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]


def certificate_table(program):
    return pefile.PE(str(program), fast_load=True).OPTIONAL_HEADER.DATA_DIRECTORY[
        SECURITY_DIRECTORY]


def changed_copy(program, folder):
    """A copy of the program with one byte of its code changed."""
    copy = pathlib.Path(folder) / ("changed-" + pathlib.Path(program).name)
    data = bytearray(pathlib.Path(program).read_bytes())
    text, = [s for s in pefile.PE(data=bytes(data), fast_load=True).sections
             if s.Name.rstrip(b"\0") == b".text"]
    offset = text.PointerToRawData + text.SizeOfRawData // 2
    data[offset] ^= 0x01
    copy.write_bytes(data)
    return copy


class SignedPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = pathlib.Path(os.environ.get("E2E_WORK_DIR", "/tmp")) / "signed"
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.key = SigningKey(cls.work / "key")
        cls.build_dir = cls.work / "build"
        cls.programs = build_programs(
            cls.build_dir, project_build.signing_options(cls.key, DESCRIPTION, URL),
            {PASSWORD_VARIABLE: cls.key.password})
        cls.changed = {name: changed_copy(program, cls.work)
                       for name, program in cls.programs.items()}

    def test_signature_verifies_against_the_ca_with_the_options(self):
        for name, program in self.programs.items():
            with self.subTest(program=name):
                status, output = verify(program, self.key.ca)
                self.assertEqual(status, 0, output)
                self.assertIn("Signature verification: ok", output)
                self.assertRegex(output, r"Message digest algorithm\s*: SHA256")
                self.assertIn(f"Text description: {DESCRIPTION}", output)
                self.assertIn(f"URL description: {URL}", output)
                self.assertIn("Timestamp is not available", output)

    def test_signature_does_not_verify_against_other_roots(self):
        # The system's CA bundle holds no throwaway CA: the chain, not only the digest, counts.
        for name, program in self.programs.items():
            with self.subTest(program=name):
                status, output = verify(program, "/etc/ssl/certs/ca-certificates.crt")
                self.assertNotEqual(status, 0, output)

    def test_a_byte_changed_after_signing_breaks_the_verification(self):
        for name, changed in self.changed.items():
            with self.subTest(program=name):
                status, output = verify(changed, self.key.ca)
                self.assertNotEqual(status, 0, output)
                self.assertIn("Signature verification: failed", output)

    def test_the_password_is_in_no_build_file(self):
        secret = self.key.password.encode()
        for path in [self.build_dir / "CMakeCache.txt", self.build_dir / "build.ninja"]:
            with self.subTest(file=path.name):
                self.assertNotIn(secret, path.read_bytes())

    def test_the_build_without_the_option_signs_nothing(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                table = certificate_table(project_build.setting(name))
                self.assertEqual((table.VirtualAddress, table.Size), (0, 0))

    def test_windows_trust_judges_the_signature(self):
        # Windows returns CERT_E_UNTRUSTEDROOT (0x800b0109) until the CA is a trusted root;
        # Wine 8 finds the untrusted root (chain status 0x20) but still returns 0, so only
        # the trusted case and the digest are judged here.
        with Prefix("signed") as prefix:
            ca = prefix.copy_in(self.key.ca_der, r"C:\signing")
            tool = prefix.copy_in(project_build.setting("verify_trust"), r"C:\signing")
            trusted = prefix.run(tool, "trust", ca)
            self.assertEqual(trusted.returncode, 0, trusted.stderr)
            cases = [(name, program, TRUSTED) for name, program in self.programs.items()]
            cases += [(f"changed {name}", program, TRUST_E_BAD_DIGEST)
                      for name, program in self.changed.items()]
            for case, program, expected in cases:
                with self.subTest(program=case):
                    placed = prefix.copy_in(program, r"C:\signing")
                    checked = prefix.run(tool, "check", placed)
                    self.assertEqual(checked.returncode, 0, checked.stderr)
                    self.assertEqual(checked.stdout.decode().strip(), expected)

    def test_the_package_signs_a_suites_own_program(self):
        # examples/consumer calls the installed package's signing step for its own program.
        cmake = project_build.setting("CMAKE_COMMAND")
        install, consumer = self.work / "install", self.work / "consumer"
        env = dict(os.environ, **{PASSWORD_VARIABLE: self.key.password})
        run_checked([cmake, "--build", self.build_dir, "--target", "InstallSupport"])
        run_checked([cmake, "--install", self.build_dir, "--prefix", install])
        run_checked([cmake, "-S", SOURCE_DIR / "examples" / "consumer", "-B", consumer,
                     "-G", "Ninja",
                     f"-DCMAKE_TOOLCHAIN_FILE={project_build.setting('CMAKE_TOOLCHAIN_FILE')}",
                     f"-DCMAKE_PREFIX_PATH={install}",
                     f"-DSUITE_SIGNING_PKCS12={self.key.pkcs12}"],
                    env=env)
        run_checked([cmake, "--build", consumer], env=env)
        status, output = verify(consumer / "suite_info.exe", self.key.ca)
        self.assertEqual(status, 0, output)
        self.assertIn("Text description: Talvo Suite", output)

    def test_signed_programs_add_and_remove_the_link(self):
        with Prefix("signed") as prefix:
            add, remove = prefix.lay_installation(
                [self.programs["AddHelpShortcut"], self.programs["RemoveHelpShortcut"]],
                release_info("Talvo Suite 18", "18.1"))
            before = tree(prefix.programs())
            added = prefix.run(add)
            self.assertEqual(added.returncode, 0)
            self.assertIn("Talvo Suite 18/Help/TALVO Help 18.1.lnk", tree(prefix.programs()))
            removed = prefix.run(remove)
            self.assertEqual(removed.returncode, 0)
            self.assertEqual(tree(prefix.programs()), before)


if __name__ == "__main__":
    unittest.main()
