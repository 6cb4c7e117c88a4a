// Every page check waits up to three seconds for what it looks for: a busy
// test machine can take more than the library's one second to load a
// screen's code, and a check that fails still fails well inside its time.
import { configure } from "@testing-library/react";

configure({ asyncUtilTimeout: 3000 });
