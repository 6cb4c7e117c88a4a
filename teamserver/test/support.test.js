import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { formatRequest, supportRequests } from "../support/list.js";

const PNG = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]);
const png = (size = PNG.length, name = "shot.png") => {
  const bytes = Buffer.alloc(size);
  PNG.copy(bytes);
  return { name, type: "image/png", data: bytes.toString("base64") };
};
const form = (extra = {}) => ({ email: "user@example.com", requestType: "bug", message: "The map is blank.", appVersion: "1.2.0", platform: "linux", ...extra });

eachEngine((env) => {
  test("a message with an image is kept and mailed to the support address", async () => {
    const server = await env.start();
    const sent = await server.call("POST", "/v1/support", { body: form({ images: [png()] }) });
    assert.equal(sent.status, 201);
    const mail = env.mail.messages.find((m) => m.to.includes("support@tavro.test"));
    assert.match(mail.subject, /bug from user@example.com/);
    assert.match(mail.text, /The map is blank\./);
    assert.match(mail.replyTo, /user@example.com/);
    assert.deepEqual(mail.attachments.map((a) => [a.filename, a.contentType, a.content.length]), [["shot.png", "image/png", PNG.length]]);
    const kept = await server.context.db.get("SELECT mailed, (SELECT COUNT(*) FROM support_images WHERE request_id = ?) AS images FROM support_requests WHERE id = ?", [sent.body.id, sent.body.id]);
    assert.deepEqual([kept.mailed, Number(kept.images)], [1, 1]);
  });

  test("the image rules and the form's required members", async () => {
    const server = await env.start();
    const gif = { name: "a.gif", type: "image/gif", data: Buffer.from("GIF89a").toString("base64") };
    const cases = [
      [form({ images: [png(5 * 1024 * 1024)] }), 201, null],
      [form({ images: [png(5 * 1024 * 1024 + 1, "big.png")] }), 413, "big.png is over 5 MB."],
      [form({ images: [gif] }), 400, "Only PNG, JPG or WebP images can be attached."],
      [form({ images: [png(), png(), png(), png()] }), 400, "You can attach up to 3 images."],
      [form({ images: [{ name: "fake.png", type: "image/png", data: Buffer.from("<html>").toString("base64") }] }), 400, "fake.png is not a PNG image."],
      [form({ images: [{ type: "image/png", data: "not base64!" }] }), 400, "image is not Base64 image data."],
      [form({ email: "" }), 400, "email must not be empty"],
      [form({ message: "   " }), 400, "message must not be empty"],
      [form({ requestType: "rant" }), 400, "requestType must be one of bug, feature, question"],
      [{ email: "a@b.co", message: "Hi" }, 201, null],
    ];
    for (const [body, status, error] of cases) {
      const answer = await server.call("POST", "/v1/support", { body });
      assert.deepEqual([answer.status, answer.body.error ?? null], [status, error], JSON.stringify(body).slice(0, 80));
    }
  });

  test("a message is kept when the mail cannot go out", async () => {
    const server = await env.start({ settings: { smtpUrl: "smtp://127.0.0.1:9" } });
    const sent = await server.call("POST", "/v1/support", { body: form() });
    assert.equal(sent.status, 201);
    const kept = await server.context.db.get("SELECT mailed, message FROM support_requests WHERE id = ?", [sent.body.id]);
    assert.deepEqual(kept, { mailed: 0, message: "The map is blank." });
    assert.ok(server.log.lines.some((line) => line.startsWith("mailing a support request failed")));
  });

  test("the staff mail marks the sender's address unverified unless it is the signed-in account's own", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "real@example.com");
    const sends = [
      [{ email: "ceo@victim.example" }, undefined, "ceo@victim.example (unverified)"],
      [{ email: "ceo@victim.example" }, token, "ceo@victim.example (unverified)"],
      [{ email: "real@example.com" }, token, "real@example.com"],
      [{ email: "real@example.com" }, "made-up", "real@example.com (unverified)"],
    ];
    for (const [change, session, shown] of sends) {
      const before = env.mail.messages.length;
      assert.equal((await server.call("POST", "/v1/support", { body: form(change), token: session })).status, 201);
      for (let tries = 0; env.mail.messages.length === before && tries < 100; tries++) await new Promise((resolve) => setTimeout(resolve, 20));
      const mail = env.mail.messages.at(-1);
      assert.equal(mail.subject, `Tavro support: bug from ${shown}`);
      assert.match(mail.text, shown.endsWith("(unverified)") ? /From: \S+ \(unverified: typed into the form/ : /From: real@example.com \(verified/);
    }
  });
});


eachEngine((env) => {
  test("behind a trusted relay each client has its own ten messages an hour, and a handed-over chat's follow-ups do not use them", async () => {
    const server = await env.start({ settings: { trustedProxyHeader: "x-forwarded-for" } });
    const from = (client, extra = {}) => server.call("POST", "/v1/support", { body: form(extra), headers: { "x-forwarded-for": client } }).then((a) => a.status);
    const first = [];
    for (let i = 0; i < 11; i++) first.push(await from("203.0.113.1"));
    assert.deepEqual(first, [...Array(10).fill(201), 429]);
    assert.equal(await from("203.0.113.2"), 201, "another client behind the same relay");

    const chat = [await from("203.0.113.3", { thread: "chat-1" })];
    for (let i = 0; i < 12; i++) chat.push(await from("203.0.113.3", { thread: "chat-1", message: `Follow-up ${i}` }));
    assert.deepEqual(chat, Array(13).fill(201), "a chat and its follow-ups");
    // A thread opened under one address is no free pass for another sender.
    assert.equal(await from("203.0.113.3", { thread: "chat-1", email: "other@example.com" }), 201);
    const counted = await server.context.db.get("SELECT COUNT(*) AS n FROM rate_events WHERE kind = 'support' AND subject = 'ip:203.0.113.3'");
    assert.equal(Number(counted.n), 2);
  });

  test("the start warns when support is on without an address, and the listing shows what was sent", async () => {
    const server = await env.start({ settings: { supportEmail: "" } });
    assert.ok(server.log.lines.some((line) => /TAVRO_TEAMSERVER_SUPPORT_EMAIL is not set/.test(line)), server.log.lines.join("\n"));
    await server.call("POST", "/v1/support", { body: form({ images: [png()] }) });
    await server.call("POST", "/v1/support", { body: form({ requestType: "question", message: "How do I share?", thread: "chat-9" }) });
    const listed = await supportRequests(server.context.db, { limit: 5 });
    assert.deepEqual(listed.map((r) => [r.requestType, r.message, r.mailed, r.images, r.thread]), [
      ["question", "How do I share?", false, 0, "chat-9"],
      ["bug", "The map is blank.", false, 1, null],
    ]);
    assert.match(formatRequest(listed[1]), /bug · from user@example.com · not mailed · 1 image\nVersion 1.2.0, linux/);
  });
});
