#!/usr/bin/python3
"""Generates the character tables of the quick-selection codes.

  resources/chars/pinyin.txt   pinyin initial of every GBK character outside GB2312 level 1
  resources/chars/wubi.txt     first wubi 86 key of every GBK character
  tests/settings/gb2312_level1_unihan.txt   Unihan initials of the 3 755 level-1 characters,
                               the reference the level-1 code ranges are tested against

Sources, installed only to run this script (the generated files are committed):
  apt-get install -y unicode-data ibus-table-wubi
  /usr/bin/python3 tools/gen_chars.py
"""
import bz2
import os
import sqlite3
import subprocess
import sys
import unicodedata
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
UNIHAN = '/usr/share/unicode/Unihan_Readings.txt.bz2'
WUBI = '/usr/share/ibus-table/tables/wubi-haifeng86.db'

PINYIN_LETTERS = 'abcdefghjklmnopqrstwxy'   # no lists for i, u, v; z is the fallback
WUBI_LETTERS = 'abcdefghijklmnopqrstuvwxy'  # no character starts on z, the fallback

# The 25 one-key short codes: the character is typed with that key alone.
SHORT_CODES = {
    '工': 'a', '了': 'b', '以': 'c', '在': 'd', '有': 'e', '地': 'f', '一': 'g', '上': 'h',
    '不': 'i', '是': 'j', '中': 'k', '国': 'l', '同': 'm', '民': 'n', '为': 'o', '这': 'p',
    '我': 'q', '的': 'r', '和': 't', '产': 'u', '发': 'v', '人': 'w', '经': 'x', '主': 'y',
    '要': 's',
}
# The table also lists an alternative decomposition of these characters with the same weight;
# the standard 86 full code begins on the key given here.
WUBI_OVERRIDES = {'凹': 'm', '兕': 'm', '爨': 'w'}


def package_version(name):
    return subprocess.run(['dpkg-query', '-W', '-f=${Version}', name], check=True,
                          capture_output=True, text=True).stdout.strip()


def gbk_characters():
    """Every double-byte GBK character with its code value, in code order."""
    out = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                ch = bytes([lead, trail]).decode('gbk')
            except UnicodeDecodeError:
                continue
            if len(ch) == 1:
                out.append((lead * 256 + trail, ch))
    return out


def is_level1(code):
    return 0xB0A1 <= code <= 0xD7F9 and (code & 0xFF) >= 0xA1


def read_mandarin():
    readings = {}
    with bz2.open(UNIHAN, 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('U+') and '\tkMandarin\t' in line:
                cp, _, value = line.rstrip('\n').split('\t')
                readings[chr(int(cp[2:], 16))] = value.split()[0]
    return readings


def pinyin_initial(readings, ch):
    reading = readings.get(ch) or readings.get(unicodedata.normalize('NFC', ch))
    if not reading:
        return None
    return unicodedata.normalize('NFD', reading)[0].lower()


def read_wubi_codes():
    codes = defaultdict(list)
    db = sqlite3.connect(WUBI)
    for keys, phrase in db.execute('SELECT tabkeys, phrase FROM phrases ORDER BY id'):
        if len(phrase) == 1:
            codes[phrase].append(keys)
    licence = dict(db.execute('SELECT attr, val FROM ime')).get('license', '')
    return codes, licence


def is_ideograph(ch):
    # The table also gives key sequences for symbols, letters and box drawing; those have no
    # wubi code of their own and stay z.
    name = unicodedata.name(ch, '')
    return name.startswith(('CJK UNIFIED IDEOGRAPH', 'CJK COMPATIBILITY IDEOGRAPH')) or ch == '\u3007'


def wubi_key(codes, ch):
    if not is_ideograph(ch):
        return None
    if ch in SHORT_CODES:
        return SHORT_CODES[ch]
    if ch in WUBI_OVERRIDES:
        return WUBI_OVERRIDES[ch]
    keys = [k for k in codes.get(ch) or codes.get(unicodedata.normalize('NFC', ch), []) if len(k) > 1]
    if not keys:
        return None
    # A character listed under two first keys: the one with its short codes too (the key has
    # more codes), else the first in key order.
    count = defaultdict(int)
    for k in keys:
        count[k[0]] += 1
    return sorted(count, key=lambda key: (-count[key], key))[0]


def write_table(path, header, letters, table):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        for line in header:
            f.write('# ' + line + '\n' if line else '#\n')
        for letter in letters:
            f.write(letter + ' ' + ''.join(table[letter]) + '\n')


def main():
    unicode_version = package_version('unicode-data')
    wubi_version = package_version('ibus-table-wubi')
    readings = read_mandarin()
    codes, wubi_licence = read_wubi_codes()
    chars = gbk_characters()

    pinyin = defaultdict(list)
    level1 = defaultdict(list)
    wubi = defaultdict(list)
    for code, ch in chars:
        initial = pinyin_initial(readings, ch)
        if is_level1(code):
            level1[initial or '?'].append(ch)
        elif initial and initial in PINYIN_LETTERS:
            pinyin[initial].append(ch)
        key = wubi_key(codes, ch)
        if key:
            wubi[key].append(ch)

    unicode_source = [
        f'Source: Unihan_Readings.txt, field kMandarin (first reading), of the Debian package',
        f'unicode-data {unicode_version}. Copyright (C) 1991-2022 Unicode, Inc. Distributed under the',
        'Unicode terms of use (Unicode License, see resources/chars/NOTICE). This file is modified:',
        'it keeps only the initial letter of the reading. Generated by tools/gen_chars.py.',
    ]
    write_table(os.path.join(ROOT, 'resources/chars/pinyin.txt'), [
        'Pinyin initials of the GBK characters outside GB2312 level 1 (level 1 is coded by its code',
        'ranges, which follow pinyin order). One line per initial: the letter, a space, then the',
        'characters in GBK code order. Characters in no line (initial z, or no reading) are coded z.',
        '',
    ] + unicode_source, PINYIN_LETTERS, pinyin)
    write_table(os.path.join(ROOT, 'resources/chars/wubi.txt'), [
        'First wubi 86 key of the GBK characters: the key their full code begins on; the 25',
        'one-key short-code characters under their short-code key. One line per key: the letter, a',
        'space, then the characters in GBK code order. Characters in no line are coded z.',
        '',
        f'Source: wubi-haifeng86 table (author SUN Haifeng, licence {wubi_licence}) of the Debian',
        f'package ibus-table-wubi {wubi_version}. Generated by tools/gen_chars.py.',
    ], WUBI_LETTERS, wubi)
    write_table(os.path.join(ROOT, 'tests/settings/gb2312_level1_unihan.txt'), [
        'The 3 755 GB2312 level-1 characters under the initial of their first Unihan reading,',
        'for testing the level-1 code ranges.',
        '',
    ] + unicode_source, sorted(level1), level1)

    print('pinyin', {k: len(v) for k, v in sorted(pinyin.items())}, sum(map(len, pinyin.values())))
    print('wubi', {k: len(v) for k, v in sorted(wubi.items())}, sum(map(len, wubi.values())))
    print('level 1', sum(map(len, level1.values())), 'without reading', ''.join(level1.get('?', [])))
    return 0


if __name__ == '__main__':
    sys.exit(main())
