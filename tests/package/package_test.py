#!/usr/bin/env python3
"""package_test.py - The Debian package as a user gets it.

`build` makes the package from a build tree with CPack, as scripts/package
does, and unpacks it with dpkg -x into WORK/root; it is the fixture the other
checks share, so the package is built once per test run. Each other check
looks at that one package: its file list, its fields, the files it installs
(validated with the tools the desktops and distributions use), the hardening
of its binary, lintian's verdict, and the program run from the unpacked tree.

BRISKO_FORTIFIED=1 in the environment says the build tree was compiled with
_FORTIFY_SOURCE (an optimised build without sanitizers), so the binary must
call glibc's checked functions.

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
import tempfile
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
from e2e_support import CDDB_SERVER, SAMPLES, start_listener  # noqa: E402

APP_ID = "io.github.brisko.Brisko"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The folder of the machine's own libraries (x86_64-linux-gnu).
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                           text=True, check=True).stdout.strip()

# Every file the package installs, and nothing else.
EXPECTED_FILES = {
    "/usr/bin/brisko",
    # the window and the libcurl part, loaded when first needed
    f"/usr/lib/{MULTIARCH}/brisko/brisko_window.so",
    f"/usr/lib/{MULTIARCH}/brisko/brisko_curl.so",
    f"/usr/share/applications/{APP_ID}.desktop",
    f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
    "/usr/share/icons/hicolor/scalable/apps/brisko.svg",
    "/usr/share/man/man1/brisko.1.gz",
    "/usr/share/doc/brisko/copyright",
    "/usr/share/doc/brisko/changelog.gz",
} | {f"/usr/share/icons/hicolor/{n}x{n}/apps/brisko.png" for n in ICON_SIZES}

# What the manual page must explain, as written in its source (hyphens
# unescaped): the options, the exit statuses, the environment, the settings.
MANUAL_TOPICS = (
    "--help", "--version", "--disc-id", "--lookup", "EXIT STATUS",
    "BRISKO_DRIVES", "BRISKO_SERVERS", "http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY",
    "brisko/brisko.conf", "XDG_CONFIG_HOME", "[cddb]", "[hello]", "[proxy]",
    "connect_timeout", "情報を取得できませんでした",
)

# The window has no language but Japanese: without a Japanese font its
# captions are boxes, so the font is a dependency that installing without
# recommends keeps.
FONT_DEPENDENCY = "fonts-ipafont-gothic | fonts-japanese-gothic"
# Qt's own texts in the window (an edit box's context menu) come in
# Japanese from Qt's qtbase_ja.qm, which this package holds.
QT_TRANSLATIONS_DEPENDENCY = "qt6-translations-l10n"
# MusicBrainz over HTTPS: libcurl only recommends the certificate
# authorities, and an install without recommends must still check them.
CA_DEPENDENCY = "ca-certificates"
# What a desktop offers Brisko for: an audio CD put into a drive.
CD_MEDIA_TYPE = "x-content/audio-cdda"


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
    expect(FONT_DEPENDENCY in depends, f"Depends {depends} lacks {FONT_DEPENDENCY}")
    expect(QT_TRANSLATIONS_DEPENDENCY in depends, f"Depends {depends} lacks {QT_TRANSLATIONS_DEPENDENCY}")
    expect(CA_DEPENDENCY in depends, f"Depends {depends} lacks {CA_DEPENDENCY}")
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
    # A Japanese desktop's menus show the Japanese names.
    for key in ("Name[ja]", "GenericName[ja]", "Comment[ja]"):
        expect(keys.get(key, "").strip(), f"the desktop entry has no {key}")
    program = keys.get("Exec", "").split()[0]
    expect(os.path.isfile(os.path.join(root, "usr", "bin", program)),
           f"Exec names {program}, which the package does not install")
    # A desktop that sees an audio CD go in offers the entries of its media
    # type, handing them the disc as one URI (%u).
    expect(CD_MEDIA_TYPE in keys.get("MimeType", "").split(";"),
           f"MimeType {keys.get('MimeType')!r} lacks {CD_MEDIA_TYPE}")
    expect(keys.get("Exec") == "brisko %u", f"Exec {keys.get('Exec')!r} is not 'brisko %u'")
    expect(keys.get("StartupNotify") == "true",
           f"StartupNotify is {keys.get('StartupNotify')!r}, not true")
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
    expect(component.findtext("project_license") == "MIT",
           f"project_license {component.findtext('project_license')!r}, not MIT")
    expect(component.findtext("metadata_license") in ("FSFAP", "CC0-1.0"),
           f"metadata_license {component.findtext('metadata_license')!r}")
    media = {m.text for m in component.findall("provides/mediatype")}
    expect(media == {CD_MEDIA_TYPE},
           f"the metainfo provides the media types {media}, the desktop entry {CD_MEDIA_TYPE}")
    newest = component.find("releases/release")
    expect(newest is not None and newest.get("version") == record_version(),
           f"the newest release is not the version record's {record_version()}")
    # Software centres show the release's date; NEWS.md gives the same.
    with open(os.path.join(SOURCE_DIR, "NEWS.md"), encoding="utf-8") as f:
        dated = re.search(r"^## " + re.escape(record_version()) + r" \((\S+)\)$", f.read(),
                          re.MULTILINE)
    expect(dated and dated.group(1) == newest.get("date"),
           f"the release date {newest.get('date')} is not NEWS.md's "
           f"{dated.group(1) if dated else None}")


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


def doc_path(root, name):
    return os.path.join(root, "usr", "share", "doc", "brisko", name)


def deb822_paragraphs(text):
    """The paragraphs of a Debian control-style file, each a dict of its
    fields; a continuation line (a leading space) is kept, without that space,
    on its own line of the value, and " ." is an empty line."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = {}
        name = None
        for line in block.split("\n"):
            if line.startswith((" ", "\t")):
                expect(name is not None, f"a continuation line opens a paragraph: {line!r}")
                rest = line[1:]
                fields[name] += "\n" + ("" if rest == "." else rest)
            else:
                name, colon, value = line.partition(":")
                expect(colon, f"not a field: {line!r}")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def check_copyright(work):
    with open(doc_path(os.path.join(work, "root"), "copyright"), encoding="utf-8") as f:
        header, *paragraphs = deb822_paragraphs(f.read())
    expect(header.get("Format") ==
           "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
           f"the copyright file is not in the machine-readable format: {header}")
    expect(header.get("Upstream-Name") == "Brisko", f"Upstream-Name {header.get('Upstream-Name')}")
    files = [p for p in paragraphs if "Files" in p]
    expect(len(files) == 1 and files[0]["Files"] == "*",
           f"expected one Files: * paragraph, found {files}")
    # The copyright format's name for the MIT licence is Expat.
    expect(files[0].get("License") == "Expat", f"License {files[0].get('License')!r}, not Expat")
    with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as f:
        license_text = f.read()
    holder = re.search(r"^Copyright \(c\) (.+)$", license_text, re.MULTILINE)
    expect(holder and holder.group(1).endswith("The Brisko developers"),
           "LICENSE names no copyright of The Brisko developers")
    expect(files[0].get("Copyright") == holder.group(1),
           f"Copyright {files[0].get('Copyright')!r}, LICENSE says {holder.group(1)!r}")
    # The licence's own paragraph holds the terms of LICENSE word for word.
    terms = [p for p in paragraphs if "Files" not in p and "License" in p]
    expect(len(terms) == 1, f"expected one stand-alone License paragraph, found {terms}")
    name, _, text = terms[0]["License"].partition("\n")
    expect(name == "Expat", f"the stand-alone licence is {name!r}")
    wanted = license_text[holder.end():].strip()
    expect(text.strip() == wanted, "the licence terms differ from LICENSE:\n" + text)


def check_changelog(work):
    path = doc_path(os.path.join(work, "root"), "changelog.gz")
    with open(path, "rb") as f:
        header = f.read(10)
    # RFC 1952: FLG bit 3 is an original file name, bytes 4-7 the time stamp,
    # XFL 2 the slowest (maximum) compression, which lintian asks for.
    expect(header[:2] == b"\x1f\x8b", "changelog.gz is not gzip")
    expect(not header[3] & 0x08 and header[4:8] == b"\0\0\0\0",
           "changelog.gz keeps a file name or a time stamp, so its bytes vary by build")
    expect(header[8] == 2, "changelog.gz is not compressed with -9")
    # The entries as dpkg reads them, one per section of NEWS.md, newest
    # first, each holding its section's words.
    with tempfile.TemporaryDirectory(prefix="brisko-changelog.") as scratch:
        plain = os.path.join(scratch, "changelog")
        with gzip.open(path, "rb") as f, open(plain, "wb") as out:
            out.write(f.read())
        done = run(["dpkg-parsechangelog", "-l", plain, "--all"])
    expect(done.returncode == 0 and not done.stderr,
           f"dpkg-parsechangelog:\n{done.stdout}{done.stderr}")
    entries = {}
    for line in done.stdout.splitlines():
        # Changes:, then " brisko (VERSION) ...", " .", "   * text", "     - item"
        header = re.fullmatch(r" brisko \((\S+)\) \S+; urgency=\w+", line)
        if header:
            version = header.group(1)
            entries[version] = []
        elif line.startswith(" ") and line != " ." and entries:
            entries[version] += re.sub(r"^\s*[*-] ", "", line).split()
    with open(os.path.join(SOURCE_DIR, "NEWS.md"), encoding="utf-8") as f:
        news = f.read()
    sections = re.findall(r"^## (\S+) \(\d{4}-\d\d-\d\d\)\n(.*?)(?=^## |\Z)", news,
                          re.MULTILINE | re.DOTALL)
    expect(sections and sections[0][0] == record_version(),
           f"the newest section of NEWS.md is not {record_version()}")
    expect(list(entries) == [version for version, _ in sections],
           f"the changelog's versions {list(entries)} are not NEWS.md's")
    for version, text in sections:
        words = re.sub(r"^- ", "", text, flags=re.MULTILINE).split()
        got = entries[version]
        differ = next((i for i, pair in enumerate(zip(got, words)) if pair[0] != pair[1]),
                      min(len(got), len(words)))
        expect(got == words,
               f"the changelog's entry {version} differs from NEWS.md from word {differ}:\n"
               f"  changelog: {' '.join(got[differ:differ + 12])}\n"
               f"  NEWS.md:   {' '.join(words[differ:differ + 12])}")


def check_hardening(work):
    binary = os.path.join(work, "root", "usr", "bin", "brisko")
    symbols = run(["nm", "-D", binary], check=True).stdout
    dynamic = run(["readelf", "-d", "-W", binary], check=True).stdout
    program = run(["readelf", "-h", "-l", "-W", binary], check=True).stdout
    expect(re.search(r"\b__stack_chk_fail\b", symbols),
           "the binary calls no __stack_chk_fail: built without a stack protector")
    expect(re.search(r"\(FLAGS\)\s+.*\bBIND_NOW\b", dynamic)
           or re.search(r"\(FLAGS_1\)\s+Flags:.*\bNOW\b", dynamic),
           "the binary has no BIND_NOW: linked without -z now")
    expect(re.search(r"^\s+GNU_RELRO\s", program, re.MULTILINE),
           "the binary has no GNU_RELRO segment: linked without -z relro")
    expect(re.search(r"Type:\s+DYN\b", program)
           and re.search(r"\(FLAGS_1\)\s+Flags:.*\bPIE\b", dynamic),
           "the binary is not a position-independent executable")
    if os.environ.get("BRISKO_FORTIFIED") == "1":
        expect(re.search(r"\b__\w+_chk\b", symbols.replace("__stack_chk_fail", "")),
               "the binary calls none of glibc's checked functions: built without FORTIFY_SOURCE")


def manual_examples(root):
    """The command examples of the manual page's EXAMPLES section: a list of
    (command, expected output) as the page shows them, roff escapes read."""
    section = re.search(r"^\.SH EXAMPLES\n(.*?)(?=^\.SH |\Z)", manual_source(root),
                        re.MULTILINE | re.DOTALL)
    expect(section, "the manual page has no EXAMPLES section")
    escapes = {r"\(aq": "'", r"\(dq": '"', r"\e": "\\", r"\&": ""}
    examples = []
    for block in re.findall(r"^\.EX\n(.*?)^\.EE$", section.group(1), re.MULTILINE | re.DOTALL):
        for escape, text in escapes.items():
            block = block.replace(escape, text)
        expect("\\" not in block, f"an escape this test cannot read in the example:\n{block}")
        for line in block.splitlines():
            if line.startswith("$ "):
                examples.append((line[2:], ""))
            elif examples:
                command, output = examples[-1]
                examples[-1] = (command, output + line + "\n")
    return examples


def check_manual_examples(work):
    root = os.path.join(work, "root")
    examples = manual_examples(root)
    expect(any(command.startswith("brisko ") or " brisko " in command
               for command, _ in examples), f"the manual shows no brisko command: {examples}")
    with tempfile.TemporaryDirectory(prefix="brisko-examples.") as scratch:
        os.makedirs(os.path.join(scratch, "config"))
        server, port = start_listener(CDDB_SERVER, scratch, "cddb",
                                      ["--db", os.path.join(SAMPLES, "cddb")])
        try:
            env = no_display_env()
            env.update(PATH=os.path.abspath(os.path.join(root, "usr", "bin")) + os.pathsep
                       + env["PATH"],
                       HOME=scratch, XDG_CONFIG_HOME=os.path.join(scratch, "config"))
            for name in ("BRISKO_DRIVES", "BRISKO_SERVERS", "http_proxy", "HTTP_PROXY"):
                env.pop(name, None)
            # The commands run in turn in one shell (an export holds for the
            # ones after it), each output after a line of its own; the
            # manual's server on this machine is the sample database's.
            marker = "@@brisko-example@@"
            script = "".join(f"echo {marker}\n{command}\n" for command, _ in examples)
            script = script.replace("127.0.0.1:8880", f"127.0.0.1:{port}")
            done = subprocess.run(["bash", "-e"], input=script, capture_output=True, text=True,
                                  cwd=scratch, env=env, timeout=60)
        finally:
            server.terminate()
            server.wait(10)
    expect(done.returncode == 0, f"the examples exited {done.returncode}:\n{done.stderr}")
    outputs = done.stdout.split(marker + "\n")[1:]
    expect(len(outputs) == len(examples), f"{len(examples)} examples gave:\n{done.stdout}")
    for (command, wanted), printed in zip(examples, outputs):
        expect(printed == wanted,
               f"$ {command}\nprinted:\n{printed}the manual shows:\n{wanted}")


def check_lintian(work):
    done = run(["lintian", "--info", "--display-experimental", "--pedantic",
                "--tag-display-limit", "0", the_deb(work)], timeout=240)
    tags = re.findall(r"^([EWIPX]): brisko(?: \w+)?: (\S+)", done.stdout, re.MULTILINE)
    expect(done.returncode == 0 or tags,
           f"lintian exited {done.returncode}:\n{done.stdout}{done.stderr}")
    serious = [line for line in done.stdout.splitlines() if line.startswith(("E:", "W:"))]
    expect(not serious, "lintian finds errors or warnings:\n" + "\n".join(serious))
    # Every milder tag that stays is one the README explains.
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    unexplained = sorted({tag for _, tag in tags if f"`{tag}`" not in readme})
    expect(not unexplained, f"lintian tags the README does not explain: {unexplained}\n"
           + done.stdout)


CHECKS = {
    "files": check_files,
    "fields": check_fields,
    "version": check_version,
    "manual_lists_help": check_manual_lists_help,
    "icons": check_icons,
    "desktop_entry": check_desktop_entry,
    "metainfo": check_metainfo,
    "manual_page": check_manual_page,
    "manual_examples": check_manual_examples,
    "copyright": check_copyright,
    "changelog": check_changelog,
    "hardening": check_hardening,
    "lintian": check_lintian,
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
