// Pull requests on the forge a project's remote points at. GitHub is reached
// through its REST API with the token the user keeps in the key store under
// "github"; without one, the answer is the page where the user opens the
// pull request themselves. Other forges get the plain push.
import { readKey } from "../../models/keys.js";

export const GITHUB_API = "https://api.github.com";
export const GITHUB_TOKEN_ACCOUNT = "github";
const FORGE_TIMEOUT_MS = 15_000;

// { owner, repo } of a GitHub remote address (https, ssh or scp form), else null.
export function githubRepoOf(address) {
  const text = String(address ?? "").trim();
  const match =
    /^https:\/\/(?:[^@/]+@)?github\.com\/([A-Za-z0-9_.-]+)\/([A-Za-z0-9_.-]+?)(?:\.git)?\/?$/.exec(text) ??
    /^(?:ssh:\/\/)?git@github\.com[:/]([A-Za-z0-9_.-]+)\/([A-Za-z0-9_.-]+?)(?:\.git)?$/.exec(text);
  return match ? { owner: match[1], repo: match[2] } : null;
}

async function github(context, token, method, route, body) {
  const base = context.githubApi ?? GITHUB_API;
  const response = await fetch(`${base}${route}`, {
    method,
    redirect: "error",
    headers: {
      Accept: "application/vnd.github+json",
      Authorization: `Bearer ${token}`,
      "X-GitHub-Api-Version": "2022-11-28",
      ...(body ? { "Content-Type": "application/json" } : {}),
    },
    body: body ? JSON.stringify(body) : undefined,
    signal: AbortSignal.timeout(FORGE_TIMEOUT_MS),
  });
  const answer = await response.json().catch(() => null);
  return { status: response.status, answer };
}

// Opens (or finds, when one is open already) the pull request of `branch`
// into `base`. Answers { pr, url, detail }.
export async function openPullRequest(context, { remoteUrl, branch, base, title, body }) {
  const where = githubRepoOf(remoteUrl);
  if (!where) return { pr: false, url: null, detail: "Tavro opens pull requests on GitHub only. Open this one on your forge's site." };
  const page = `https://github.com/${where.owner}/${where.repo}/compare/${encodeURIComponent(base)}...${encodeURIComponent(branch)}?expand=1`;
  const saved = await readKey(context, GITHUB_TOKEN_ACCOUNT);
  if (!saved) return { pr: false, url: page, detail: "No GitHub token is saved, so the pull request opens on GitHub's page." };
  const route = `/repos/${encodeURIComponent(where.owner)}/${encodeURIComponent(where.repo)}/pulls`;
  try {
    const made = await github(context, saved.key, "POST", route, { title, head: branch, base, body });
    if (made.status === 201 && typeof made.answer?.html_url === "string") return { pr: true, url: made.answer.html_url, detail: "" };
    if (made.status === 422) {
      const query = `?state=open&head=${encodeURIComponent(`${where.owner}:${branch}`)}&base=${encodeURIComponent(base)}`;
      const open = await github(context, saved.key, "GET", `${route}${query}`);
      const existing = Array.isArray(open.answer) ? open.answer[0]?.html_url : null;
      if (typeof existing === "string") return { pr: true, url: existing, detail: "That pull request was open already." };
    }
    const why = made.status === 401 ? "GitHub did not take the saved token" : typeof made.answer?.message === "string" ? made.answer.message : `status ${made.status}`;
    return { pr: false, url: page, detail: `GitHub did not open the pull request (${why}).` };
  } catch {
    return { pr: false, url: page, detail: "GitHub could not be reached, so the pull request opens on GitHub's page." };
  }
}
