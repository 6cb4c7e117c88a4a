// A stand-in for the team server's routes that connectors use, on
// 127.0.0.1: each route answers what the test set for it, to the one
// session token; the test signs in to it with `signIn`. An answer set as
// `{ refusal: [status, sentence] }` is the team server's refusal.
import http from "node:http";
import { saveSession } from "../../account/session.js";

export const SESSION = "session-token";

export async function fakeTeamServer(t, answers) {
  const asked = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      const route = `${req.method} ${new URL(req.url, "http://x").pathname}`;
      asked.push({ route, body: body ? JSON.parse(body) : null });
      const reply = (status, value) => {
        res.writeHead(status, { "content-type": "application/json" });
        res.end(JSON.stringify(value));
      };
      if (req.headers.authorization !== `Bearer ${SESSION}`) return reply(401, { ok: false, error: "sign in" });
      if (!(route in answers)) return reply(404, { ok: false, error: "no such route" });
      const { refusal } = answers[route];
      if (refusal) return reply(refusal[0], { ok: false, error: refusal[1] });
      reply(200, { ok: true, ...answers[route] });
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    url,
    asked,
    answers,
    signIn: (context) => saveSession(context, { baseUrl: url, token: SESSION, user: { email: "ada@example.com" } }),
  };
}
