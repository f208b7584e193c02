// Times earcut on every case of a triangulation fixture, or on the one named, and prints one
// JSON line per case: name, CPU microseconds per polygon, triangle count and the relative area error
// of the triangles.
//   node earcut_bench.mjs <fixture> [case]
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { default: earcut } = await import(join(here, 'node_modules', 'earcut', 'src', 'earcut.js'));

function readCases(path) {
  const lines = readFileSync(path, 'utf8').split('\n');
  const cases = [];
  let i = 0;
  while (i < lines.length) {
    const l = lines[i++].trim();
    if (!l.startsWith('case ')) continue;
    const [, name, nLoops] = l.split(/\s+/);
    const loops = [];
    for (let j = 0; j < Number(nLoops); ++j) {
      const n = Number(lines[i++]);
      const loop = [];
      for (let k = 0; k < n; ++k) loop.push(lines[i++].trim().split(/\s+/).map(Number));
      loops.push(loop);
    }
    cases.push({ name, loops });
  }
  return cases;
}

function shoelace(loop) {
  let s = 0;
  for (let k = 0; k < loop.length; ++k) {
    const [ax, ay] = loop[k];
    const [bx, by] = loop[(k + 1) % loop.length];
    s += ax * by - ay * bx;
  }
  return s / 2;
}

const only = process.argv[3];
for (const { name, loops } of readCases(process.argv[2])) {
  if (only !== undefined && name !== only) continue;
  const coords = [];
  const holes = [];
  for (let j = 0; j < loops.length; ++j) {
    if (j > 0) holes.push(coords.length / 2);
    for (const [x, y] of loops[j]) coords.push(x, y);
  }
  let tris = earcut(coords, holes);
  // Warm up for 0.3 s, long enough for the optimising compiler to have taken earcut over; the
  // warm-up's pace sets how many calls the timed loop makes, so that no clock is read inside it.
  const w0 = process.hrtime.bigint();
  let warm = 0;
  for (; warm < 3 || process.hrtime.bigint() - w0 < 300000000n; ++warm) tris = earcut(coords, holes);
  const reps = Math.max(3, Math.ceil(warm * 0.3e9 / Number(process.hrtime.bigint() - w0)));
  // CPU time of the process, as the kernel's side is timed.
  const c0 = process.cpuUsage();
  for (let r = 0; r < reps; ++r) tris = earcut(coords, holes);
  const c1 = process.cpuUsage(c0);
  const us = (c1.user + c1.system) / reps;
  let area = 0;
  for (let t = 0; t < tris.length; t += 3) {
    const [a, b, c] = [tris[t], tris[t + 1], tris[t + 2]];
    const ax = coords[2 * a], ay = coords[2 * a + 1];
    area += Math.abs((coords[2 * b] - ax) * (coords[2 * c + 1] - ay) - (coords[2 * b + 1] - ay) * (coords[2 * c] - ax)) / 2;
  }
  let want = Math.abs(shoelace(loops[0]));
  for (let j = 1; j < loops.length; ++j) want -= Math.abs(shoelace(loops[j]));
  console.log(JSON.stringify({ name, us, triangles: tris.length / 3, areaErr: Math.abs(area - want) / want }));
}
