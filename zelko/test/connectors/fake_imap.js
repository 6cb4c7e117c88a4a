// A small IMAP server on 127.0.0.1 speaking enough of the protocol for
// imapflow: LOGIN, LIST with special-use flags, EXAMINE/SELECT, UID SEARCH
// and UID FETCH of whole messages, their first bytes or their message id,
// over plain TCP. It records every command line it was sent.
import net from "node:net";

function quoted(args) {
  return [...args.matchAll(/"((?:[^"\\]|\\.)*)"|(\S+)/g)].map((m) => (m[1] ?? m[2]).replace(/\\(.)/g, "$1"));
}

// `mailboxes` maps a name to a list of raw messages (RFC 822 texts);
// `specialUse` maps a name to its special-use flag ("\\Sent").
export async function fakeImap(t, { user, password, mailboxes, specialUse = {} }) {
  const lines = [];
  const fetched = [];
  let logins = 0;
  let validity = 7;
  const server = net.createServer((socket) => {
    let buffer = "";
    let selected = null;
    const send = (text) => socket.write(`${text}\r\n`);
    send("* OK [CAPABILITY IMAP4rev1 SPECIAL-USE] fake mail ready");
    socket.on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let end;
      while ((end = buffer.indexOf("\r\n")) >= 0) {
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        lines.push(line);
        const [, tag, command, rest = ""] = /^(\S+) (\S+(?: (?:SEARCH|FETCH))?)\s?(.*)$/i.exec(line) ?? [];
        if (!tag) continue;
        const verb = command.toUpperCase();
        if (verb === "CAPABILITY") {
          send("* CAPABILITY IMAP4rev1 SPECIAL-USE");
          send(`${tag} OK done`);
        } else if (verb === "LOGIN") {
          const [name, pass] = quoted(rest);
          logins += 1;
          if (name === user && pass === password) send(`${tag} OK [CAPABILITY IMAP4rev1 SPECIAL-USE] logged in`);
          else send(`${tag} NO [AUTHENTICATIONFAILED] Invalid credentials (Failure)`);
        } else if (verb === "SELECT" || verb === "EXAMINE") {
          const [name] = quoted(rest);
          if (!mailboxes[name]) {
            send(`${tag} NO [NONEXISTENT] Unknown Mailbox`);
            continue;
          }
          selected = name;
          const count = mailboxes[name].length;
          send("* FLAGS (\\Seen)");
          send(`* ${count} EXISTS`);
          send(`* OK [UIDVALIDITY ${validity}] UIDs valid`);
          send(`* OK [UIDNEXT ${count + 1}] next`);
          send(`${tag} OK [READ-ONLY] selected`);
        } else if (verb === "UID SEARCH" || verb === "SEARCH") {
          const all = (mailboxes[selected] ?? []).map((_, i) => i + 1);
          send(`* SEARCH ${all.join(" ")}`.trimEnd());
          send(`${tag} OK searched`);
        } else if (verb === "UID FETCH" || verb === "FETCH") {
          const range = rest.split(" ")[0];
          const messages = mailboxes[selected] ?? [];
          const wanted = range.split(",").flatMap((part) => {
            const [from, to] = part.split(":");
            const last = to === "*" ? messages.length : Number(to ?? from);
            return Array.from({ length: Math.max(0, last - Number(from) + 1) }, (_, i) => Number(from) + i);
          });
          const partial = /BODY\.PEEK\[\]<0\.(\d+)>/i.exec(rest);
          const onlyId = /HEADER\.FIELDS \(MESSAGE-ID\)/i.test(rest);
          for (const uid of wanted) {
            const raw = messages[uid - 1];
            if (raw === undefined) continue;
            let part = "BODY[]";
            let bytes = Buffer.from(raw);
            if (onlyId) {
              part = "BODY[HEADER.FIELDS (MESSAGE-ID)]";
              bytes = Buffer.from(`${/^Message-ID:.*$/im.exec(raw)?.[0] ?? ""}\r\n\r\n`);
            } else if (partial) {
              part = "BODY[]<0>";
              bytes = bytes.subarray(0, Number(partial[1]));
            }
            fetched.push([selected, uid, onlyId ? "id" : bytes.length]);
            socket.write(`* ${uid} FETCH (UID ${uid} FLAGS (\\Seen) ${part} {${bytes.length}}\r\n`);
            socket.write(bytes);
            socket.write(")\r\n");
          }
          send(`${tag} OK fetched`);
        } else if (verb === "LOGOUT") {
          send("* BYE see you");
          send(`${tag} OK bye`);
          socket.end();
        } else if (verb === "NOOP" || verb === "CLOSE") {
          send(`${tag} OK done`);
        } else if (verb === "LIST" || verb === "LSUB") {
          const [, pattern] = quoted(rest);
          if (pattern === "") send(`* ${verb} (\\Noselect) "/" ""`);
          for (const name of Object.keys(mailboxes))
            if (pattern === "*" || pattern === name) send(`* ${verb} (${specialUse[name] ?? ""}) "/" "${name}"`);
          send(`${tag} OK listed`);
        } else {
          send(`${tag} BAD not understood`);
        }
      }
    });
    socket.on("error", () => {});
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return {
    port: server.address().port,
    lines,
    // [mailbox, uid, bytes sent, or "id" for a message id only] per message fetched.
    fetched,
    logins: () => logins,
    // The mailbox's UIDs are numbered afresh, as after a server's rebuild.
    renumber: () => (validity += 1),
  };
}

export function message({ from, to, subject, date, body, id = null }) {
  return [`From: ${from}`, `To: ${to}`, `Subject: ${subject}`, `Date: ${date}`, ...(id ? [`Message-ID: <${id}>`] : []), "MIME-Version: 1.0",
    "Content-Type: text/plain; charset=utf-8", "", body, ""].join("\r\n");
}
