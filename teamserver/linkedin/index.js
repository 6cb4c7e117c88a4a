// The LinkedIn posts of a member, read for the desktop program through
// LinkedIn's API with this team server's member token. The token reads the
// posts of the one member who granted it, so a request names that member's
// user name; only public, published posts are answered, which anyone may
// read on LinkedIn itself. Without a token the route says it is not set up.
import { refuse } from "../core/refusal.js";
import { takeAttempt } from "../core/rate_limit.js";
import { text } from "../core/validate.js";

const PAGE = 50;
export const MAX_POSTS = 500;
const TIME_OUT_MS = 20_000;

async function linkedinGet(context, route, { versioned = false } = {}) {
  const { linkedin } = context.config;
  const headers = { authorization: `Bearer ${linkedin.accessToken}`, "x-restli-protocol-version": "2.0.0" };
  if (versioned) headers["linkedin-version"] = linkedin.version;
  let answer;
  try {
    answer = await (context.fetch ?? fetch)(`${linkedin.apiUrl}${route}`, { headers, signal: AbortSignal.timeout(TIME_OUT_MS) });
  } catch {
    refuse(502, "LinkedIn could not be reached");
  }
  const body = await answer.json().catch(() => null);
  if (answer.status === 401 || answer.status === 403) refuse(502, "LinkedIn refused this team server's access token");
  if (answer.status === 429) refuse(429, "LinkedIn is limiting this team server's requests, try again later");
  if (!answer.ok || body === null || typeof body !== "object") refuse(502, `LinkedIn answered status ${answer.status}`);
  return body;
}

function postOf(element) {
  if (typeof element?.id !== "string" || typeof element.commentary !== "string") return null;
  if (element.visibility !== "PUBLIC" || (element.lifecycleState ?? "PUBLISHED") !== "PUBLISHED") return null;
  const at = Number(element.publishedAt ?? element.createdAt);
  return {
    id: element.id,
    text: element.commentary,
    postedAt: Number.isFinite(at) ? new Date(at).toISOString() : null,
    url: `https://www.linkedin.com/feed/update/${encodeURIComponent(element.id)}/`,
  };
}

async function posts({ body, session }, context) {
  if (!context.config.linkedin?.accessToken) refuse(503, "LinkedIn reading is not set up on this team server");
  const username = text(body, "username", { max: 100 });
  await takeAttempt(context.db, [["linkedinPosts", `user:${session.user.id}`]], context.now());
  const me = await linkedinGet(context, "/v2/me?projection=(id,vanityName)");
  if (typeof me.id !== "string") refuse(502, "LinkedIn did not name the member of the access token");
  if (typeof me.vanityName !== "string" || me.vanityName.toLowerCase() !== username.toLowerCase())
    refuse(403, "this team server reads the LinkedIn posts of another member");
  const author = encodeURIComponent(`urn:li:person:${me.id}`);
  const found = [];
  for (let start = 0; found.length < MAX_POSTS; start += PAGE) {
    const page = await linkedinGet(context, `/rest/posts?q=author&author=${author}&count=${PAGE}&start=${start}&sortBy=LAST_MODIFIED`,
      { versioned: true });
    const elements = Array.isArray(page.elements) ? page.elements : [];
    for (const element of elements) {
      const post = postOf(element);
      if (post) found.push(post);
    }
    if (elements.length < PAGE) break;
  }
  return { posts: found.slice(0, MAX_POSTS) };
}

export const linkedin = {
  migrations: [],
  routes: [{ method: "POST", path: "/v1/linkedin/posts", auth: "session", handler: posts }],
};
