// Every page check waits up to ten seconds for what it looks for: a loaded
// two-core test machine, building the program while other suites run, can
// take several seconds to load a screen's code; a check that fails still
// fails well inside its test's time.
import { configure } from "@testing-library/react";

configure({ asyncUtilTimeout: 10000 });
