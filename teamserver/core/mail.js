// Mail out through the configured SMTP server (nodemailer). Without one,
// sending fails and callers report that nothing was sent.
import nodemailer from "nodemailer";

export function createMailer({ smtpUrl, from }) {
  const transport = smtpUrl ? nodemailer.createTransport(smtpUrl) : null;
  return {
    send: async (message) => {
      if (!transport) throw Object.assign(new Error("no SMTP server is set up"), { code: "ENOSMTP" });
      await transport.sendMail({ from, ...message });
    },
    close: () => transport?.close(),
  };
}
