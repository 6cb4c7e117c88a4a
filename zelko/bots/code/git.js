// The git command, run without a shell: the arguments go to git as a list,
// so no text from a model or a user is ever read as a command line. It runs
// as a child process whose answer arrives asynchronously.
// A bot writes into the work trees git reads, so git is never left to find
// its repository there by itself: a call on a code copy names the copy's
// repository and work tree as stored when the copy was made, and no call
// runs a file system monitor or a hook, which are commands of their own.
import { execFile } from "node:child_process";

const MAX_OUTPUT = 32 * 1024 * 1024;
const NO_COMMANDS = ["-c", "core.fsmonitor=", "-c", "core.hooksPath=/dev/null"];

// `where` is a folder, or { gitDir, workTree } for a code copy.
function placeOf(where) {
  if (typeof where === "string") return { cwd: where, args: [] };
  return { cwd: where.workTree, args: [`--git-dir=${where.gitDir}`, `--work-tree=${where.workTree}`] };
}

// Answers { code, stdout, stderr }; it never rejects for git's own failures.
export function git(where, args, { env = {} } = {}) {
  const place = placeOf(where);
  return new Promise((resolve) => {
    execFile(
      "git",
      [...place.args, ...NO_COMMANDS, "-c", "core.quotepath=off", ...args],
      {
        cwd: place.cwd,
        maxBuffer: MAX_OUTPUT,
        env: { ...process.env, GIT_TERMINAL_PROMPT: "0", LC_ALL: "C", ...env },
      },
      (error, stdout, stderr) => {
        const code = error ? (typeof error.code === "number" ? error.code : -1) : 0;
        resolve({ code, stdout: String(stdout), stderr: String(stderr || (error && !stdout ? error.message : "")) });
      },
    );
  });
}

// Like git(), but a failure throws with git's own words.
export async function gitOk(where, args, options) {
  const result = await git(where, args, options);
  if (result.code !== 0) throw new Error(result.stderr.trim() || `git ${args[0]} failed`);
  return result.stdout;
}

// Commits need a name; a user without one configured gets the bot's.
export async function identityArgs(where, name) {
  const email = await git(where, ["config", "user.email"]);
  if (email.code === 0 && email.stdout.trim()) return [];
  return ["-c", `user.name=${name}`, "-c", "user.email=bot@tavro.invalid"];
}
