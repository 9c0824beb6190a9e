"""cdtext_writer_test.py - The CD-Text writer against packs assembled by hand.

The decoder's tests read files this writer made, so the writer is checked
on its own: byte for byte against packs put together here from the format,
and the committed fixtures and sample against what it makes now.
"""

import os
import sys
import unittest

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "cdtext"))

import cdtext_writer as w  # noqa: E402
import fixtures  # noqa: E402


def hand_pack(head, text, crc):
    """A pack from its four header bytes, text (padded to 12) and the stored CRC."""
    body = bytes(head) + text + bytes(12 - len(text))
    return body + bytes([crc >> 8, crc & 0xFF])


class CrcTest(unittest.TestCase):
    def test_known_answer_of_the_same_crc(self):
        # CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection.
        self.assertEqual(w.crc16(b"123456789"), 0x31C3)

    def test_the_pack_stores_it_inverted_and_big_endian(self):
        pack = w.pack(w.TITLE, 0, 0, 0, 0, b"Album\0Song\0")
        self.assertEqual(pack[16:], bytes([0x81, 0xA9]))
        self.assertEqual(w.crc16(pack[:16]) ^ 0xFFFF, 0x81A9)


class PackTest(unittest.TestCase):
    # The CRCs below are those of cd_text_test.cpp's packs assembled by hand.
    def test_single_byte_strings_and_a_tab(self):
        block = w.Block(w.ENGLISH, w.ASCII, titles=["Album", "Song"], performers=["Band", "Band"],
                        tab_repeats=True)
        # Track 1 is the first: its repeat of the album's performer is written out.
        self.assertEqual(block.text_packs(w.TITLE, block.titles, 0, 0),
                         [hand_pack([0x80, 0x00, 0x00, 0x00], b"Album\0Song\0", 0x81A9)])
        self.assertEqual(block.text_packs(w.PERFORMER, block.performers, 0, 1)[0][:16],
                         bytes([0x81, 0x00, 0x01, 0x00]) + b"Band\0Band\0\0\0")

    def test_a_tab_for_the_same_performer_as_the_track_before(self):
        block = w.Block(w.ENGLISH, w.ASCII, titles=["A", "1", "2"], performers=["", "Band", "Band"],
                        tab_repeats=True)
        self.assertEqual(block.text_packs(w.PERFORMER, block.performers, 0, 5),
                         [hand_pack([0x81, 0x00, 0x05, 0x00], b"\0Band\0\t\0", 0x583F)])

    def test_double_byte_strings_end_in_two_nuls(self):
        block = w.Block(w.JAPANESE, w.MS_JIS, titles=["表", "ソ"])
        self.assertEqual(block.text_packs(w.TITLE, block.titles, 0, 0),
                         [hand_pack([0x80, 0x00, 0x00, 0x80],
                                    bytes([0x95, 0x5C, 0, 0, 0x83, 0x5C, 0, 0]), 0xBE57)])

    def test_a_string_over_three_packs_counts_its_characters(self):
        block = w.Block(w.ENGLISH, w.ASCII, titles=["Long", "An Uncommonly Long Title Here!"])
        packs = block.text_packs(w.TITLE, block.titles, 2, 0)
        self.assertEqual([p[:16] for p in packs], [
            bytes([0x80, 0, 0, 0x20]) + b"Long\0An Unco",
            bytes([0x80, 1, 1, 0x27]) + b"mmonly Long ",  # 7 characters of track 1 before
            bytes([0x80, 1, 2, 0x2F]) + b"Title Here!\0",  # 19, shown as 15
        ])

    def test_a_double_byte_character_split_between_packs(self):
        block = w.Block(w.JAPANESE, w.MS_JIS, titles=["表現の十能", "ソナタ", "CD1の表"])
        packs = block.text_packs(w.TITLE, block.titles, 0, 0)
        self.assertEqual(packs[1][:16], bytes([0x80, 1, 1, 0x80]) +
                         "ソナタ".encode("cp932") + b"\0\0" + b"CD1" + bytes([0x82]))
        # The pack starts with the trail byte of の, byte 4 of track 2's
        # string: position 4 / 2 = 2, as libburn counts (not the 3
        # characters C, D, 1 before it).
        self.assertEqual(packs[2][:5], bytes([0x80, 2, 2, 0x82, 0xCC]))

    def test_double_byte_positions_are_the_byte_index_halved_up_to_15(self):
        block = fixtures.FIXTURES["japanese_across_packs"][1]
        packs = block.text_packs(w.TITLE, block.titles, 1, 0)
        self.assertEqual([(p[1], p[3]) for p in packs], [
            (0, 0x90),  # the album's 5 characters and two NULs fill the pack
            (1, 0x90),  # track 1 starts a pack
            (1, 0x96),  # and ends in the next: 12 bytes, 6 characters, before
            (2, 0x94), (2, 0x9A), (2, 0x9F), (2, 0x9F),  # track 2: 4, 10, 16 and 22 as 15
            (3, 0x90),
        ])

    def test_the_size_information_of_a_double_byte_block_has_no_double_byte_flag(self):
        data = w.cdt([w.Block(w.JAPANESE, w.MS_JIS, titles=["表", "ソ"])])
        packs = [data[4 + 18 * i:4 + 18 * (i + 1)] for i in range(4)]
        self.assertEqual([p[0] for p in packs], [w.TITLE, w.SIZE_INFO, w.SIZE_INFO, w.SIZE_INFO])
        self.assertEqual(packs[0][3], 0x80)
        self.assertEqual([p[3] for p in packs[1:]], [0, 0, 0])
        self.assertEqual(packs[1][4], w.MS_JIS)

    def test_size_information(self):
        data = w.cdt([w.Block(w.ENGLISH, w.ISO_8859_1, titles=["A", "B"])])
        self.assertEqual(data[:4], bytes([0, 2 + 4 * 18, 0, 0]))
        size = [data[4 + 18 * i:4 + 18 * (i + 1)] for i in range(1, 4)]
        self.assertEqual(size[0][:16], bytes([0x8F, 0, 1, 0, 0x00, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0]))
        self.assertEqual(size[1][:16], bytes([0x8F, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0]))
        self.assertEqual(size[2][:16], bytes([0x8F, 2, 3, 0, 0, 0, 0, 0, 0x09, 0, 0, 0, 0, 0, 0, 0]))


class CommittedFilesTest(unittest.TestCase):
    def test_fixtures_are_what_the_writer_makes(self):
        directory = os.path.join(SOURCE_DIR, "tests", "cdtext", "fixtures")
        for name, blocks in fixtures.FIXTURES.items():
            with self.subTest(name):
                with open(os.path.join(directory, name + ".cdt"), "rb") as f:
                    self.assertEqual(f.read(), w.cdt(blocks))

    def test_the_sample_disc_is_what_the_writer_makes(self):
        with open(os.path.join(SOURCE_DIR, "samples", "discs", "sample.cdt"), "rb") as f:
            self.assertEqual(f.read(), w.cdt(w.SAMPLE))


if __name__ == "__main__":
    unittest.main()
