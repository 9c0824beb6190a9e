#!/usr/bin/env python3
"""package_test.py - The Debian package as a user gets it.

`build` makes the package from a build tree with CPack, as scripts/package
does, and unpacks it with dpkg -x into WORK/root; it is the fixture the other
checks share, so the package is built once per test run. Each other check
looks at that one package: its file list, its fields, the files it installs
(validated with the tools the desktops and distributions use), and the
program run from the unpacked tree.

Usage: package_test.py --build-dir DIR --work DIR CHECK
Exit status: 0 passed, 1 failed.
"""

import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
APP_ID = "io.github.brisko.Brisko"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# Every file the package installs, and nothing else.
EXPECTED_FILES = {
    "/usr/bin/brisko",
    f"/usr/share/applications/{APP_ID}.desktop",
    f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
    "/usr/share/icons/hicolor/scalable/apps/brisko.svg",
    "/usr/share/man/man1/brisko.1.gz",
} | {f"/usr/share/icons/hicolor/{n}x{n}/apps/brisko.png" for n in ICON_SIZES}

# What the manual page must explain, as written in its source (hyphens
# unescaped): the options, the exit statuses, the environment, the settings.
MANUAL_TOPICS = (
    "--help", "--version", "--disc-id", "--lookup", "EXIT STATUS",
    "BRISKO_DRIVES", "BRISKO_SERVERS", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY",
    "brisko/brisko.conf", "XDG_CONFIG_HOME", "[cddb]", "[hello]", "[proxy]",
    "connect_timeout", "情報を取得できませんでした",
)


class CheckFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, **kwargs)


def the_deb(work):
    debs = glob.glob(os.path.join(work, "deb", "*.deb"))
    expect(len(debs) == 1, f"expected one package in {work}/deb, found {debs}")
    return debs[0]


def record_version():
    """The version record's file version, "1.0.2.1" style."""
    with open(os.path.join(SOURCE_DIR, "app", "brisko_resources.cpp"), encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"AfxVersionInfo\s+kVersion\s*=\s*\{\s*\{([\d,\s]+)\}", text)
    expect(match, "no version record in app/brisko_resources.cpp")
    return ".".join(part.strip() for part in match.group(1).split(","))


def no_display_env():
    """The environment of a script on a machine without a display."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    return env


def run_installed(root, *args):
    brisko = os.path.join(root, "usr", "bin", "brisko")
    return run([brisko, *args], env=no_display_env(), timeout=30)


def check_build(build_dir, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cpack = os.environ.get("BRISKO_CPACK", "cpack")
    made = run([cpack, "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                "-B", os.path.join(work, "deb")])
    expect(made.returncode == 0, f"cpack failed:\n{made.stdout}{made.stderr}")
    unpacked = run(["dpkg", "-x", the_deb(work), os.path.join(work, "root")])
    expect(unpacked.returncode == 0, f"dpkg -x failed:\n{unpacked.stderr}")


def check_files(work):
    listing = run(["dpkg-deb", "-c", the_deb(work)], check=True).stdout
    files = {}
    for line in listing.splitlines():
        # drwxr-xr-x root/root 0 2026-01-01 00:00 ./usr/bin/
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        expect(owner == "root/root", f"{path} belongs to {owner}, not root/root")
        if not mode.startswith("d"):
            files[path[1:]] = mode
    missing = sorted(EXPECTED_FILES - files.keys())
    extra = sorted(files.keys() - EXPECTED_FILES)
    expect(not missing and not extra, f"file list differs: missing {missing}, extra {extra}")
    for path, mode in files.items():
        wanted = "-rwxr-xr-x" if path.startswith("/usr/bin/") else "-rw-r--r--"
        expect(mode == wanted, f"{path} has mode {mode}, expected {wanted}")


def check_fields(work):
    deb = the_deb(work)
    fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Architecture", "Depends"],
                 check=True).stdout
    values = dict(line.split(": ", 1) for line in fields.splitlines())
    expect(values.get("Package") == "brisko", f"Package: {values.get('Package')}")
    expect(values.get("Version") == record_version(),
           f"Version {values.get('Version')} is not the version record's {record_version()}")
    arch = run(["dpkg", "--print-architecture"], check=True).stdout.strip()
    expect(values.get("Architecture") == arch, f"Architecture: {values.get('Architecture')}")
    # dpkg-shlibdeps names each library package with the lowest version the
    # binary's symbols need; a list written by hand would not know them.
    depends = [d.strip() for d in values.get("Depends", "").split(",") if d.strip()]
    expect(depends, "Depends is empty")
    for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6widgets6"):
        expect(any(re.fullmatch(re.escape(library) + r" \(>= [^)]+\)", d) for d in depends),
               f"Depends {depends} names no versioned {library}")


def check_version(work):
    version = record_version()
    done = run_installed(os.path.join(work, "root"), "--version")
    expect(done.returncode == 0,
           f"brisko --version exited {done.returncode}:\n{done.stdout}{done.stderr}")
    expect(re.fullmatch(r"\S+ " + re.escape(version) + r"\n", done.stdout),
           f"brisko --version printed {done.stdout!r}, expected a name and {version}")


def check_manual_lists_help(work):
    root = os.path.join(work, "root")
    done = run_installed(root, "--help")
    expect(done.returncode == 0, f"brisko --help exited {done.returncode}:\n{done.stderr}")
    # The option column: "  -h, --help", "  --lookup <DRIVE>", up to the
    # description after two spaces.
    options = set()
    for column in re.findall(r"^\s+(-\S.*?)(?:\s{2,}|$)", done.stdout, re.MULTILINE):
        options.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", column))
    expect(options, f"brisko --help lists no options:\n{done.stdout}")
    page = manual_source(root)
    undocumented = sorted(o for o in options
                          if not re.search(r"(?<![\w-])" + re.escape(o) + r"(?![\w-])", page))
    expect(not undocumented, f"the manual page lacks {undocumented}")


def check_icons(work):
    icons = os.path.join(work, "root", "usr", "share", "icons", "hicolor")
    for size in ICON_SIZES:
        png = os.path.join(icons, f"{size}x{size}", "apps", "brisko.png")
        kind = run(["file", "-b", png], check=True).stdout
        expect(kind.startswith(f"PNG image data, {size} x {size},"), f"{png}: {kind.strip()}")
    svg = ElementTree.parse(os.path.join(icons, "scalable", "apps", "brisko.svg")).getroot()
    expect(svg.tag == "{http://www.w3.org/2000/svg}svg", f"brisko.svg is a {svg.tag}")
    expect(svg.get("viewBox"), "brisko.svg has no viewBox, so it does not scale")


def check_desktop_entry(work):
    root = os.path.join(work, "root")
    entry = os.path.join(root, "usr", "share", "applications", f"{APP_ID}.desktop")
    done = run(["desktop-file-validate", entry])
    expect(done.returncode == 0 and not (done.stdout + done.stderr).strip(),
           f"desktop-file-validate:\n{done.stdout}{done.stderr}")
    keys = {}
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if "=" in line:
                key, value = line.rstrip("\n").split("=", 1)
                keys[key] = value
    program = keys.get("Exec", "").split()[0]
    expect(os.path.isfile(os.path.join(root, "usr", "bin", program)),
           f"Exec names {program}, which the package does not install")
    icon = keys.get("Icon", "")
    for size in ICON_SIZES:
        expect(os.path.isfile(os.path.join(root, "usr", "share", "icons", "hicolor",
                                           f"{size}x{size}", "apps", icon + ".png")),
               f"Icon names {icon}, which the package has no {size}x{size} PNG of")


def check_metainfo(work):
    root = os.path.join(work, "root")
    metainfo = os.path.join(root, "usr", "share", "metainfo", f"{APP_ID}.metainfo.xml")
    done = run(["appstreamcli", "validate", "--no-net", "--strict", metainfo])
    expect(done.returncode == 0, f"appstreamcli validate:\n{done.stdout}{done.stderr}")
    # The tree check also ties the metainfo to the desktop entry it launches.
    done = run(["appstreamcli", "validate-tree", "--no-net", "--strict", root])
    expect(done.returncode == 0, f"appstreamcli validate-tree:\n{done.stdout}{done.stderr}")
    component = ElementTree.parse(metainfo).getroot()
    expect(component.findtext("id") == APP_ID, f"id {component.findtext('id')}")
    launchable = component.findtext("launchable")
    expect(os.path.isfile(os.path.join(root, "usr", "share", "applications", launchable)),
           f"launchable {launchable} is not installed")
    newest = component.find("releases/release")
    expect(newest is not None and newest.get("version") == record_version(),
           f"the newest release is not the version record's {record_version()}")


def manual_source(root):
    with gzip.open(os.path.join(root, "usr", "share", "man", "man1", "brisko.1.gz"), "rt",
                   encoding="utf-8") as f:
        return f.read().replace("\\-", "-")


def check_manual_page(work):
    root = os.path.join(work, "root")
    page = os.path.join(root, "usr", "share", "man", "man1", "brisko.1.gz")
    done = run(["mandoc", "-T", "lint", "-W", "warning", page])
    expect(done.returncode == 0, f"mandoc -T lint:\n{done.stdout}{done.stderr}")
    with gzip.open(page, "rb") as f:
        source = f.read()
    done = subprocess.run(["groff", "-k", "-T", "utf8", "-man", "-ww", "-z"], input=source,
                          capture_output=True)
    expect(done.returncode == 0 and not done.stderr,
           f"groff warns:\n{done.stderr.decode(errors='replace')}")
    done = run(["man", "-l", page], env=no_display_env())
    expect(done.returncode == 0 and "EXIT STATUS" in done.stdout and not done.stderr,
           f"man -l:\n{done.stderr}")
    text = manual_source(root)
    missing = [topic for topic in MANUAL_TOPICS if topic not in text]
    expect(not missing, f"the manual page does not mention {missing}")


CHECKS = {
    "files": check_files,
    "fields": check_fields,
    "version": check_version,
    "manual_lists_help": check_manual_lists_help,
    "icons": check_icons,
    "desktop_entry": check_desktop_entry,
    "metainfo": check_metainfo,
    "manual_page": check_manual_page,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", required=True, help="the build tree to package")
    parser.add_argument("--work", required=True, help="where the package and its unpacked tree go")
    parser.add_argument("check", choices=["build", *CHECKS])
    args = parser.parse_args()
    try:
        if args.check == "build":
            check_build(args.build_dir, args.work)
        else:
            CHECKS[args.check](args.work)
    except CheckFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    print(f"{args.check}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
