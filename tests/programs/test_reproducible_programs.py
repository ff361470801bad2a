"""Two builds of this source tree in two folders, one after the other, give the same
programs and DLL byte for byte: unsigned (the header's time stamp 0), and signed with one key and
SOURCE_DATE_EPOCH set (the header's time stamp and the signing time both that moment)."""

import datetime
import os
import pathlib
import re
import shutil
import unittest

import pefile

import project_build
from project_build import PASSWORD_VARIABLE, PROGRAMS, SigningKey, build_programs, verify

EPOCH = 1700000000


def time_stamp(program):
    return pefile.PE(str(program), fast_load=True).FILE_HEADER.TimeDateStamp


def first_difference(first, second):
    """None for equal bytes, else where they first differ (and their lengths)."""
    if first == second:
        return None
    offset = next((i for i, (a, b) in enumerate(zip(first, second)) if a != b),
                  min(len(first), len(second)))
    return f"offset {offset:#x} (lengths {len(first)} and {len(second)})"


def signing_time(program, ca):
    status, output = verify(program, ca)
    if status != 0:
        raise AssertionError(output)
    text = re.search(r"Signing time: (.*)", output).group(1).strip()
    return datetime.datetime.strptime(text, "%b %d %H:%M:%S %Y GMT").replace(
        tzinfo=datetime.timezone.utc)


class ReproduciblePrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = pathlib.Path(os.environ.get("E2E_WORK_DIR", "/tmp")) / "reproducible"
        shutil.rmtree(work, ignore_errors=True)
        cls.key = SigningKey(work / "key")
        cls.unsigned, cls.signed = [], []
        # Folders of different names and depths; each build takes seconds, so the second
        # one's links and signatures are made at a later time than the first one's.
        for build_dir in (work / "first", work / "second" / "build tree"):
            unsigned = build_programs(build_dir)
            kept = {}
            for name, program in unsigned.items():
                kept[name] = build_dir / f"unsigned-{program.name}"
                shutil.copy2(program, kept[name])
            cls.unsigned.append(kept)
            cls.signed.append(build_programs(
                build_dir, project_build.signing_options(cls.key, "Talvo Suite"),
                {PASSWORD_VARIABLE: cls.key.password, "SOURCE_DATE_EPOCH": str(EPOCH)}))

    def test_the_two_builds_give_identical_programs(self):
        for kind, builds in (("unsigned", self.unsigned), ("signed", self.signed)):
            for name in PROGRAMS:
                with self.subTest(kind=kind, program=name):
                    first, second = (build[name].read_bytes() for build in builds)
                    self.assertIsNone(first_difference(first, second))

    def test_unsigned_programs_carry_time_stamp_zero(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                self.assertEqual(time_stamp(self.unsigned[0][name]), 0)

    def test_signed_programs_carry_the_source_date(self):
        moment = datetime.datetime.fromtimestamp(EPOCH, datetime.timezone.utc)
        for name in PROGRAMS:
            with self.subTest(program=name):
                program = self.signed[0][name]
                self.assertEqual(time_stamp(program), EPOCH)
                self.assertEqual(signing_time(program, self.key.ca), moment)


if __name__ == "__main__":
    unittest.main()
