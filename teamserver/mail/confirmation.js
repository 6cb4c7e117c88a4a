// Gmail's forwarding confirmation mail: the code, the link and the Gmail
// account that asked, so that the device can show them without the mail.
const CONFIRMATION_FROM = /forwarding-noreply@google\.com/i;

// Only mail whose header names Gmail's forwarding sender is parsed at all:
// the server has no business reading anyone's other mail.
export function mayBeConfirmation(raw) {
  const end = raw.indexOf("\r\n\r\n");
  return CONFIRMATION_FROM.test(raw.subarray(0, end === -1 ? raw.length : end).toString("latin1"));
}

export function confirmationOf(mail, receivedAt) {
  if (!CONFIRMATION_FROM.test(mail.from?.text ?? "")) return null;
  const text = `${mail.subject ?? ""}\n${mail.text ?? ""}`;
  const code = /confirmation code:\s*(\d+)/i.exec(text)?.[1] ?? /\(#(\d+)\)/.exec(text)?.[1] ?? null;
  const link = /(https:\/\/mail(?:-settings)?\.google\.com\/\S+)/i.exec(text)?.[1] ?? null;
  const gmailAddress = /(\S+@\S+) has requested to automatically forward/i.exec(text)?.[1] ?? null;
  return code || link ? { code, link, gmailAddress, receivedAt } : null;
}
