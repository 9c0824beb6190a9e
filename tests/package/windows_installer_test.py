#!/usr/bin/env python3
"""windows_installer_test.py - The Windows packages as a user gets them, under Wine.

scripts/package-windows packs the given brisko.exe (BRISKO_EXE) into the
installer and the zip in WORK/dist. Then, in a Wine prefix of the test's own
(WORK/prefix, made afresh), under the locale given:

- the zip holds the stripped program and the two texts, with Windows line ends;
- `setup.exe /S` installs without a window and ends with status 0; the
  program, the texts and the uninstaller are in Program Files\\Brisko, the
  program byte for byte that of the zip; the Start-menu shortcut points at it
  and carries the comment in the installer's language (Japanese under a
  Japanese locale, English otherwise); the uninstall key names the program,
  its version, publisher, size and both uninstall commands;
- the installed program runs (--version);
- the QuietUninstallString, run as Windows' settings run it, removes the
  files, the folder, the shortcut and the key. NSIS's uninstaller copies
  itself to a temporary folder, starts the copy and ends at once: the test
  waits for the prefix's last process to end (wineserver -w), then looks.

Usage: windows_installer_test.py --exe BRISKO_EXE --work DIR [--locale LOCALE]
Exit status: 0 passed, 1 failed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import unittest
import zipfile

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINE_RUN = os.path.join(SOURCE_DIR, "scripts", "wine-run")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisko"
INSTALL_DIR = r"C:\Program Files\Brisko"
INSTALLED = ("brisko.exe", "LICENSE.txt", "README.txt", "uninstall.exe")
SHORTCUT_COMMENT = {"en": "Names the audio CD in a drive",
                    "ja": "ドライブの音楽 CD のタイトルを調べます"}
# Ceiling of each Wine step, in seconds: making a prefix on a loaded machine
# takes tens of seconds; every wait ends when the step does.
STEP_S = 300

EXE = None    # set by main
WORK = None   # set by main
LOCALE = "C.UTF-8"  # set by main


def project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(Brisko VERSION ([0-9.]+)", f.read(), re.M).group(1)


class WindowsInstallerTest(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        self.prefix = os.path.join(WORK, "prefix")
        # No display: a silent installation opens no window.
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(WINEPREFIX=self.prefix, LANG=LOCALE, LC_ALL=LOCALE)
        self.version = project_version()
        self.passed = False

    def tearDown(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=STEP_S)
        # A prefix is hundreds of megabytes: kept only to look into after a failure.
        if self.passed:
            shutil.rmtree(self.prefix, ignore_errors=True)

    def run_step(self, argv, what, env=None):
        try:
            done = subprocess.run(argv, env=env or self.env, capture_output=True, timeout=STEP_S)
        except subprocess.TimeoutExpired as hung:
            self.fail("%s still ran after %d s:\n%r\n%r" % (what, STEP_S, hung.stdout, hung.stderr))
        return done

    def wine(self, *args, what):
        return self.run_step([WINE_RUN] + list(args), what)

    def wait_for_prefix(self, what):
        """Waits until every process of the prefix has ended."""
        done = self.run_step(["wineserver", "-w"], "waiting for " + what)
        self.assertEqual(done.returncode, 0, done.stderr)

    def unix_path(self, windows_path):
        drive, rest = windows_path.split(":", 1)
        self.assertEqual(drive.upper(), "C", windows_path)
        return os.path.join(self.prefix, "drive_c", *rest.strip("\\").split("\\"))

    def registry_values(self):
        """The uninstall key's values by name, or None when there is no key."""
        done = self.wine("reg", "query", UNINSTALL_KEY, what="reg query")
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            parts = re.split(r"\s{4}", line.strip(), maxsplit=2)
            if len(parts) == 3:
                name, kind, value = parts
                values[name] = int(value, 16) if kind == "REG_DWORD" else value
        return values

    def shortcuts(self):
        """The Brisko.lnk files of every Start menu in the prefix."""
        found = []
        for folder, _dirs, files in os.walk(os.path.join(self.prefix, "drive_c")):
            if "Start Menu" in folder and "Brisko.lnk" in files:
                found.append(os.path.join(folder, "Brisko.lnk"))
        return found

    def package(self):
        dist = os.path.join(WORK, "dist")
        env = dict(os.environ, BRISKO_EXE=EXE)
        done = self.run_step([os.path.join(SOURCE_DIR, "scripts", "package-windows"), dist],
                             "scripts/package-windows", env=env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        name = "brisko-%s-win64" % self.version
        self.assertEqual(sorted(os.listdir(dist)), sorted([name + "-setup.exe", name + ".zip"]))
        return os.path.join(dist, name + "-setup.exe"), os.path.join(dist, name + ".zip")

    def check_zip(self, path):
        with zipfile.ZipFile(path) as archive:
            self.assertEqual(sorted(archive.namelist()), ["LICENSE.txt", "README.txt", "brisko.exe"])
            for text in ("LICENSE.txt", "README.txt"):
                data = archive.read(text)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), text + ": not CR LF")
            exe = archive.read("brisko.exe")
        self.assertTrue(exe.startswith(b"MZ"))
        # Stripped: no DWARF sections left.
        self.assertNotIn(b".debug_info", exe)
        self.assertLessEqual(len(exe), os.path.getsize(EXE))
        return exe

    def test_silent_install_run_and_uninstall(self):
        setup, archive = self.package()
        zipped_exe = self.check_zip(archive)

        done = self.wine(setup, "/S", what="the installer")
        self.assertEqual(done.returncode, 0, done.stderr)
        # A silent installer that started another process ends when it ends.
        self.wait_for_prefix("the installer")

        folder = self.unix_path(INSTALL_DIR)
        self.assertEqual(sorted(os.listdir(folder)), sorted(INSTALLED))
        with open(os.path.join(folder, "brisko.exe"), "rb") as f:
            self.assertEqual(f.read(), zipped_exe, "the installed program is not the zip's")

        # One shortcut, in the Start menu of every user.
        links = self.shortcuts()
        self.assertEqual(len(links), 1, links)
        self.assertIn(os.path.join("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                                   "Brisko", "Brisko.lnk"), links[0])
        with open(links[0], "rb") as f:
            link = f.read()
        target = INSTALL_DIR + r"\brisko.exe"
        self.assertTrue(target.encode("utf-16-le") in link or target.encode("ascii") in link,
                        "the shortcut does not point at %s" % target)
        language = "ja" if LOCALE.startswith("ja_") else "en"
        self.assertIn(SHORTCUT_COMMENT[language].encode("utf-16-le"), link,
                      "the shortcut's comment is not the %s one" % language)

        values = self.registry_values()
        self.assertIsNotNone(values, "no uninstall key %s" % UNINSTALL_KEY)
        uninstaller = INSTALL_DIR + r"\uninstall.exe"
        expected = {"DisplayName": "Brisko", "DisplayVersion": self.version,
                    "Publisher": "The Brisko developers",
                    "UninstallString": '"%s"' % uninstaller,
                    "QuietUninstallString": '"%s" /S' % uninstaller,
                    "InstallLocation": INSTALL_DIR}
        self.assertEqual({name: values.get(name) for name in expected}, expected)
        size = sum(os.path.getsize(os.path.join(folder, name)) for name in INSTALLED)
        self.assertLessEqual(abs(values.get("EstimatedSize", 0) - size / 1024), len(INSTALLED),
                             "EstimatedSize %r KiB for %d bytes" % (values.get("EstimatedSize"), size))

        done = self.wine(INSTALL_DIR + r"\brisko.exe", "--version", what="brisko --version")
        self.assertEqual((done.returncode, done.stdout.replace(b"\r\n", b"\n")),
                         (0, ("brisko %s\n" % self.version).encode()), done.stderr)

        # As Windows' settings run it: the command line of QuietUninstallString.
        command = re.fullmatch(r'"([^"]+)" (.*)', values["QuietUninstallString"])
        done = self.wine(command.group(1), *command.group(2).split(), what="the uninstaller")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.wait_for_prefix("the uninstaller's copy")
        self.assertFalse(os.path.exists(folder), "left behind: %s" % (
            os.listdir(folder) if os.path.isdir(folder) else folder))
        self.assertEqual(self.shortcuts(), [])
        self.assertFalse(os.path.exists(os.path.dirname(links[0])), "the Start-menu folder stays")
        self.assertIsNone(self.registry_values(), "the uninstall key stays")
        self.passed = True


def main():
    global EXE, WORK, LOCALE
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True, help="the brisko.exe to pack")
    parser.add_argument("--work", required=True, help="a folder of the test's own")
    parser.add_argument("--locale", default="C.UTF-8")
    args, rest = parser.parse_known_args()
    EXE, WORK, LOCALE = os.path.abspath(args.exe), os.path.abspath(args.work), args.locale
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
