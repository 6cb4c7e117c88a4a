// A local SMTP server that keeps every message it is given, for tests that
// read a code or an invite link out of the mail.
import { SMTPServer } from "smtp-server";
import { simpleParser } from "mailparser";

export async function startSmtpCatcher() {
  const messages = [];
  const waiters = [];
  const server = new SMTPServer({
    authOptional: true,
    disabledCommands: ["STARTTLS", "AUTH"],
    logger: false,
    onData(stream, session, callback) {
      simpleParser(stream).then(
        (parsed) => {
          messages.push({
            to: session.envelope.rcptTo.map((rcpt) => rcpt.address),
            subject: parsed.subject ?? "",
            text: parsed.text ?? "",
            replyTo: parsed.replyTo?.text ?? "",
            attachments: parsed.attachments.map((a) => ({ filename: a.filename, contentType: a.contentType, content: a.content })),
          });
          for (const waiter of waiters.splice(0)) waiter();
          callback();
        },
        (error) => callback(error),
      );
    },
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.server.address();
  const find = (address, pattern) =>
    messages.filter((m) => m.to.includes(address)).map((m) => pattern.exec(`${m.subject}\n${m.text}`)).filter(Boolean).pop();
  return {
    url: `smtp://127.0.0.1:${port}`,
    messages,
    // The last match of pattern in the mail to address, waiting for it to arrive.
    async take(address, pattern) {
      for (let tries = 0; tries < 100; tries++) {
        const found = find(address, pattern);
        if (found) return found[1];
        await new Promise((resolve) => {
          waiters.push(resolve);
          setTimeout(resolve, 50);
        });
      }
      throw new Error(`no mail to ${address} matching ${pattern}`);
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
