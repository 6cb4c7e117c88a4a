// What the program answers while our server is down, for the page's checks
// that do not look at those answers: a check of our server's suite keeps
// every one equal to what the program's own dispatcher answers.
import answers from "./serverDownAnswers.json";

const table = answers as Record<string, { args: unknown; answer: unknown }>;

/** The program's answer to `command` while our server is down, or undefined when none is kept. */
export function serverDownAnswer(command: string): unknown {
  return command in table ? structuredClone(table[command].answer) : undefined;
}
