"""e2e_support.py - What the black-box tests share: the local servers they
start, the environment and the work folder of a run of brisko (Run), the
request lines and result texts they expect, the character set of the
locale they run under, the report of a run that failed, and the main of
the scripts on the sources."""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SAMPLES = os.path.join(SOURCE_DIR, "samples")
CDDB_SERVER = os.path.join(SOURCE_DIR, "tools", "cddb_server.py")
MUSICBRAINZ_SERVER = os.path.join(SOURCE_DIR, "tools", "musicbrainz_server.py")
# The ceiling of a local server's start, in seconds: the wait ends when it
# announces its port; Python starting on a loaded machine can take long.
LISTENER_START_S = 120
# The ceiling of one command-line run of brisko: for a run that hangs.
RUN_S = 120
# The variables of a sanitizer build that pass through to the program.
SANITIZER_VARIABLES = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS")

FAILURE = "情報を取得できませんでした"
# The reasons of the failure text's lines the black-box cases meet, behind
# the server's name and "：".
UNREACHABLE = "接続を拒否されたか、届きませんでした"
NO_ENTRY = "このディスクの情報はありません"
REFUSED = "500 Unknown developer email"
# The line that follows a refusal of the client's name.
REGISTER_HINT = "登録したクライアント名が必要です（brisko.conf の [hello] client / version で設定）"


def failure_text(lines, line_end):
    """The failure text: its first line and `lines` (a server's name, "：" and
    its reason; the hint), each line but the last ending in `line_end`."""
    return line_end.join([FAILURE] + lines)


def controlled_database(work, samples_db):
    """A database holding the sample disc with terminal controls in its
    titles (ESC sequences, BEL, DEL, a tab), which every character set
    carries; the titles as the program shows them are CONTROLLED_TITLES."""
    db = os.path.join(work, "controlled-db")
    os.makedirs(os.path.join(db, "folk"))
    with open(os.path.join(samples_db, "folk", "1a033903"), "rb") as f:
        entry = f.read()
    entry = entry.replace(b"DTITLE=The Brisko Ensemble / Harbour Lights",
                          b"DTITLE=The Brisko\x1b[2J Ensemble / Harbour\x1b]0;owned\x07 Lights")
    entry = entry.replace(b"TTITLE1=Salt and Rope", b"TTITLE1=Salt\x7f and\tRope")
    with open(os.path.join(db, "folk", "1a033903"), "wb") as f:
        f.write(entry)
    return db


# Title, artist and track titles of the controlled sample disc, as shown.
CONTROLLED_TITLES = ("Harbour ]0;owned  Lights", "The Brisko [2J Ensemble",
                     ["Morning Tide", "Salt  and Rope", "Lantern Walk"])


def request(command, hello):
    """A request line as a local CDDB server logs it."""
    return "GET /~cddb/cddb.cgi?cmd=%s&%s HTTP/1.0" % (command, hello)


def result_text(title, artist, minutes, seconds, tracks, line_end):
    """The lookup's result text, every line ending in `line_end`."""
    lines = ["アルバムタイトル：" + title, "アーチスト名　　：" + artist,
             "トータル時間　　：%d分%d秒" % (minutes, seconds), ""]
    lines += ["%02d %s" % (i + 1, t) for i, t in enumerate(tracks)]
    return "".join(line + line_end for line in lines)


def unused_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_listener(script, work, name, options):
    """A local server (script) on a free loopback port: its process and port."""
    port_file = os.path.join(work, name + ".port")
    process = subprocess.Popen(
        [sys.executable, script, "--port", "0", "--port-file", port_file] + options,
        stdout=subprocess.DEVNULL)
    # The server writes the file whole, under another name first.
    deadline = time.monotonic() + LISTENER_START_S
    while not os.path.exists(port_file):
        if process.poll() is not None:
            raise RuntimeError("%s ended with status %d before announcing its port"
                               % (name, process.returncode))
        if time.monotonic() > deadline:
            process.kill()
            process.wait()
            raise RuntimeError("waited %d s for %s to announce its port; it did not"
                               % (LISTENER_START_S, name))
        time.sleep(0.025)
    with open(port_file) as f:
        return process, int(f.read())


def logged_lines(path):
    """The request lines a local server logged; none when it logged nothing."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="latin-1") as f:
        return f.read().splitlines()


def locale_charset(locale):
    """Python's name of the character set Brisko speaks under `locale`;
    servers for a Shift_JIS client answer in it as well."""
    return "shift_jis" if locale.upper().endswith((".SJIS", ".SHIFT_JIS")) else "utf-8"


def unittest_main(module, doc):
    """The main of a script of black-box tests on sources (`module`, its
    `doc` the help): --brisko, --locale and --artifacts set its BRISKO,
    LOCALE, CHARSET, JAPANESE and ARTIFACTS, and the rest of the command
    line goes to unittest."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--locale", default=module.LOCALE, help="the locale Brisko runs under")
    parser.add_argument("--artifacts", default=module.ARTIFACTS, help="where screenshots go")
    args, rest = parser.parse_known_args()
    module.BRISKO = os.path.abspath(args.brisko)
    module.LOCALE = args.locale
    module.CHARSET = locale_charset(args.locale)
    module.JAPANESE = args.locale.startswith("ja")
    module.ARTIFACTS = args.artifacts
    unittest.main(module=module, argv=[sys.argv[0]] + rest, verbosity=2)


def stop_processes(processes, wait_s):
    """Ends each of `processes` (None for one never started) that still runs:
    asked first, killed when it has not ended within `wait_s` seconds."""
    for proc in processes:
        if proc is not None and proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(wait_s)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def print_outputs(work, names):
    """Prints the files `names` of the directory `work` (the program's and
    the servers' output), for the log of a failed run."""
    for name in names:
        path = os.path.join(work, name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        print("---- %s%s" % (path, "" if text else " (empty)"))
        if text:
            print(text, end="" if text.endswith("\n") else "\n")


OUTPUT_SCHEMA = os.path.join(SOURCE_DIR, "tests", "e2e", "brisko_output.schema.json")


def json_document(test, out):
    """`out` of brisko --format json: UTF-8 whatever the locale, one
    document that the output schema (the README's description) accepts.
    The document, parsed."""
    import json
    import jsonschema
    document = json.loads(out.decode("utf-8"))
    with open(OUTPUT_SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(document), key=str)
    test.assertEqual([e.message for e in errors], [], out)
    return document


def brisko_environment(locale, **variables):
    """A clean environment for brisko under `locale`: the PATH, the locale
    (LANG and LC_ALL), the sanitizer build's settings, and `variables`; no
    display, Qt platform, proxy or settings of the machine's user."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": locale, "LC_ALL": locale}
    for name in SANITIZER_VARIABLES:
        if name in os.environ:
            env[name] = os.environ[name]
    env.update(variables)
    return env


def charset_options(charset):
    """The local CDDB server's options to answer in `charset`, a client's."""
    return [] if charset == "utf-8" else ["--charset", charset]


class Run:
    """The work folder of one case, removed when the case ends: a settings
    file (config/brisko/brisko.conf) that names the run's client and trusts
    the certificate the local MusicBrainz service makes into tls/, a cache
    of its own (cache/), and the environment brisko runs in, with nothing
    listening at the CDDB and MusicBrainz addresses until a case starts a
    server; the servers it started, stopped when the case ends."""

    def __init__(self, test, brisko, locale, prefix, drives, settings="", **variables):
        """`drives`: BRISKO_DRIVES; `settings`: lines the settings file has
        after its [hello] section; `variables`: more of the environment."""
        self.test = test
        self.brisko_path = brisko
        self.work = tempfile.mkdtemp(prefix=prefix)
        test.addCleanup(self.close)
        self.processes = []
        config = os.path.join(self.work, "config")
        os.makedirs(os.path.join(config, "brisko"))
        self.settings = os.path.join(config, "brisko", "brisko.conf")
        self.tls = os.path.join(self.work, "tls")
        with open(self.settings, "w") as f:
            f.write("[hello]\nuser=e2e\nhost=box\n%s[musicbrainz]\nca_file=%s\n"
                    % (settings, os.path.join(self.tls, "cert.pem")))
        self.cache = os.path.join(self.work, "cache")
        self.cddb_log = os.path.join(self.work, "cddb.log")
        self.mb_log = os.path.join(self.work, "musicbrainz.log")
        self.mb_port = None
        self.env = brisko_environment(
            locale, HOME=self.work, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=self.cache,
            BRISKO_DRIVES=drives, BRISKO_SERVERS="127.0.0.1:%d" % unused_port(),
            BRISKO_MUSICBRAINZ="https://127.0.0.1:%d" % unused_port(), **variables)

    def cddb(self, options=(), db=os.path.join(SAMPLES, "cddb")):
        """The local CDDB server on `db`, logging to cddb_log, named by
        BRISKO_SERVERS: its port."""
        process, port = start_listener(CDDB_SERVER, self.work, "cddb",
                                       ["--db", db, "--log", self.cddb_log] + list(options))
        self.processes.append(process)
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % port
        return port

    def musicbrainz(self, answers=(), fixtures=None, options=()):
        """The local MusicBrainz service over HTTPS on `fixtures` (those of
        samples/musicbrainz by default), logging to mb_log, named by
        BRISKO_MUSICBRAINZ; `answers`: its --answer DISCID=ACTION. Its port."""
        options = ["--fixtures", fixtures or os.path.join(SAMPLES, "musicbrainz"), "--tls-dir", self.tls,
                   "--log", self.mb_log] + list(options)
        for answer in answers:
            options += ["--answer", answer]
        process, port = start_listener(MUSICBRAINZ_SERVER, self.work, "musicbrainz", options)
        self.processes.append(process)
        self.env["BRISKO_MUSICBRAINZ"] = "https://127.0.0.1:%d" % port
        self.mb_port = port
        return port

    def mb_requests(self):
        """The request lines the MusicBrainz service received."""
        return [line for line in logged_lines(self.mb_log) if line.startswith("GET ")]

    def servers_down(self):
        """Stops every server; nothing listens at the addresses any more."""
        stop_processes(self.processes, 10)
        self.processes = []
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % unused_port()
        self.env["BRISKO_MUSICBRAINZ"] = "https://127.0.0.1:%d" % unused_port()

    def start(self, *args):
        """brisko with `args`, running, its outputs piped."""
        return subprocess.Popen([self.brisko_path] + list(args), env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)

    def finish(self, process):
        """The status, standard output and standard error (bytes) of a run
        start() began, once it ends; the case fails when it still runs
        after RUN_S."""
        try:
            out, err = process.communicate(timeout=RUN_S)
        except subprocess.TimeoutExpired:
            process.kill()
            out, err = process.communicate()
            self.test.fail("brisko %s still ran after %d s; it had written:\n%r\n%r"
                           % (" ".join(process.args[1:]), RUN_S, out, err))
        return process.returncode, out, err

    def brisko(self, *args):
        """Runs brisko with `args` to its end: status, output and error (bytes)."""
        return self.finish(self.start(*args))

    def kept_files(self):
        """The files of the run's cache of entries."""
        kept = []
        for folder, _, files in os.walk(os.path.join(self.cache, "brisko")):
            kept += [os.path.join(folder, name) for name in files]
        return kept

    def close(self):
        stop_processes(self.processes, 10)
        shutil.rmtree(self.work)
