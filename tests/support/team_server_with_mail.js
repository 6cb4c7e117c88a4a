// A team server for the program's tests: a temporary SQLite database in the
// folder given, mail caught on 127.0.0.1 and written to mail.txt in that
// folder as it arrives, and its address logged once it listens.
import { appendFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { startTestServer } from "../../teamserver/test/harness.js";
import { startSmtpCatcher } from "../../teamserver/test/smtp_catcher.js";

const folder = process.argv[2];
const mailFile = path.join(folder, "mail.txt");
writeFileSync(mailFile, "");
const mail = await startSmtpCatcher();
const server = await startTestServer({ database: path.join(folder, "teamserver.db"), mail });
let written = 0;
const timer = setInterval(() => {
  for (; written < mail.messages.length; written += 1) {
    const message = mail.messages[written];
    appendFileSync(mailFile, `To: ${message.to.join(", ")}\n${message.subject}\n${message.text}\n\n`);
  }
}, 20);
console.error(`listening on ${server.url}`);
const stop = async () => {
  clearInterval(timer);
  await server.close();
  await mail.close();
  process.exit(0);
};
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
