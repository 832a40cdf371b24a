// The yardstick of the sync load benchmark: a plain shared-document relay over WebSocket that
// keeps each open room in memory, stores every update in SQLite (WAL) as it arrives and relays
// it to the room's other sockets. It speaks the server's live frames (join, update, saved) so
// that one load generator drives both, and it checks nothing: no accounts, no rights.
//
//   BENCH_RELAY_PORT=… BENCH_RELAY_DATA=<folder> node server/bench/plainRelay.mjs
import http from "node:http";
import path from "node:path";
import Database from "better-sqlite3";
import { WebSocketServer } from "ws";
import * as Y from "yjs";

const port = Number(process.env.BENCH_RELAY_PORT);
const db = new Database(path.join(process.env.BENCH_RELAY_DATA, "relay.sqlite3"));
db.pragma("journal_mode = WAL");
db.exec(
  `CREATE TABLE IF NOT EXISTS updates (
     id INTEGER PRIMARY KEY AUTOINCREMENT, doc TEXT NOT NULL, bytes BLOB NOT NULL);
   CREATE INDEX IF NOT EXISTS updates_doc ON updates (doc, id);`,
);
const insert = db.prepare("INSERT INTO updates (doc, bytes) VALUES (?, ?)");
const load = db.prepare("SELECT bytes FROM updates WHERE doc = ? ORDER BY id");

const b64 = (bytes) => Buffer.from(bytes).toString("base64");
const bytes = (text) => new Uint8Array(Buffer.from(text, "base64"));

/** Open rooms: document id → { doc, sockets }; a room is dropped when its last socket leaves. */
const rooms = new Map();

function room(id) {
  let open = rooms.get(id);
  if (!open) {
    const doc = new Y.Doc();
    for (const row of load.all(id)) Y.applyUpdate(doc, row.bytes);
    open = { doc, sockets: new Set() };
    rooms.set(id, open);
  }
  return open;
}

function leave(ws, id) {
  const open = rooms.get(id);
  if (!open) return;
  open.sockets.delete(ws);
  if (open.sockets.size === 0) {
    open.doc.destroy();
    rooms.delete(id);
  }
}

function handle(ws, joined, frame) {
  switch (frame.t) {
    case "auth":
      return ws.send(JSON.stringify({ t: "hello", conn: "relay" }));
    case "ping":
      return ws.send(JSON.stringify({ t: "pong" }));
    case "join": {
      const open = room(frame.doc);
      open.sockets.add(ws);
      joined.add(frame.doc);
      const update = Y.encodeStateAsUpdate(open.doc, bytes(frame.sv));
      const sv = Y.encodeStateVector(open.doc);
      return ws.send(
        JSON.stringify({
          t: "joined",
          doc: frame.doc,
          role: "owner",
          update: b64(update),
          sv: b64(sv),
        }),
      );
    }
    case "leave":
      joined.delete(frame.doc);
      return leave(ws, frame.doc);
    case "update": {
      const open = rooms.get(frame.doc);
      if (!open?.sockets.has(ws)) return;
      const update = bytes(frame.update);
      Y.applyUpdate(open.doc, update);
      const relayed = JSON.stringify({ t: "update", doc: frame.doc, update: frame.update });
      for (const peer of open.sockets) if (peer !== ws) peer.send(relayed);
      const { lastInsertRowid } = insert.run(frame.doc, update);
      const sv = b64(Y.encodeStateVector(open.doc));
      return ws.send(
        JSON.stringify({ t: "saved", doc: frame.doc, sv, seq: Number(lastInsertRowid) }),
      );
    }
  }
}

const server = http.createServer((_, res) => res.writeHead(404).end());
const wss = new WebSocketServer({ server, maxPayload: 64 * 1024 * 1024 });
wss.on("connection", (ws) => {
  const joined = new Set();
  ws.on("message", (data) => handle(ws, joined, JSON.parse(data.toString())));
  ws.on("close", () => joined.forEach((id) => leave(ws, id)));
});
server.listen(port, "127.0.0.1");
process.on("SIGTERM", () => {
  wss.close();
  server.close();
  db.close();
  process.exit(0);
});
