#!/usr/bin/env python3
"""sample_discs.py - Brisko's sample discs: tables of contents and their xmcd entries.

Each sample is a disc described by its track offsets and lead-out (absolute
frames, 75 a second, the 2-second lead-in included) and the entry a CDDB
database would hold for it. Run as a script, it writes

    samples/discs/NAME.toc             the table of contents for a virtual drive
    samples/cddb/CATEGORY/DISCID       the xmcd entry, in UTF-8

Also imported by tests and the demo: disc_id(), toc_text() and entry_text()
make discs of any shape. A disc with data tracks (an enhanced CD: audio,
then a data track in a second session) names them in its TOC file's
`data` line; its CDDB disc ID counts them like any track. The disc ID is the CDDB one: the digit sums of the
tracks' start seconds, summed, modulo 255, in the top byte; the playing time
in seconds (lead-out minus first track) in the middle 16 bits; the track
count in the low byte.
"""

import os
import sys

FRAMES_PER_SECOND = 75


def digit_sum(n):
    total = 0
    while n > 0:
        total += n % 10
        n //= 10
    return total


def disc_id(offsets, leadout):
    seconds = [o // FRAMES_PER_SECOND for o in offsets]
    checksum = sum(digit_sum(s) for s in seconds) % 255
    length = leadout // FRAMES_PER_SECOND - seconds[0]
    return (checksum << 24) | (length << 8) | len(offsets)


def toc_text(offsets, leadout, comment, data=()):
    """The TOC file; `data` the numbers of the disc's data tracks, if any."""
    text = ("# %s\n"
            "# FIRST LAST LEADOUT OFFSET1 ... OFFSETn, in frames, lead-in of 150 included.\n"
            "%d %d %d %s\n" % (comment, 1, len(offsets), leadout,
                               " ".join(str(o) for o in offsets)))
    if data:
        text += "# The data tracks.\ndata %s\n" % " ".join(str(t) for t in data)
    return text


def entry_text(offsets, leadout, artist, title, tracks, year=None, genre=None):
    """An xmcd entry; `tracks` may be shorter than the disc (no TTITLE lines at all)."""
    lines = ["# xmcd", "#", "# Track frame offsets:"]
    lines += ["#\t%d" % o for o in offsets]
    lines += ["#", "# Disc length: %d seconds" % (leadout // FRAMES_PER_SECOND), "#",
              "# Revision: 0", "# Submitted via: brisko-samples 1.0", "#",
              "DISCID=%08x" % disc_id(offsets, leadout),
              "DTITLE=%s / %s" % (artist, title) if artist else "DTITLE=%s" % title]
    if year is not None:
        lines.append("DYEAR=%d" % year)
    if genre is not None:
        lines.append("DGENRE=%s" % genre)
    lines += ["TTITLE%d=%s" % (i, t) for i, t in enumerate(tracks)]
    lines.append("EXTD=")
    lines += ["EXTT%d=" % i for i in range(len(tracks))]
    lines.append("PLAYORDER=")
    return "\n".join(lines) + "\n"


def offsets_from_lengths(lengths, first=150):
    """Track offsets and lead-out for tracks of the given lengths in frames."""
    offsets = []
    position = first
    for length in lengths:
        offsets.append(position)
        position += length
    return offsets, position


TWELVE_OFFSETS, TWELVE_LEADOUT = offsets_from_lengths(
    [16215, 18342, 14110, 20087, 17733, 15001, 19480, 13327, 16904, 21066, 14582, 18875])

SAMPLES = [
    dict(name="sample", category="folk", offsets=[150, 19157, 40795], leadout=62036,
         artist="The Brisko Ensemble", title="Harbour Lights", year=2024, genre="Folk",
         tracks=["Morning Tide", "Salt and Rope", "Lantern Walk"]),
    dict(name="japanese", category="misc", offsets=[150, 17250, 33980, 52111], leadout=70560,
         artist="青空楽団", title="夏の記憶", year=2023, genre="J-Pop",
         tracks=["夕立", "海辺の駅", "風鈴", "花火のあとで"]),
    dict(name="twelve", category="rock", offsets=TWELVE_OFFSETS, leadout=TWELVE_LEADOUT,
         artist="Copper Valley", title="Northbound Static", year=2021, genre="Rock",
         tracks=["Ignition", "Gravel Roads", "Radio Silence", "Northbound", "Tin Roof Rain",
                 "Second Gear", "Lamplighter", "Coyote Hour", "Dust Jacket",
                 "The Long Straight", "Static Bloom", "Home by Ten"]),
    # The table of contents of a real enhanced CD: ten audio tracks, then a
    # data track in a second session, 11400 frames after the first session's
    # end. MusicBrainz files it as ten tracks ending there.
    dict(name="enhanced", category="misc",
         offsets=[150, 12767, 40487, 63225, 93410, 118115, 151865, 184340, 215260, 247455, 281735],
         leadout=333801, data=[11],
         artist="Lantern Row", title="Signal Fires", year=2022, genre="Indie",
         tracks=["First Light", "Harbour Wall", "Paper Boats", "Long Division", "Night Ferry",
                 "Sodium Glow", "The Crossing", "Lamp Oil", "Undertow", "Last Bus Home",
                 "Extras (data)"]),
]


def write_samples(root):
    for s in SAMPLES:
        ident = "%08x" % disc_id(s["offsets"], s["leadout"])
        toc_path = os.path.join(root, "samples", "discs", s["name"] + ".toc")
        with open(toc_path, "w", encoding="utf-8", newline="\n") as f:
            f.write(toc_text(s["offsets"], s["leadout"],
                             "Sample disc %s (disc ID %s) for Brisko's demo and tests." %
                             (s["name"], ident), s.get("data", ())))
        entry_dir = os.path.join(root, "samples", "cddb", s["category"])
        os.makedirs(entry_dir, exist_ok=True)
        with open(os.path.join(entry_dir, ident), "w", encoding="utf-8", newline="\n") as f:
            f.write(entry_text(s["offsets"], s["leadout"], s["artist"], s["title"], s["tracks"],
                               s["year"], s["genre"]))
        print("%-9s %s/%s" % (s["name"], s["category"], ident))


if __name__ == "__main__":
    write_samples(sys.argv[1] if len(sys.argv) > 1 else
                  os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
