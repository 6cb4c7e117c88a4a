// The browser pages of the approval: plain HTML with every value escaped,
// never framed by another site, never cached.
const escape = (value) =>
  String(value ?? "").replace(/[&<>"']/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" })[c]);

function page(res, status, title, body) {
  const html = `<!doctype html><html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escape(title)}</title><style>body{font:16px/1.5 system-ui,sans-serif;max-width:28rem;margin:3rem auto;padding:0 1rem}
label{display:block;margin:.75rem 0}input{width:100%;padding:.4rem;box-sizing:border-box}.error{color:#a00}button{margin:.75rem .5rem 0 0;padding:.4rem 1rem}</style>
</head><body><h1>${escape(title)}</h1>${body}</body></html>`;
  res.writeHead(status, {
    "content-type": "text/html; charset=utf-8",
    "content-length": Buffer.byteLength(html),
    "cache-control": "no-store",
    "x-frame-options": "DENY",
    "content-security-policy": "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'",
    "referrer-policy": "no-referrer",
  });
  res.end(html);
}

export function problemPage(res, status, text) {
  page(res, status, "Tavro can't continue", `<p>${escape(text)}</p>`);
}

// The request's own parameters ride along as hidden fields, so the answer
// goes back to exactly the address that was checked.
export function approvalPage(res, { client, request, email = "", error = null, status = 200 }) {
  const hidden = Object.entries(request)
    .filter(([, value]) => value !== undefined && value !== null)
    .map(([name, value]) => `<input type="hidden" name="${escape(name)}" value="${escape(value)}">`)
    .join("");
  page(res, status, `Connect ${client.name} to Tavro`, `
<p><b>${escape(client.name)}</b> asks to read the memories you sync to Tavro's cloud, under the AI access rules you set in Tavro.</p>
<p>Approving sends you back to <code>${escape(request.redirect_uri)}</code>. Approve only if you started this from that app.</p>
${error ? `<p class="error" role="alert">${escape(error)}</p>` : ""}
<form method="post" action="authorize">${hidden}
<label>E-mail<input name="email" type="email" autocomplete="username" required value="${escape(email)}"></label>
<label>Password<input name="password" type="password" autocomplete="current-password" required></label>
<button type="submit" name="decision" value="approve">Approve</button>
<button type="submit" name="decision" value="deny" formnovalidate>Deny</button>
</form>`);
}
