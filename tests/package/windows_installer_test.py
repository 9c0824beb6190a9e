#!/usr/bin/env python3
"""windows_installer_test.py - The Windows packages as a user gets them, under Wine.

scripts/package-windows packs the given brisko.exe (BRISKO_EXE) into the
installer and the zip in WORK/dist. Then, in a Wine prefix of the test's own
(WORK/prefix, made afresh), under the locale given:

- the zip holds the two stripped programs (brisko.exe, brisko.com) and the
  two texts, with Windows line ends; README.txt is the Windows user's, in
  Japanese and English, not the developers' Markdown;
- the installer asks for the highest rights its user has ("highestAvailable", so
  that a standard user runs it without an administrator) and carries the
  program's icon;
- for every user (plain `/S`: Wine's user is an administrator, for whom that
  is the default) and for the user alone (`/S /CurrentUser`, as a standard
  user gets it), each in a fresh prefix: the installer ends with status 0;
  the programs, the texts and the uninstaller are in Program Files\\Brisko
  or in the user's %LOCALAPPDATA%\\Programs\\Brisko, byte for byte those
  of the zip; one shortcut, directly in the common or the user's Start menu,
  points at brisko.exe and carries the comment in the installer's language
  (Japanese under a Japanese locale, English otherwise); the uninstall key,
  under HKLM or HKCU, names the program, its version, publisher, size and
  both uninstall commands;
- the installed brisko.com runs (--version);
- the QuietUninstallString, run as Windows' settings run it, removes the
  files, the folder, the shortcut and the key; for every user it keeps the
  user's settings and cache (/S keeps them), for the user alone, with
  /RemoveSettings added, it removes them. NSIS's uninstaller copies
  itself to a temporary folder, starts the copy and ends at once: the test
  waits for the prefix's last process to end (wineserver -w), then looks.

Usage: windows_installer_test.py --exe BRISKO_EXE --work DIR [--locale LOCALE]
Exit status: 0 passed, 1 failed.
"""

import argparse
import glob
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
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Brisko"
INSTALL_DIR = r"C:\Program Files\Brisko"
PROGRAMS = ("brisko.com", "brisko.exe")
INSTALLED = PROGRAMS + ("LICENSE.txt", "README.txt", "uninstall.exe")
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

    def registry_values(self, root):
        """The uninstall key's values under `root` (HKLM, HKCU) by name, or
        None when there is no key."""
        done = self.wine("reg", "query", root + "\\" + UNINSTALL_KEY, what="reg query")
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
            self.assertEqual(sorted(archive.namelist()), sorted(("LICENSE.txt", "README.txt") + PROGRAMS))
            for text in ("LICENSE.txt", "README.txt"):
                data = archive.read(text)
                self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), text + ": not CR LF")
            readme = archive.read("README.txt")
            programs = {name: archive.read(name) for name in PROGRAMS}
        # UTF-8 with its BOM, which Notepad needs to take it as UTF-8.
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf"), "README.txt has no UTF-8 BOM")
        readme = readme.decode("utf-8-sig")
        for wanted in ("コマンドライン", "The command line", "brisko.com", "/CurrentUser", "/RemoveSettings",
                       "code signing"):
            self.assertIn(wanted, readme)
        for linux in ("apt-get", "scripts/run", "```"):
            self.assertNotIn(linux, readme, "README.txt has the Linux README's " + linux)
        for name, exe in programs.items():
            self.assertTrue(exe.startswith(b"MZ"), name)
            # Stripped: no DWARF sections left.
            self.assertNotIn(b".debug_info", exe, name)
        self.assertLessEqual(len(programs["brisko.exe"]), os.path.getsize(EXE))
        return programs

    def check_installer(self, setup):
        with open(setup, "rb") as f:
            data = f.read()
        level = re.search(rb'requestedExecutionLevel level="([A-Za-z]+)"', data)
        self.assertEqual(level.group(1) if level else None, b"highestAvailable",
                         "the installer's manifest must ask for its user's highest rights alone")
        # The program's icon (rc_writer's, from the same drawing), not NSIS's.
        with open(os.path.join(os.path.dirname(EXE), "brisko_resources", "brisko_128.ico"), "rb") as f:
            icon = f.read()
        # The first image's pixels, as the icon file holds them.
        count = int.from_bytes(icon[4:6], "little")
        size, offset = (int.from_bytes(icon[6 + 8:6 + 12], "little"), int.from_bytes(icon[6 + 12:6 + 16], "little"))
        self.assertGreater(count, 0)
        self.assertTrue(icon[offset:offset + size] in data, "the installer's icon is not the program's")

    def user_folder(self, *parts):
        """A folder of the prefix's one user (not Public), in Unix terms."""
        users = [path for path in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*"))
                 if os.path.basename(path) != "Public"]
        self.assertEqual(len(users), 1, users)
        return os.path.join(users[0], *parts)

    def install_and_uninstall(self, options, root, expected_dir, start_menu, uninstall_options, removes_settings):
        setup, archive = self.package()
        zipped = self.check_zip(archive)
        self.check_installer(setup)

        done = self.wine(setup, *options, what="the installer")
        self.assertEqual(done.returncode, 0, done.stderr)
        # A silent installer that started another process ends when it ends.
        self.wait_for_prefix("the installer")

        values = self.registry_values(root)
        self.assertIsNotNone(values, "no uninstall key %s\\%s" % (root, UNINSTALL_KEY))
        install_dir = values.get("InstallLocation", "")
        self.assertRegex(install_dir, expected_dir)
        folder = self.unix_path(install_dir)
        self.assertEqual(sorted(os.listdir(folder)), sorted(INSTALLED))
        for name in PROGRAMS:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), zipped[name], "the installed %s is not the zip's" % name)
        self.assertIsNone(self.registry_values("HKCU" if root == "HKLM" else "HKLM"),
                          "an uninstall key in the other hive")

        # One shortcut, directly in the Start menu of every user or of the user.
        links = self.shortcuts()
        self.assertEqual(len(links), 1, links)
        self.assertTrue(links[0].endswith(os.path.join(start_menu, "Start Menu", "Programs", "Brisko.lnk")),
                        links[0])
        with open(links[0], "rb") as f:
            link = f.read()
        target = install_dir + r"\brisko.exe"
        self.assertTrue(target.encode("utf-16-le") in link or target.encode("ascii") in link,
                        "the shortcut does not point at %s" % target)
        language = "ja" if LOCALE.startswith("ja_") else "en"
        self.assertIn(SHORTCUT_COMMENT[language].encode("utf-16-le"), link,
                      "the shortcut's comment is not the %s one" % language)

        uninstaller = install_dir + r"\uninstall.exe"
        mode = "/" + values.get("InstallMode", "?")
        expected = {"DisplayName": "Brisko", "DisplayVersion": self.version,
                    "Publisher": "The Brisko developers",
                    "UninstallString": '"%s" %s' % (uninstaller, mode),
                    "QuietUninstallString": '"%s" /S %s' % (uninstaller, mode),
                    "InstallMode": "AllUsers" if root == "HKLM" else "CurrentUser"}
        self.assertEqual({name: values.get(name) for name in expected}, expected)
        size = sum(os.path.getsize(os.path.join(folder, name)) for name in INSTALLED)
        self.assertLessEqual(abs(values.get("EstimatedSize", 0) - size / 1024), len(INSTALLED),
                             "EstimatedSize %r KiB for %d bytes" % (values.get("EstimatedSize"), size))

        done = self.wine(install_dir + r"\brisko.com", "--version", what="brisko.com --version")
        self.assertEqual((done.returncode, done.stdout.replace(b"\r\n", b"\n")),
                         (0, ("brisko %s\n" % self.version).encode()), done.stderr)

        # The user's settings and cache, as the program leaves them.
        settings = self.user_folder("AppData", "Roaming", "brisko")
        cache = self.user_folder("AppData", "Local", "brisko")
        os.makedirs(settings)
        with open(os.path.join(settings, "brisko.ini"), "w") as f:
            f.write("[cddb]\r\ntimeout=20000\r\n")
        os.makedirs(os.path.join(cache, "cache", "misc"))
        with open(os.path.join(cache, "cache", "misc", "1a033903"), "w") as f:
            f.write("# xmcd\n")

        # As Windows' settings run it: the command line of QuietUninstallString.
        command = re.fullmatch(r'"([^"]+)" (.*)', values["QuietUninstallString"])
        done = self.wine(command.group(1), *(command.group(2).split() + list(uninstall_options)),
                         what="the uninstaller")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.wait_for_prefix("the uninstaller's copy")
        self.assertFalse(os.path.exists(folder), "left behind: %s" % (
            os.listdir(folder) if os.path.isdir(folder) else folder))
        self.assertEqual(self.shortcuts(), [])
        self.assertIsNone(self.registry_values(root), "the uninstall key stays")
        for kept in (settings, cache):
            self.assertEqual(os.path.exists(kept), not removes_settings,
                             "%s %s" % (kept, "stays" if removes_settings else "was removed"))
        self.passed = True

    def test_for_every_user_silent_keeps_the_settings(self):
        self.install_and_uninstall(["/S"], "HKLM", r"^C:\\Program Files\\Brisko$",
                                   os.path.join("ProgramData", "Microsoft", "Windows"), [], False)

    def test_for_the_user_alone_removes_the_settings_when_told(self):
        self.install_and_uninstall(["/S", "/CurrentUser"], "HKCU",
                                   r"^C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Brisko$",
                                   os.path.join("AppData", "Roaming", "Microsoft", "Windows"),
                                   ["/RemoveSettings"], True)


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
