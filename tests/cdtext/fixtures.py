#!/usr/bin/env python3
"""fixtures.py - The CD-Text files the decoder's tests read, made by tools/cdtext_writer.py.

Run as a script, it writes tests/cdtext/fixtures/NAME.cdt; the tools tests
check that the files there are what it makes. Damaged files (a wrong CRC,
a cut file, a header that lies) are made by the C++ tests from these. The
files named libcdio_*.cdt are not made here: they are real CD-Text, see
fixtures/README.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

import cdtext_writer as w  # noqa: E402

FIXTURES = {
    # Three tracks, plain ASCII.
    "ascii": [w.Block(w.ENGLISH, w.ASCII,
                      titles=["Harbour Lights", "Morning Tide", "Salt and Rope", "Lantern Walk"],
                      performers=["The Brisko Ensemble", "Anna Reed", "Ben Moss", "Cleo Hart"])],
    # Latin-1 letters above 0x7F.
    "latin1": [w.Block(w.ENGLISH, w.ISO_8859_1,
                       titles=["Caf\u00e9 du Nord", "\u00c0 bient\u00f4t", "Gr\u00fc\u00dfe"],
                       performers=["Bj\u00f6rk Sm\u00e5land"])],
    # Kanji whose second byte is 0x5C (表 95 5C, ソ 83 5C, 十 8F 5C, 能 94 5C),
    # an ASCII word among them (an odd number of bytes before the two NULs),
    # and a title of 25 characters that runs over three packs.
    "msjis": [w.Block(w.JAPANESE, w.MS_JIS,
                      titles=["表現の十能", "ソナタ", "CD1の表", "十番目の能舞台と表参道のソナタ、表現主義の十字路にて"],
                      performers=["能楽ソ表団"])],
    # Japanese first, English second, as the language comes in pressings from Japan.
    "two_blocks": [w.Block(w.JAPANESE, w.MS_JIS,
                           titles=["港の灯り", "朝の潮", "塩と綱"],
                           performers=["ブリスコ合奏団"]),
                   w.Block(w.ENGLISH, w.ISO_8859_1,
                           titles=["Harbour Lights", "Morning Tide", "Salt and Rope"],
                           performers=["The Brisko Ensemble"])],
    # Performers repeated by TAB, single-byte and double-byte.
    "tab_repeats": [w.Block(w.ENGLISH, w.ISO_8859_1,
                            titles=["Repeats", "One", "Two", "Three"],
                            performers=["Band", "Band", "Band", "Solo"], tab_repeats=True),
                    w.Block(w.JAPANESE, w.MS_JIS,
                            titles=["繰り返し", "一", "二", "三"],
                            performers=["楽団", "楽団", "楽団", "独奏"], tab_repeats=True)],
    # Three tracks, English then Japanese, the Japanese titles across packs:
    # track 1 starts a pack and ends in the next, track 2 runs over four
    # packs (its last two at character position 15, "15 or more"), the
    # album's performer continues into the pack of its TAB repeats.
    "japanese_across_packs": [
        w.Block(w.ENGLISH, w.ISO_8859_1,
                titles=["Tide Tables", "Low Water", "Slack Tide", "Spring Flood"],
                performers=["The Quay Players"] * 4, tab_repeats=True),
        w.Block(w.JAPANESE, w.MS_JIS,
                titles=["潮見表の歌", "干潮の朝に港で", "潮止まりの静かな午後、表参道の十字路から聞こえるソナタ",
                        "大潮の夜"],
                performers=["岸壁楽団", "岸壁楽団", "岸壁楽団", "表ソ能"], tab_repeats=True)],
    # A 30-character title that runs over three packs.
    "long_title": [w.Block(w.ENGLISH, w.ASCII,
                           titles=["Long", "An Uncommonly Long Title Here!"])],
    # A disc of 101 tracks, which no disc can have: tracks past 99 are left out.
    "hundred_one": [w.Block(w.ENGLISH, w.ASCII,
                            titles=["Many"] + ["T%d" % n for n in range(1, 102)])],
}


def write_fixtures(directory):
    os.makedirs(directory, exist_ok=True)
    for name, blocks in sorted(FIXTURES.items()):
        with open(os.path.join(directory, name + ".cdt"), "wb") as f:
            f.write(w.cdt(blocks))
    with open(os.path.join(directory, "header_only.cdt"), "wb") as f:
        f.write(w.cdt_bytes([]))


if __name__ == "__main__":
    write_fixtures(os.path.join(HERE, "fixtures"))
