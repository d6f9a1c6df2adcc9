#!/usr/bin/env node
// Prints what @laser-dac/ilda-reader reads from an ILDA file, as JSON:
//   {"sections": [{"type", "name", "company", "count",
//                  "points": [[x, y, z, r, g, b, flags, index], ...],
//                  "colors": [[r, g, b], ...]}, ...]}
// Coordinates and colours are the reader's own, with its colour fractions
// (format 5 and the palette of formats 0 and 1) scaled to 0 .. 255. The reader
// keeps no status bits of formats 4 and 5 and no colour index: blanked, last
// and index come from the status bytes at the record offsets of the sections the
// reader returned (flags: 1 blanked, 2 last point, -1 unknown; index -1 for
// the true-colour formats), and the walk stops where it no longer finds the
// "ILDA" of the section the reader read. z is 0 where the reader gives none.
// The reader cannot read format 3 sections (it takes their name bytes for a
// count), so files holding one are not for this script.
'use strict';
const fs = require('fs');
const { fromByteArray } = require('@laser-dac/ilda-reader');

const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
const sections = fromByteArray(bytes);
const recordBytes = { 0: 8, 1: 6, 2: 3, 4: 10, 5: 8 };
const statusAt = { 0: 6, 1: 4, 4: 6, 5: 4 };
const scale = (v, type) => (type === 4 ? v : Math.round(v * 255));

let offset = 0;
let walking = true;
const out = [];
for (const s of sections) {
  const signed = walking && offset + 32 <= bytes.length &&
    String.fromCharCode(...bytes.subarray(offset, offset + 4)) === 'ILDA' && bytes[offset + 7] === s.type;
  walking = signed && s.type in recordBytes;
  const count = s.type === 2 ? s.colors.length : s.points.length;
  const points = s.points.map((p, i) => {
    const at = offset + 32 + i * (recordBytes[s.type] || 0) + (statusAt[s.type] || 0);
    const known = walking && at + 1 < bytes.length;
    const flags = known ? ((bytes[at] & 0x40) ? 1 : 0) | ((bytes[at] & 0x80) ? 2 : 0) : -1;
    const index = known && (s.type === 0 || s.type === 1) ? bytes[at + 1] : -1;
    return [p.x, p.y, p.z === undefined ? 0 : p.z, scale(p.r, s.type), scale(p.g, s.type), scale(p.b, s.type),
            flags, index];
  });
  out.push({ type: s.type, name: s.name, company: s.company === undefined ? null : s.company, count, points,
             colors: s.colors.map((c) => [c.r, c.g, c.b]) });
  if (walking)
    offset += 32 + count * recordBytes[s.type];
}
process.stdout.write(JSON.stringify({ sections: out }));
