// A local stand-in for the streaming speech-to-text service: it takes the
// socket the way the real one does (path /v1/listen, the token as the second
// subprotocol), records what the page sends, and answers as the test tells it.
import { WebSocketServer } from "ws";

// The client side for tests that run outside a browser.
export { WebSocket } from "ws";

export async function startFakeSpeechServer({ acceptToken = () => true } = {}) {
  const connections = [];
  const wss = new WebSocketServer({
    host: "127.0.0.1",
    port: 0,
    handleProtocols: (protocols) => (protocols.has("bearer") ? "bearer" : false),
    verifyClient: ({ req }, done) => {
      const url = new URL(req.url, "http://127.0.0.1");
      const offered = String(req.headers["sec-websocket-protocol"] ?? "").split(",").map((p) => p.trim());
      const token = offered[0] === "bearer" ? offered[1] : undefined;
      if (url.pathname !== "/v1/listen" || !token || !acceptToken(token)) done(false, 401);
      else done(true);
    },
  });
  await new Promise((resolve) => wss.once("listening", resolve));
  const waiters = [];
  const notify = () => {
    for (const waiter of waiters.splice(0)) waiter();
  };

  wss.on("connection", (socket, req) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const offered = String(req.headers["sec-websocket-protocol"]).split(",").map((p) => p.trim());
    const connection = {
      socket,
      query: [...url.searchParams.entries()],
      token: offered[1],
      frames: [],
      texts: [],
      /** Everything received, in order: a Buffer per audio frame, a string per text message. */
      messages: [],
      closed: false,
    };
    connections.push(connection);
    socket.on("message", (data, isBinary) => {
      if (isBinary) {
        connection.frames.push(Buffer.from(data));
        connection.messages.push(Buffer.from(data));
      } else {
        const text = data.toString();
        connection.texts.push(text);
        connection.messages.push(text);
        const type = safeType(text);
        if (type === "Finalize") server.onFinalize(connection);
      }
      notify();
    });
    socket.on("close", () => {
      connection.closed = true;
      notify();
    });
    notify();
  });

  const server = {
    url: `ws://127.0.0.1:${wss.address().port}`,
    connections,
    /** What happens when the page sends Finalize; the test may replace it. */
    onFinalize: (connection) => server.sendMetadata(connection),
    latest: () => connections[connections.length - 1],
    sendResults(text, isFinal, connection = server.latest()) {
      connection.socket.send(
        JSON.stringify({ type: "Results", is_final: isFinal, channel: { alternatives: [{ transcript: text }] } }),
      );
    },
    sendMetadata(connection = server.latest()) {
      connection.socket.send(JSON.stringify({ type: "Metadata", request_id: "fake" }));
    },
    /** Drops the newest connection from the server side, as a network failure would. */
    drop(connection = server.latest()) {
      connection.socket.terminate();
    },
    /** Resolves once the condition over the recorded traffic holds. */
    async until(condition) {
      while (!condition()) await new Promise((resolve) => waiters.push(resolve));
    },
    close: () =>
      new Promise((resolve) => {
        for (const client of wss.clients) client.terminate();
        wss.close(() => resolve());
      }),
  };
  return server;
}

function safeType(text) {
  try {
    return JSON.parse(text)?.type;
  } catch {
    return undefined;
  }
}
