// Drives tf-server with the reference channel client: connect, join the
// user's channel, send a "request", and stay connected across heartbeats.
// Usage: node channel-check.mjs <socket endpoint> <token> <user id>
// Prints one JSON line with what it saw; exits non-zero on any failure.
import { Socket } from "phoenix";
import WebSocket from "ws";

const [endpoint, token, userId] = process.argv.slice(2);
const seen = { joined: null, reply: null, heartbeats: 0, afterHeartbeats: null };

function fail(why) {
  console.log(JSON.stringify({ ok: false, why, seen }));
  process.exit(1);
}

const socket = new Socket(endpoint, {
  transport: WebSocket,
  params: { token },
  heartbeatIntervalMs: 30,
  timeout: 5000,
  reconnectAfterMs: () => 60000,
});
socket.onError(() => fail("socket error"));
socket.onClose(() => {
  if (seen.afterHeartbeats === null) fail("socket closed");
});

const channel = socket.channel(`user:${userId}`, {});
const request = (path) =>
  new Promise((resolve, reject) => {
    channel
      .push("request", { method: "GET", path, params: {} })
      .receive("ok", resolve)
      .receive("error", (e) => reject(new Error(JSON.stringify(e))))
      .receive("timeout", () => reject(new Error("timeout")));
  });

socket.onMessage((message) => {
  if (message.topic === "phoenix" && message.event === "phx_reply" && message.payload.status === "ok") {
    seen.heartbeats += 1;
    if (seen.heartbeats === 2) {
      request("/user")
        .then((reply) => {
          seen.afterHeartbeats = reply;
          console.log(JSON.stringify({ ok: true, seen }));
          socket.disconnect(() => process.exit(0));
        })
        .catch((e) => fail(`request after heartbeats: ${e.message}`));
    }
  }
});

socket.connect();
channel
  .join()
  .receive("ok", (reply) => {
    seen.joined = reply;
    request("/user")
      .then((reply) => {
        seen.reply = reply;
      })
      .catch((e) => fail(`request: ${e.message}`));
  })
  .receive("error", (e) => fail(`join refused: ${JSON.stringify(e)}`))
  .receive("timeout", () => fail("join timed out"));
