// Writes the triangulation benchmark fixture: outlines (anticlockwise) and holes (clockwise) as
// plain text, the same file for the C++ benchmark and for earcut. Seeded: the file is reproducible.
//   node make_triangulation_fixture.mjs > ../mesh/triangulation_cases.txt

function mulberry32(a) {
  return () => {
    a |= 0;
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A star-shaped loop: n corners at jittered angles, radii in [r0, r1] about (cx, cy).
function star(rand, n, r0, r1, cx = 0, cy = 0, clockwise = false) {
  const pts = [];
  for (let k = 0; k < n; ++k) {
    const a = (2 * Math.PI * (k + 0.5 + 0.8 * (rand() - 0.5))) / n;
    const r = r0 + (r1 - r0) * rand();
    pts.push([cx + r * Math.cos(a), cy + r * Math.sin(a)]);
  }
  return clockwise ? pts.reverse() : pts;
}

const rand = mulberry32(20261212);
const cases = [];
cases.push(['gon15', [star(rand, 15, 0.6, 1)]]);
cases.push(['gon1000_hole200', [star(rand, 1000, 0.8, 1), star(rand, 200, 0.2, 0.3, 0, 0, true)]]);
cases.push(['gon10000_hole2000', [star(rand, 10000, 0.8, 1), star(rand, 2000, 0.2, 0.3, 0, 0, true)]]);
for (const n of [10, 100, 1000, 10000]) cases.push([`random${n}`, [star(rand, n, 0.3, 1)]]);
// Many small holes: 8-gons on an m x m grid inside the outline's inner circle.
for (const [n, m] of [[1000, 11], [1000, 22], [4000, 45]]) {
  const loops = [star(rand, n, 0.8, 1)];
  const s = 1.4 / m;
  for (let i = 0; i < m; ++i)
    for (let j = 0; j < m; ++j) {
      const x = -0.7 + (i + 0.5) * s, y = -0.7 + (j + 0.5) * s;
      if (Math.hypot(x, y) + 0.25 * s < 0.72) loops.push(star(rand, 8, 0.15 * s, 0.25 * s, x, y, true));
    }
  cases.push([`gon${n}_holes${loops.length - 1}`, loops]);
}

const out = ['# name loops, then per loop: count, then one "x y" per line; loop 0 the outline'];
for (const [name, loops] of cases) {
  out.push(`case ${name} ${loops.length}`);
  for (const loop of loops) {
    out.push(`${loop.length}`);
    for (const [x, y] of loop) out.push(`${x.toPrecision(9)} ${y.toPrecision(9)}`);
  }
}
process.stdout.write(out.join('\n') + '\n');
