#!/usr/bin/env node
// Counts the letter trigrams of people's names as a machine-readable zone prints them, for the
// passport reader's name plausibility (ocr_service/name_trigrams.txt). The names are the given names
// and surnames of every locale of the faker-js data set (MIT licensed), transliterated to A-Z; each
// distinct name counts once. Only needed to remake the table:
//
//   npm install --prefix /tmp/names @faker-js/faker@10.6.0
//   node scripts/make-name-trigrams.mjs /tmp/names/node_modules/@faker-js/faker \
//       > ocr_service/name_trigrams.txt
//
// With --exclude FILE, the words listed in FILE (one per line) are left out: to measure the reader
// on generated passports whose names the table has never seen.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const excludeAt = args.indexOf('--exclude');
const excluded = new Set();
if (excludeAt >= 0) {
    for (const w of fs.readFileSync(args[excludeAt + 1], 'utf8').split(/\s+/))
        if (w) excluded.add(w.toUpperCase());
    args.splice(excludeAt, 2);
}
if (args.length !== 1) {
    console.error('usage: make-name-trigrams.mjs [--exclude FILE] FAKER_PACKAGE_DIR');
    process.exit(2);
}
const pkg = JSON.parse(fs.readFileSync(path.join(args[0], 'package.json'), 'utf8'));
const { allLocales } = await import(pathToFileURL(path.join(args[0], 'dist/index.js')).href);

// Transliteration as ICAO 9303 recommends for the letters diacritics cannot be stripped from.
const special = { 'ß': 'SS', 'Æ': 'AE', 'Ø': 'OE', 'Œ': 'OE', 'Þ': 'TH', 'Ł': 'L', 'Đ': 'D', 'Ð': 'D', 'İ': 'I' };
function mrzWords(text) {
    let s = text.toUpperCase().replace(/ı/g, 'I');
    s = [...s].map(ch => special[ch] ?? ch).join('');
    s = s.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
    return s.split(/[^A-Z]+/).filter(w => w.length >= 2);
}

const keys = ['first_name', 'last_name', 'middle_name', 'male_first_name', 'female_first_name',
    'male_last_name', 'female_last_name'];
const names = new Set();
for (const definitions of Object.values(allLocales)) {
    const person = definitions.person;
    if (!person)
        continue;
    for (const key of keys) {
        const value = person[key];
        if (!value)
            continue;
        // A list, or lists by sex ({generic, female, male}) of strings or weighted entries.
        const lists = Array.isArray(value) ? [value] : Object.values(value).filter(Array.isArray);
        for (const list of lists)
            for (const entry of list) {
                const text = typeof entry === 'string' ? entry : entry?.value;
                if (typeof text === 'string')
                    for (const w of mrzWords(text))
                        if (!excluded.has(w))
                            names.add(w);
            }
    }
}

const counts = new Map();
for (const w of names) {
    const s = '^^' + w + '$';
    for (let i = 0; i + 3 <= s.length; ++i)
        counts.set(s.slice(i, i + 3), (counts.get(s.slice(i, i + 3)) ?? 0) + 1);
}
const out = [
    `# Letter trigrams of ${names.size} distinct names (faker-js ${pkg.version}, every locale).`,
    '# "^" starts a word, "$" ends it. Made by scripts/make-name-trigrams.mjs.',
];
for (const [gram, n] of [...counts].sort((a, b) => (a[0] < b[0] ? -1 : 1)))
    out.push(`${gram} ${n}`);
process.stdout.write(out.join('\n') + '\n');
