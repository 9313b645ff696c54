// Compresses the page folder's files once, at build time, so the server only picks a
// copy: FILE.gz (gzip, level 9) and FILE.br (Brotli, quality 11) beside each file worth
// it (text, wasm, the data package; not the PNGs, which are compressed already). A copy
// that would not be smaller is not written (and an old one is removed); a copy newer
// than its file is kept as it is.
//   node scripts/compress-site.mjs DIR
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

export const COMPRESSED = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".json",
  ".webmanifest", ".svg", ".txt", ".css"]);

const ENCODERS = {
  ".gz": (buf) => zlib.gzipSync(buf, { level: 9 }),
  ".br": (buf, text) => zlib.brotliCompressSync(buf, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_MODE]: text ? zlib.constants.BROTLI_MODE_TEXT
        : zlib.constants.BROTLI_MODE_GENERIC,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: buf.length,
    },
  }),
};

export function compressFile(file) {
  const ext = path.extname(file).toLowerCase();
  const st = fs.statSync(file);
  let raw = null;
  const made = [];
  for (const [suffix, encode] of Object.entries(ENCODERS)) {
    const out = file + suffix;
    const old = fs.statSync(out, { throwIfNoEntry: false });
    if (old && old.mtimeMs >= st.mtimeMs) continue;
    raw = raw || fs.readFileSync(file);
    const packed = encode(raw, ext !== ".wasm" && ext !== ".data");
    if (packed.length < raw.length) {
      fs.writeFileSync(out, packed);
      made.push(out);
    } else if (old) {
      fs.rmSync(out);
    }
  }
  return made;
}

export function compressSite(dir) {
  let count = 0;
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (COMPRESSED.has(path.extname(e.name).toLowerCase())) count += compressFile(p).length;
    }
  };
  walk(dir);
  return count;
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  const dir = process.argv[2];
  if (!dir || !fs.existsSync(dir)) {
    console.error(`compress-site: no folder '${dir || ""}'`);
    process.exit(2);
  }
  compressSite(dir);
}
