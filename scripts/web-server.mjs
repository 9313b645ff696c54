// A small static web server for the browser page (build/web/site): the right types
// for .wasm, .data and the manifest, files the browser must check before reusing
// (ETag; the service worker does the keeping), and / leads to the page. A file with a
// FILE.br or FILE.gz beside it (made at build time by compress-site.mjs) goes out as
// that copy when the browser accepts its encoding: Brotli first, then gzip.
//   node scripts/web-server.mjs DIR [--host 127.0.0.1] [--port 8080]
// Also imported by the browser tests: startServer(dir, {host, port}) -> {url, close(),
// bytesSent(), requests}: the bytes written to the network so far (headers and bodies)
// and each request's {path, status, encoding}.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".txt": "text/plain; charset=utf-8",
};

// The encodings a request's Accept-Encoding allows, e.g. "gzip, deflate, br;q=0.5".
export function acceptedEncodings(header) {
  const ok = new Set();
  const refused = new Set();
  let star = false;
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    const allowed = !q || Number(q.slice(2)) > 0;
    if (name === "*") star = allowed;
    else (allowed ? ok : refused).add(name);
  }
  if (star) for (const n of ["br", "gzip"]) if (!refused.has(n)) ok.add(n);
  return ok;
}

const VARIANTS = [{ suffix: ".br", encoding: "br" }, { suffix: ".gz", encoding: "gzip" }];

export function startServer(dir, { host = "127.0.0.1", port = 0 } = {}) {
  const root = path.resolve(dir);
  const sockets = new Set();
  const requests = [];
  let closedBytes = 0;
  const server = http.createServer((req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    if (pathname === "/") {
      res.writeHead(302, { Location: "/runner.html" }).end();
      return;
    }
    const file = path.resolve(root, "." + pathname);
    // Nothing outside the folder, whatever the path says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const entry = { path: pathname, status: 0, encoding: null };
    requests.push(entry);
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        entry.status = 404;
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      // The compressed copies beside the file, if it has any; one older than the file
      // is stale (a build in progress) and not used.
      const copies = VARIANTS.map((v) => ({ ...v, st: fs.statSync(file + v.suffix,
        { throwIfNoEntry: false }) })).filter((v) => v.st && v.st.mtimeMs >= st.mtimeMs);
      const accepted = acceptedEncodings(req.headers["accept-encoding"]);
      const chosen = copies.find((v) => accepted.has(v.encoding));
      const sent = chosen ? chosen.st : st;
      const headers = {
        "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
        "Cache-Control": "no-cache",
        "Last-Modified": st.mtime.toUTCString(),
        // Each encoding is its own representation, with its own tag.
        "ETag": `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}` +
          `${chosen ? "-" + chosen.encoding : ""}"`,
        "X-Content-Type-Options": "nosniff",
      };
      // Caches must keep one copy per Accept-Encoding wherever the answer depends on it.
      if (copies.length) headers.Vary = "Accept-Encoding";
      if (chosen) headers["Content-Encoding"] = chosen.encoding;
      entry.encoding = chosen ? chosen.encoding : null;
      // A browser checking what it already has gets "not modified", not the file again.
      const known = String(req.headers["if-none-match"] || "").split(",").map((t) => t.trim());
      if (known.includes(headers.ETag)) {
        entry.status = 304;
        res.writeHead(304, headers).end();
        return;
      }
      entry.status = 200;
      res.writeHead(200, { ...headers, "Content-Length": sent.size });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(chosen ? file + chosen.suffix : file).pipe(res);
    });
  });
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => {
      closedBytes += s.bytesWritten;
      sockets.delete(s);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const a = server.address();
      const shown = a.address.includes(":") ? `[${a.address}]` : a.address;
      resolve({
        url: `http://${shown}:${a.port}/`,
        port: a.port,
        requests,
        bytesSent: () => [...sockets].reduce((n, s) => n + s.bytesWritten, closedBytes),
        close: () =>
          new Promise((done) => {
            for (const s of sockets) s.destroy();
            server.close(() => done());
          }),
      });
    });
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const opt = (name, def) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : def;
  };
  const dir = args.find((a, i) => !a.startsWith("--") && !["--host", "--port"].includes(args[i - 1]));
  if (!dir || !fs.existsSync(path.join(dir, "runner.html"))) {
    console.error(`web-server: no runner.html in ${dir || "(no folder given)"}`);
    process.exit(2);
  }
  const port = Number(opt("--port", "8080"));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`web-server: bad port '${opt("--port")}'`);
    process.exit(2);
  }
  startServer(dir, { host: opt("--host", "127.0.0.1"), port }).then(
    (s) => console.log(`Serving the game at ${s.url}runner.html (Ctrl-C stops)`),
    (e) => {
      console.error(`web-server: ${e.message}`);
      process.exit(1);
    },
  );
}
