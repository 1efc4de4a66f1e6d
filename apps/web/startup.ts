// The entry's first import, so this runs before the rest of the entry is evaluated: the
// host's credential store answers while the first screen is still being built.
import { readCredentialAhead } from "./core/host";

readCredentialAhead();
