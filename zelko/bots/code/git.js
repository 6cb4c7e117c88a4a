// The git command, run without a shell: the arguments go to git as a list,
// so no text from a model or a user is ever read as a command line. It runs
// as a child process whose answer arrives asynchronously.
import { execFile } from "node:child_process";

const MAX_OUTPUT = 32 * 1024 * 1024;

// Answers { code, stdout, stderr }; it never rejects for git's own failures.
export function git(cwd, args, { env = {} } = {}) {
  return new Promise((resolve) => {
    execFile(
      "git",
      ["-c", "core.quotepath=off", ...args],
      { cwd, maxBuffer: MAX_OUTPUT, env: { ...process.env, GIT_TERMINAL_PROMPT: "0", LC_ALL: "C", ...env } },
      (error, stdout, stderr) => {
        const code = error ? (typeof error.code === "number" ? error.code : -1) : 0;
        resolve({ code, stdout: String(stdout), stderr: String(stderr || (error && !stdout ? error.message : "")) });
      },
    );
  });
}

// Like git(), but a failure throws with git's own words.
export async function gitOk(cwd, args, options) {
  const result = await git(cwd, args, options);
  if (result.code !== 0) throw new Error(result.stderr.trim() || `git ${args[0]} failed`);
  return result.stdout;
}

// Commits need a name; a user without one configured gets the bot's.
export async function identityArgs(cwd, name) {
  const email = await git(cwd, ["config", "user.email"]);
  if (email.code === 0 && email.stdout.trim()) return [];
  return ["-c", `user.name=${name}`, "-c", "user.email=bot@tavro.invalid"];
}
