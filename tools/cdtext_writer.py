#!/usr/bin/env python3
"""cdtext_writer.py - CD-Text as a drive returns it, for fixtures and sample discs.

Writes what READ TOC/PMA/ATIP with format 5 answers, which is also the form
of the `.cdt` file beside a virtual drive's TOC file: a 4-byte header (the
length of what follows the length field, big-endian, then two reserved
bytes) and 18-byte packs:

    byte 0      pack type (0x80 titles, 0x81 performers, 0x8F size information)
    byte 1      track number (0 for the album), of the pack's first character
    byte 2      sequence number, counted through the block
    byte 3      bit 7 double-byte; bits 6-4 block number; bits 3-0 how many
                characters of the current string earlier packs hold (15: 15
                or more), a character of a double-byte block counted as two
                bytes, as libburn counts it
    bytes 4-15  text: strings one after another, each ended by a NUL (two
                NULs in a double-byte block); a TAB (two TABs) repeats the
                previous track's string
    bytes 16-17 CRC-16 (polynomial 0x1021, initial 0) of bytes 0-15,
                inverted, big-endian

A block is one language. Its three size-information packs (0x8F) give its
character code (0x00 ISO-8859-1, 0x01 ASCII, 0x80 MS-JIS), first and last
track, the pack count of each type, the last sequence number of every block
and the language code of every block (0x09 English, 0x69 Japanese); being
binary, they carry no double-byte flag. Sequence numbers count through each
block from 0. The layout is libburn's (libburn/cdtext.c), so that the files
are those a real writer makes; tests/cdtext/fixtures/README names real
CD-Text dumps besides.

Imported by the tests (tests/cdtext/fixtures.py) and run as a script to
write the sample disc's CD-Text:

    tools/cdtext_writer.py            writes samples/discs/sample.cdt
"""

import os
import struct
import sys

TITLE = 0x80
PERFORMER = 0x81
SIZE_INFO = 0x8F

ISO_8859_1 = 0x00
ASCII = 0x01
MS_JIS = 0x80

ENGLISH = 0x09
JAPANESE = 0x69

ENCODINGS = {ISO_8859_1: "latin-1", ASCII: "ascii", MS_JIS: "cp932"}


def crc16(data):
    """CRC-16 with polynomial 0x1021 and initial value 0, as CD subcode uses it (not yet inverted)."""
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def pack(pack_type, track, sequence, block, position, text, double_byte=False):
    """One 18-byte pack; `text` is at most 12 bytes, padded with NULs."""
    if len(text) > 12:
        raise ValueError("a pack holds 12 text bytes")
    head = bytes([pack_type, track, sequence & 0xFF,
                  (0x80 if double_byte else 0) | (block & 7) << 4 | min(position, 15)])
    body = head + text + bytes(12 - len(text))
    return body + struct.pack(">H", crc16(body) ^ 0xFFFF)


class Block:
    """One language: the album's and each track's title and performer.

    `titles` and `performers` are lists indexed by track number (0 the
    album), None for a track without one; `raw` strings are taken as bytes
    already encoded. With `tab_repeats`, a track's string equal to the
    previous track's is written as TAB.
    """

    def __init__(self, language, charset, titles, performers=None, first_track=1,
                 double_byte=None, tab_repeats=False):
        self.language = language
        self.charset = charset
        self.titles = titles
        self.performers = performers or []
        self.first_track = first_track
        self.double_byte = charset == MS_JIS if double_byte is None else double_byte
        self.tab_repeats = tab_repeats

    def last_track(self):
        return max(len(self.titles), len(self.performers)) - 1

    def encode(self, text):
        if isinstance(text, bytes):
            return text
        return text.encode(ENCODINGS[self.charset])

    def stream(self, strings):
        """The strings of one pack type, in order: (track, bytes with the terminator)."""
        nul = b"\0\0" if self.double_byte else b"\0"
        tab = b"\t\t" if self.double_byte else b"\t"
        out = []
        previous = None
        for track in range(0, self.last_track() + 1):
            if track != 0 and track < self.first_track:
                continue
            text = strings[track] if track < len(strings) else None
            if text is None:
                text = ""
            data = self.encode(text)
            if self.tab_repeats and track > self.first_track and data and data == previous:
                out.append((track, tab + nul))
            else:
                out.append((track, data + nul))
            previous = data
        return out

    def text_packs(self, pack_type, strings, number, sequence):
        """The packs of one type, starting at `sequence`.

        Laid out as libburn lays them out (burn_create_tybl_packs): the
        strings one after another, a new pack whenever one is full; a pack
        is headed by the track of the string its first byte belongs to and
        by how many characters of that string earlier packs hold, counted
        in a double-byte block as the byte index divided by two (whatever
        the bytes are), at most 15. The last pack is padded with NULs.
        """
        unit = 2 if self.double_byte else 1
        packs = []
        current = b""
        head = None
        for track, text in self.stream(strings):
            for index in range(len(text)):
                if head is None or len(current) == 12:
                    if head is not None:
                        packs.append(pack(pack_type, head[0], sequence + len(packs), number, head[1],
                                          current, self.double_byte))
                    head = (track, min(index // unit, 15))
                    current = b""
                current += text[index:index + 1]
        if head is not None:
            packs.append(pack(pack_type, head[0], sequence + len(packs), number, head[1],
                              current, self.double_byte))
        return packs


def size_info_packs(block, number, sequence, counts, last_sequences, languages):
    counts = dict(counts)
    counts[SIZE_INFO] = 3
    count_bytes = bytes(counts.get(t, 0) for t in range(0x80, 0x90))
    last = bytes(last_sequences + [0] * (8 - len(last_sequences)))
    langs = bytes(languages + [0] * (8 - len(languages)))
    texts = [bytes([block.charset, block.first_track, block.last_track(), 0]) + count_bytes[:8],
             count_bytes[8:] + last[:4],
             last[4:] + langs]
    # Binary data: libburn leaves the double-byte flag of these packs clear,
    # whatever the block's character code.
    return [pack(SIZE_INFO, i, sequence + i, number, 0, text) for i, text in enumerate(texts)]


def block_packs(blocks):
    """The packs of every block, block by block."""
    bodies = []
    for number, block in enumerate(blocks):
        titles = block.text_packs(TITLE, block.titles, number, 0)
        performers = block.text_packs(PERFORMER, block.performers, number, len(titles)) \
            if block.performers else []
        bodies.append((titles, performers))
    last_sequences = [len(t) + len(p) + 3 - 1 for t, p in bodies]
    languages = [b.language for b in blocks]
    packs = []
    for number, (block, (titles, performers)) in enumerate(zip(blocks, bodies)):
        counts = {TITLE: len(titles), PERFORMER: len(performers)}
        packs += titles + performers
        packs += size_info_packs(block, number, len(titles) + len(performers), counts,
                                 last_sequences, languages)
    return packs


def cdt_bytes(packs, length=None):
    """The header and `packs`; `length` overrides the header's length field."""
    body = b"".join(packs)
    if length is None:
        length = len(body) + 2
    return struct.pack(">HBB", length, 0, 0) + body


def cdt(blocks):
    return cdt_bytes(block_packs(blocks))


SAMPLE = [
    Block(ENGLISH, ISO_8859_1,
          titles=["Harbour Lights", "Morning Tide", "Salt and Rope", "Lantern Walk"],
          performers=["The Brisko Ensemble"] * 4, tab_repeats=True),
    Block(JAPANESE, MS_JIS,
          titles=["港の灯り", "朝の潮", "塩と綱", "ランタン散歩"],
          performers=["ブリスコ合奏団"] * 4, tab_repeats=True),
]


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    path = os.path.join(root, "samples", "discs", "sample.cdt")
    with open(path, "wb") as f:
        f.write(cdt(SAMPLE))
    print(path)
