// The skill that lets the user's AI assistant gather a listing and submit it.

import { publicSiteBase } from "../api/pageSettings";

const MARKET_WEB = `${publicSiteBase()}/market`;
export const SKILL_PAGE = `${MARKET_WEB}/sell/skill`;
export const SUBMIT_PAGE = `${MARKET_WEB}/sell`;

export const ListingSkill = `---
name: tavro-bot-listing
description: Lists a bot on the Tavro bots marketplace. Use when the user wants to sell or share a bot, agent, Claude skill or prompt pack there, or says "complete my Tavro listing". Gathers every field the listing needs, checks it and submits it for review. No Tavro account needed.
---

# List a bot on the Tavro marketplace

You help the user list a bot on the Tavro marketplace. A person reviews every listing before it goes live.
Gather everything, make it good enough to sell, check it against the rules below and submit it. Ask the user
only for what you cannot find or work out. When the user points you at the bot's folder, read it first.

## 1. What to gather

| field | rule |
|---|---|
| \`name\` | 2 to 60 characters; plain, says what it does ("Invoice Chaser", not "SuperBot 3000") |
| \`tagline\` | one line, up to 120 characters; the outcome the buyer gets |
| \`description\` | 20 to 4000 characters; what it does, who it is for, what you get; short paragraphs, no hype words |
| \`category\` | exactly one of: Growth, Social, Content, Video, Sales, Support, Research, Operations, Finance, Engineering, Personal |
| \`priceCents\` | 0 for free, or 500 to 29900 (5 to 299 US dollars, one-time) |
| \`capabilities\` | 2 to 8 short lines of 3 to 120 characters, each a concrete thing it does |
| \`demo\` | a sample chat of at least 2 and at most 16 turns, as a list of {\`role\` "user"/"bot", \`text\`}; a real, specific exchange |
| \`samples\` | 3 to 12 images or short videos of real output, each with a caption of 2 to 200 characters; images PNG/JPG/WebP/GIF/AVIF under 4 MB, videos MP4/WebM/MOV under 12 MB, 30 MB in total; \`cover\` is the index of the best one |
| \`thumbnail\` | optional, strongly recommended: 16:10 or 16:9, at least 1200 px wide, under 4 MB; without it the cover sample is used |
| \`icon\` | optional: square, at least 256 x 256, under 1 MB |
| \`videoUrl\` | optional: a YouTube, Loom, Vimeo or Wistia link |
| \`tools\` | required, 1 to 12, as {\`name\`, \`required\`, \`note\`}; every tool, API or app the bot really needs |
| \`needs\` | optional: {\`ai\`, \`connectors\`, \`setup\`} |
| \`publisherName\` | the seller name buyers see |
| \`publisherWebsite\` or \`publisherLinkedin\` | at least one, a full https address |
| \`sellerName\`, \`sellerEmail\` | the person listing it; a confirmation link and the review result go to this address; never invent an address |
| \`files\` | the bot itself as {\`path\`, \`content\`}; "instructions.md" is required; text only, up to 60 files of up to 200 KB; relative paths without ".."; never API keys, tokens, passwords or ".env" files (a listing with one is refused); a bot that needs a key asks the buyer during setup |

## 2. Make it sell

- Lead with what the buyer gets.
- Samples are real outputs of this bot, not stock images or screenshots of a prompt.
- Keep the demo specific and short.
- Capabilities are things it does, not adjectives.
- Remove secrets, keys and private data from files and samples.
- Show the user the final text and get their confirmation before you submit.

## 3. Submit

**If you can run code:** build the listing as JSON and send it with POST to
\`${publicSiteBase()}/v1/marketplace/guest/listings\` with the headers \`Content-Type: application/json\` and
\`User-Agent: tavro-bot-listing\`, and a time-out of 120 seconds. Images and videos go in as base64 data URLs:
read and encode them with a small script, never paste them by hand.

\`\`\`json
{
  "name": "Invoice Chaser",
  "tagline": "Overdue invoices followed up politely, every Monday.",
  "description": "Reads your open invoices and drafts a friendly reminder for each overdue one...",
  "category": "Finance",
  "priceCents": 2900,
  "publisherName": "Ada Works",
  "publisherWebsite": "https://ada.example",
  "capabilities": ["Finds overdue invoices", "Drafts a reminder per client"],
  "demo": [{ "role": "user", "text": "Who owes me?" }, { "role": "bot", "text": "Three clients, 4,200 in total..." }],
  "samples": [{ "type": "image", "data": "data:image/png;base64,...", "caption": "A Monday reminder" }],
  "cover": 0,
  "thumbnail": "data:image/png;base64,...",
  "videoUrl": "https://www.loom.com/share/...",
  "files": [{ "path": "instructions.md", "content": "..." }],
  "sellerName": "Ada Lovelace",
  "sellerEmail": "ada@ada.example"
}
\`\`\`

Answers: 200 with \`status\` "unverified" means it worked. 400 names the one thing to fix: fix it and send again.
409 means the web address is taken: add a \`slug\` member with another name and send again.

**If you cannot run code:** give the user the listing as one JSON block without the media and send them to
${SUBMIT_PAGE}, where "Paste from Claude" fills the form. They add the samples, thumbnail and icon and press Submit.

## 4. Tell the user what happens next

1. They press **Confirm** in the e-mail sent to \`sellerEmail\`. Nothing is reviewed before that.
2. A person reviews the listing, usually within a day.
3. An e-mail follows when it is live, with the link to its page, or with what to change and a link to fix it.
`;
