"""Builds of the shipped programs and DLL outside the CTest build: a fresh configuration of this source
tree with the CTest build's toolchain, and the throwaway key that signs them.

Configuration from the environment (set by CTest): CMAKE_COMMAND, CMAKE_TOOLCHAIN_FILE,
CMAKE_BUILD_TYPE, E2E_WORK_DIR."""

import os
import pathlib
import subprocess

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
# The shipped files by name, as the build lays them out.
PROGRAMS = {"AddHelpShortcut": "add_help_shortcut/AddHelpShortcut.exe",
            "RemoveHelpShortcut": "remove_help_shortcut/RemoveHelpShortcut.exe",
            "HelpShortcutActions": "help_shortcut_actions/HelpShortcutActions.dll"}
PASSWORD_VARIABLE = "INSTALL_SUPPORT_SIGNING_PASSWORD"


def setting(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run the end-to-end tests through CTest")
    return value


def run_checked(command, **options):
    run = subprocess.run([str(part) for part in command], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, check=False, **options)
    if run.returncode != 0:
        raise AssertionError(f"{command} failed:\n{run.stdout.decode(errors='replace')}")
    return run.stdout.decode(errors="replace")


class SigningKey:
    """A CA and a code-signing certificate it issued, made with openssl in folder: ca.pem,
    ca.der, and signing.p12 (the certificate, its key and the CA) under password."""

    def __init__(self, folder, password="throwaway pass-1"):
        folder = pathlib.Path(folder)
        folder.mkdir(parents=True, exist_ok=True)
        self.password = password
        self.ca = folder / "ca.pem"
        self.ca_der = folder / "ca.der"
        self.pkcs12 = folder / "signing.p12"
        ca_key, key, request = folder / "ca.key", folder / "signing.key", folder / "signing.csr"
        certificate, extensions = folder / "signing.pem", folder / "signing.ext"
        run_checked(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                     "-keyout", ca_key, "-out", self.ca, "-days", "30",
                     "-subj", "/CN=Throwaway Test Signing CA",
                     "-addext", "basicConstraints=critical,CA:TRUE",
                     "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
        run_checked(["openssl", "x509", "-in", self.ca, "-outform", "DER", "-out", self.ca_der])
        run_checked(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                     "-out", request, "-subj", "/CN=Throwaway Suite Publisher"])
        extensions.write_text("basicConstraints=critical,CA:FALSE\n"
                              "keyUsage=critical,digitalSignature\n"
                              "extendedKeyUsage=codeSigning\n")
        run_checked(["openssl", "x509", "-req", "-in", request, "-CA", self.ca,
                     "-CAkey", ca_key, "-CAcreateserial", "-out", certificate, "-days", "30",
                     "-extfile", extensions])
        run_checked(["openssl", "pkcs12", "-export", "-inkey", key, "-in", certificate,
                     "-certfile", self.ca, "-out", self.pkcs12,
                     "-passout", "env:SIGNING_KEY_PASSWORD"],
                    env=dict(os.environ, SIGNING_KEY_PASSWORD=password))


def build_programs(build_dir, options=(), environment=None):
    """Configures this source tree in build_dir (again, if it is configured already) with
    the -D options given and builds the shipped files, in an environment without
    SOURCE_DATE_EPOCH or a signing password unless environment names them. The shipped
    files' paths by name."""
    env = {name: value for name, value in os.environ.items()
           if name not in ("SOURCE_DATE_EPOCH", PASSWORD_VARIABLE)}
    env.update(environment or {})
    cmake = setting("CMAKE_COMMAND")
    run_checked([cmake, "-S", SOURCE_DIR, "-B", build_dir, "-G", "Ninja",
                 f"-DCMAKE_TOOLCHAIN_FILE={setting('CMAKE_TOOLCHAIN_FILE')}",
                 f"-DCMAKE_BUILD_TYPE={setting('CMAKE_BUILD_TYPE')}", "-DBUILD_TESTING=OFF",
                 *options], env=env)
    run_checked([cmake, "--build", build_dir, "-j4", "--target", *PROGRAMS], env=env)
    return {name: pathlib.Path(build_dir) / path for name, path in PROGRAMS.items()}


def signing_options(key, description=None, url=None):
    options = [f"-DINSTALL_SUPPORT_SIGNING_PKCS12={key.pkcs12}"]
    if description:
        options.append(f"-DINSTALL_SUPPORT_SIGNING_DESCRIPTION={description}")
    if url:
        options.append(f"-DINSTALL_SUPPORT_SIGNING_URL={url}")
    return options


def verify(program, ca):
    """osslsigncode's verification of a program against the CA: (exit status, output)."""
    run = subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca), "-in", str(program)],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    return run.returncode, run.stdout.decode(errors="replace")
