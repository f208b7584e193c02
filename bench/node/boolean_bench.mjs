// Runs manifold-3d on the cases of a triangle-array file written by the boolean benchmark, one
// run per case name read from standard input, and answers each with one JSON line: name, CPU
// milliseconds of the process for construction, subtraction and mesh out, and the result's status
// and volume. The benchmark asks between its own runs, so both sides are timed interleaved.
//   node boolean_bench.mjs <cases>
// A case is "case <name> <meshes> <each|together>", then per mesh "<nv> <nt>", nv lines "x y z"
// and nt lines "a b c". The first mesh is the solid. "each": every later mesh is subtracted from
// it in turn, and each step's mesh is read back, as the host reads back every step; manifold-3d
// evaluates lazily and would otherwise merge the chain into one subtraction. "together": the later
// meshes are subtracted as one.
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { default: Module } = await import(join(here, 'node_modules', 'manifold-3d', 'manifold.js'));
const wasm = await Module();
wasm.setup();
const { Manifold, Mesh } = wasm;

function readCases(path) {
  const words = readFileSync(path, 'utf8').split(/\s+/).filter((w) => w.length > 0);
  let i = 0;
  const cases = [];
  while (i < words.length) {
    if (words[i++] !== 'case') continue;
    const name = words[i++];
    const n = Number(words[i++]);
    const together = words[i++] === 'together';
    const meshes = [];
    for (let m = 0; m < n; ++m) {
      const nv = Number(words[i++]);
      const nt = Number(words[i++]);
      const v = new Float32Array(nv * 3);
      for (let k = 0; k < nv * 3; ++k) v[k] = Number(words[i++]);
      const t = new Uint32Array(nt * 3);
      for (let k = 0; k < nt * 3; ++k) t[k] = Number(words[i++]);
      meshes.push({ v, t });
    }
    cases.push({ name, meshes, together });
  }
  return cases;
}

function run(c) {
  const solids = c.meshes.map((m) => new Manifold(new Mesh({ numProp: 3, vertProperties: m.v, triVerts: m.t })));
  let acc = solids[0];
  if (c.together) {
    const all = Manifold.union(solids.slice(1));
    acc = solids[0].subtract(all);
    all.delete();
  } else {
    for (let k = 1; k < solids.length; ++k) {
      const next = acc.subtract(solids[k]);
      if (acc !== solids[0]) acc.delete();
      acc = next;
      if (k + 1 < solids.length) acc.getMesh();
    }
  }
  const mesh = acc.getMesh();
  const out = { status: acc.status(), volume: acc.volume(), tris: mesh.triVerts.length / 3 };
  if (acc !== solids[0]) acc.delete();
  for (const s of solids) s.delete();
  return out;
}

const cases = new Map(readCases(process.argv[2]).map((c) => [c.name, c]));
for await (const line of createInterface({ input: process.stdin })) {
  const c = cases.get(line.trim());
  if (!c) {
    console.log(JSON.stringify({ name: line.trim(), ms: -1, status: 'unknown case', volume: 0 }));
    continue;
  }
  const c0 = process.cpuUsage();
  const out = run(c);
  const used = process.cpuUsage(c0);
  console.log(JSON.stringify({ name: c.name, ms: (used.user + used.system) / 1000, status: String(out.status), volume: out.volume }));
}
