import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

// Vitest runs without globals, so Testing Library cannot unmount by itself.
afterEach(() => cleanup());

// findBy… and waitFor wait for a state; on a loaded machine one second is not
// always enough for it to arrive. A longer limit costs nothing when it comes.
configure({ asyncUtilTimeout: 5000 });
