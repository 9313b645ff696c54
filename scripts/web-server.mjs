// A small static web server for the browser page (build/web/site): the right types
// for .wasm, .data and the manifest, files the browser must check before reusing
// (ETag; the service worker does the keeping), and / leads to the page.
//   node scripts/web-server.mjs DIR [--host 127.0.0.1] [--port 8080]
// Also imported by the browser tests: startServer(dir, {host, port}) -> {url, close()}.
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

export function startServer(dir, { host = "127.0.0.1", port = 0 } = {}) {
  const root = path.resolve(dir);
  const sockets = new Set();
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
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const headers = {
        "Content-Type": TYPES[path.extname(file).toLowerCase()] || "application/octet-stream",
        "Cache-Control": "no-cache",
        "Last-Modified": st.mtime.toUTCString(),
        "ETag": `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`,
        "X-Content-Type-Options": "nosniff",
      };
      // A browser checking what it already has gets "not modified", not the file again.
      if (req.headers["if-none-match"] === headers.ETag) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, { ...headers, "Content-Length": st.size });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => sockets.delete(s));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const a = server.address();
      const shown = a.address.includes(":") ? `[${a.address}]` : a.address;
      resolve({
        url: `http://${shown}:${a.port}/`,
        port: a.port,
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
