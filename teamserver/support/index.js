// The support endpoint that the desktop program's contact form posts to. It
// needs no session: the sender may not have an account; one that is given
// vouches for the address when it is the account's own. Each message is kept
// with its images and mailed to the support address; a failed mail still
// leaves the message stored for the staff.
import { newId } from "../core/ids.js";
import { text, email, oneOf } from "../core/validate.js";
import { takeAttempt } from "../core/rate_limit.js";
import { recordAudit } from "../audit/record.js";
import { readImages, MAX_IMAGES, MAX_IMAGE_BYTES } from "./images.js";

const TYPES = ["bug", "feature", "question"];

const migrations = [
  {
    id: 7,
    name: "support",
    statements: ({ blob }) => [
      `CREATE TABLE support_requests (
        id TEXT PRIMARY KEY,
        email TEXT NOT NULL,
        request_type TEXT NOT NULL,
        message TEXT NOT NULL,
        app_version TEXT NOT NULL,
        platform TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        mailed INTEGER NOT NULL DEFAULT 0
      )`,
      `CREATE TABLE support_images (
        request_id TEXT NOT NULL REFERENCES support_requests(id) ON DELETE CASCADE,
        position INTEGER NOT NULL,
        name TEXT NOT NULL,
        type TEXT NOT NULL,
        data ${blob} NOT NULL,
        PRIMARY KEY (request_id, position)
      )`,
    ],
  },
  {
    id: 13,
    name: "support threads",
    statements: () => [
      "ALTER TABLE support_requests ADD COLUMN thread TEXT",
      "CREATE INDEX support_requests_thread ON support_requests (thread, email)",
    ],
  },
];

// Anyone can type any address into the form, so the staff mail says whether
// it is the signed-in sender's own (proven) address or only what was typed.
async function mailToStaff(context, request, images) {
  if (!context.config.supportEmail) return false;
  const sender = request.verified ? request.email : `${request.email} (unverified)`;
  const from = request.verified
    ? `${request.email} (verified: the signed-in account's address)`
    : `${request.email} (unverified: typed into the form, not proven to be the sender's; check before sharing account details)`;
  try {
    await context.mail.send({
      to: context.config.supportEmail,
      replyTo: request.email,
      subject: `Tavro support: ${request.requestType} from ${sender}`,
      text: `${request.message}\n\n--\nFrom: ${from}\nType: ${request.requestType}\nVersion: ${request.appVersion || "unknown"}\nPlatform: ${request.platform || "unknown"}\nRequest: ${request.id}\n`,
      attachments: images.map((image) => ({ filename: image.name, contentType: image.type, content: image.bytes })),
    });
    return true;
  } catch (error) {
    context.log(`mailing a support request failed: ${error?.code ?? "error"}`);
    return false;
  }
}

// A follow-up in a thread that this address already opened counts against
// the follow-up limit, not again against the sender's hourly one: a chat
// handed to a person is one request however many messages follow it.
async function limitsOf(db, request, ip) {
  if (request.thread) {
    const opened = await db.get("SELECT id FROM support_requests WHERE thread = ? AND email = ? LIMIT 1", [request.thread, request.email]);
    if (opened) return [["supportFollowUp", `ip:${ip}`]];
  }
  return [["support", `ip:${ip}`]];
}

async function submit({ body, ip, session }, context) {
  const address = email(body);
  const request = {
    id: newId(),
    email: address,
    verified: Boolean(session?.user.emailVerified && session.user.email === address),
    requestType: oneOf(body, "requestType", TYPES, { optional: true }) ?? "question",
    message: text(body, "message", { max: 20_000 }),
    appVersion: text(body, "appVersion", { optional: true, max: 100 }) ?? "",
    platform: text(body, "platform", { optional: true, max: 100 }) ?? "",
    thread: text(body, "thread", { optional: true, max: 100 }) ?? null,
  };
  const images = readImages(body.images);
  const now = context.now();
  await takeAttempt(context.db, await limitsOf(context.db, request, ip), now);
  await context.db.transaction(async (tx) => {
    await tx.run(
      "INSERT INTO support_requests (id, email, request_type, message, app_version, platform, created_at, thread) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      [request.id, request.email, request.requestType, request.message, request.appVersion, request.platform, now, request.thread],
    );
    for (const [position, image] of images.entries())
      await tx.run("INSERT INTO support_images (request_id, position, name, type, data) VALUES (?, ?, ?, ?, ?)", [
        request.id, position, image.name, image.type, image.bytes,
      ]);
    await recordAudit(tx, { action: "system.support_sent", targetType: "support request", targetLabel: request.requestType, detail: { images: images.length } }, now);
  });
  const mailed = await mailToStaff(context, request, images);
  if (mailed) await context.db.run("UPDATE support_requests SET mailed = 1 WHERE id = ?", [request.id]);
  return { id: request.id };
}

// Requests are kept either way; without an address they wait for the staff
// to read them with the listing command, and the start says so.
export function supportWarning(config) {
  return config.supportEmail
    ? null
    : "support: TAVRO_TEAMSERVER_SUPPORT_EMAIL is not set, so support requests are stored but not mailed; read them with node teamserver/support_requests.js";
}

// Base64 grows the images by a third; the rest of the message is small.
const LIMIT = Math.ceil((MAX_IMAGES * MAX_IMAGE_BYTES * 4) / 3) + 256 * 1024;

export const support = {
  migrations,
  routes: [{ method: "POST", path: "/v1/support", auth: "optional", handler: submit, limit: LIMIT, status: 201 }],
};
