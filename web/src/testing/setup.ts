// Every page check waits up to ten seconds for what it looks for: a loaded
// two-core test machine, building the program while other suites run, can
// take several seconds to load a screen's code; a check that fails still
// fails well inside its test's time.
import { cleanup, configure } from "@testing-library/react";
import { takeRefusedAnswers } from "./contracts";

configure({ asyncUtilTimeout: 10000 });

// A check that fed an answer outside its contract fails with that reason,
// even where the page caught the failed call.
afterEach(() => {
  const refused = takeRefusedAnswers();
  if (refused.length === 0) return;
  cleanup();
  throw new Error(refused.join("\n"));
});
