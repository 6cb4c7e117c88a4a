// Turns one row of the method table into the function screens call: the
// positional parameters become the named argument object of the command.
import { accountFromAnswer, clearAccount, storeAccount } from "./accountCache";
import type { MethodRow } from "./apiMethods";
import { type Answer, callCommand, type CommandArgs } from "./commandCall";

type Member = { name: string; fallback?: { value: unknown } };
type Param = { members: Member[]; options: boolean };

// Splits at the commas that are not inside quotes, braces or brackets.
function splitTopLevel(text: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let quoted = false;
  let current = "";
  for (const ch of text) {
    if (ch === '"') quoted = !quoted;
    else if (!quoted && (ch === "{" || ch === "[")) depth += 1;
    else if (!quoted && (ch === "}" || ch === "]")) depth -= 1;
    if (ch === "," && depth === 0 && !quoted) {
      parts.push(current.trim());
      current = "";
    } else {
      current += ch;
    }
  }
  if (current.trim() !== "") parts.push(current.trim());
  return parts;
}

function parseMember(text: string): Member {
  const eq = text.indexOf("=");
  if (eq < 0) return { name: text };
  return { name: text.slice(0, eq), fallback: { value: JSON.parse(text.slice(eq + 1)) } };
}

export function parseParams(params: string): Param[] {
  return splitTopLevel(params).map((token) =>
    token.startsWith("{")
      ? { options: true, members: splitTopLevel(token.slice(1, -1)).map(parseMember) }
      : { options: false, members: [parseMember(token)] },
  );
}

function put(args: CommandArgs, member: Member, given: unknown): void {
  // A copy, so that no call shares, or changes, another call's default.
  const value = given !== undefined ? given : member.fallback && structuredClone(member.fallback.value);
  if (value !== undefined) args[member.name] = value;
}

export function buildArgs(params: Param[], given: readonly unknown[], fixed: CommandArgs = {}): CommandArgs {
  const args: CommandArgs = { ...fixed };
  params.forEach((param, index) => {
    if (!param.options) return put(args, param.members[0], given[index]);
    const options = (given[index] ?? {}) as Record<string, unknown>;
    for (const member of param.members) put(args, member, options[member.name]);
  });
  return args;
}

const isObject = (answer: Answer): answer is Record<string, unknown> => answer !== null && typeof answer === "object";

const okIsNotFalse = (answer: Answer): boolean =>
  answer !== null && typeof answer === "object" && answer.ok !== false;

export type CommandMethod = (...params: any[]) => Promise<Answer>;

export function deriveMethod([command, paramText, extras = {}]: MethodRow): CommandMethod {
  const params = parseParams(paramText);
  return async (...given: unknown[]) => {
    const args = buildArgs(params, given, extras.fixed);
    const answer = await callCommand(command, args);
    if (extras.account === "typed" && okIsNotFalse(answer) && typeof args.email === "string") {
      storeAccount(args.email);
    } else if (extras.account === "answer") {
      accountFromAnswer(answer);
    } else if (extras.account === "clear" && isObject(answer) && answer.ok === true) {
      // A sign-out the server could not finish leaves the account signed in, so the page keeps it too.
      clearAccount();
    }
    return answer;
  };
}
