// A listing with everything review asks for, for the marketplace tests of
// both servers.
const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==";


export function readyListing(extra = {}) {
  return {
    name: "Invoice Chaser",
    tagline: "Gets your invoices paid",
    description: "Chases unpaid invoices politely, every week, until they are paid.",
    category: "Finance",
    priceCents: 0,
    publisherName: "Ada Works",
    publisherWebsite: "https://ada.example",
    capabilities: ["Finds overdue invoices", "Writes a friendly reminder"],
    demo: [{ role: "user", text: "Who owes me?" }, { role: "bot", text: "Two clients, 1,200 in all." }],
    tools: [{ name: "Claude Code", required: true }],
    files: [{ path: "instructions.md", content: "Chase the invoices." }, { path: "files/template.md", content: "Dear {name}," }],
    samples: [1, 2, 3].map((n) => ({ type: "image", data: PNG, caption: `Reminder ${n}` })),
    cover: 0,
    ...extra,
  };
}

