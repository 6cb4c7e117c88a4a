// The contracts of our routes: for each route, the JSON Schema of the body it
// takes (`args`) and of the data it answers (`answer`), read from the
// contracts folder that travels beside this server's folder. The page, the
// program and this server all read the same files, so none of them can hold
// its own idea of another's names and shapes.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import Ajv2020 from "ajv/dist/2020.js";
import addFormats from "ajv-formats";

export const CONTRACTS_DIR = fileURLToPath(new URL("../../contracts/", import.meta.url));

function readJson(file) {
  try {
    return JSON.parse(fs.readFileSync(file, "utf8"));
  } catch (error) {
    throw new Error(`contract file ${file} cannot be read: ${error.message}`);
  }
}

// Strict, so that a misspelt keyword or a member named in `required` but
// not described stops the load instead of quietly checking nothing. The
// server's validator leaves out checking each schema against the schema
// language's own schema, which would cost it megabytes and a part of a
// second; `compileAll` does that check, for the tests.
function validator({ checkSchemas = false } = {}) {
  const ajv = new Ajv2020({ strict: true, allowUnionTypes: true, allErrors: false, validateSchema: checkSchemas });
  addFormats(ajv);
  return ajv;
}

function compile(ajv, schema, where) {
  try {
    return ajv.compile(schema);
  } catch (error) {
    throw new Error(`the contract ${where} is not a valid schema: ${error.message}`);
  }
}

// Compiling every schema takes seconds, so each is compiled on its first
// use and kept; `compileAll` (run by the tests) compiles them all at once,
// so that a schema ajv refuses fails the suite, not a user's request.
function lazily(make) {
  let made;
  return () => (made ??= make());
}

function contractFiles(folder, kind) {
  const inside = path.join(folder, kind);
  const names = fs.existsSync(inside) ? fs.readdirSync(inside).filter((name) => name.endsWith(".json")) : [];
  return names.sort().map((name) => ({ file: `${kind}/${name}`, contracts: readJson(path.join(inside, name)) }));
}

// Map of name to { file, args(), answer() }: each of args() and answer()
// gives the compiled check of that schema. `ajv` gives the validator, made
// with the first check.
function loadKind(ajv, files, kind) {
  const contracts = new Map();
  for (const { file, contracts: entries } of files) {
    for (const [name, contract] of Object.entries(entries)) {
      if (contracts.has(name)) throw new Error(`${kind} ${name} has a contract twice (again in ${file})`);
      if (!contract || typeof contract !== "object" || !("args" in contract) || !("answer" in contract)) {
        throw new Error(`the contract of ${name} in ${file} needs both args and answer`);
      }
      contracts.set(name, {
        file,
        schemas: { args: contract.args, answer: contract.answer },
        args: lazily(() => compile(ajv(), contract.args, `${name}.args in ${file}`)),
        answer: lazily(() => compile(ajv(), contract.answer, `${name}.answer in ${file}`)),
      });
    }
  }
  return contracts;
}

export function loadContracts(folder = CONTRACTS_DIR) {
  const shared = readJson(path.join(folder, "shared.json"));
  const ajv = lazily(() => validator().addSchema(shared));
  return loadKind(ajv, contractFiles(folder, "routes"), "route");
}

// A command that relays a route answers that route's data or its own
// fallback, so its answer names the route's answer as
// {"$ref": "routes.json#/$defs/<route>"}.
export function loadCommandContracts(folder = CONTRACTS_DIR) {
  const shared = readJson(path.join(folder, "shared.json"));
  const answers = {};
  for (const { contracts } of contractFiles(folder, "routes"))
    for (const [name, contract] of Object.entries(contracts)) answers[name] = contract.answer;
  const ajv = lazily(() => validator().addSchema(shared).addSchema({ $id: "routes.json", $defs: answers }));
  return loadKind(ajv, contractFiles(folder, "commands"), "command");
}

export function compileAll(contracts) {
  const checker = validator({ checkSchemas: true });
  for (const [name, contract] of contracts) {
    for (const part of ["args", "answer"]) {
      if (!checker.validateSchema(contract.schemas[part]))
        throw new Error(`the contract ${name}.${part} in ${contract.file} is not a valid schema: ${checker.errorsText(checker.errors)}`);
      contract[part]();
    }
  }
}

function memberName(instancePath) {
  return instancePath
    .split("/")
    .slice(1)
    .map((part) => part.replaceAll("~1", "/").replaceAll("~0", "~"))
    .join(".");
}

const joined = (left, right) => (left ? `${left}.${right}` : right);

// One clear sentence from ajv's first error: "runs is required", "id must
// be string", "colour is not a known argument".
export function describeError(error, { unknown = "is not a known member", whole = "the value" } = {}) {
  const at = memberName(error.instancePath);
  const subject = at || whole;
  switch (error.keyword) {
    case "required":
      return `${joined(at, error.params.missingProperty)} is required`;
    case "additionalProperties":
      return `${joined(at, error.params.additionalProperty)} ${unknown}`;
    case "unevaluatedProperties":
      return `${joined(at, error.params.unevaluatedProperty)} ${unknown}`;
    case "type":
      return `${subject} must be ${[error.params.type].flat().join(" or ")}`;
    case "enum":
      return `${subject} must be one of ${error.params.allowedValues.map((v) => JSON.stringify(v)).join(", ")}`;
    case "const":
      return `${subject} must be ${JSON.stringify(error.params.allowedValue)}`;
    default:
      return `${subject} ${error.message}`;
  }
}

// The refusal a request gets when its body does not fit its route's
// arguments, or null when it fits.
export function argumentsRefusal(contract, params) {
  const check = contract.args();
  if (check(params)) return null;
  const reason = describeError(check.errors[0], { unknown: "is not a known argument", whole: "the body" });
  return `bad_request: ${reason}`;
}

// What is wrong with an answer, or null when it fits the route's contract.
export function answerMismatch(contract, data) {
  const check = contract.answer();
  if (check(data)) return null;
  return describeError(check.errors[0], { whole: "the answer" });
}
