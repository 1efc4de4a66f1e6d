import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Snapshot } from "../../core/records";
import { dialog, renderWorkspace, twoSpaces } from "../testing";

// The dialog sends `security` and `devices` directly through the transport; the test stands in for it there.
const { send } = vi.hoisted(() => ({ send: vi.fn() }));
vi.mock("../../core/transport", async (original) => ({
  ...(await original<typeof import("../../core/transport")>()),
  sendAction: send,
}));
const { ServiceError } = await vi.importActual<typeof import("../../core/transport")>("../../core/transport");

type Answers = Record<string, (body: Record<string, unknown>) => unknown>;
const DEVICES = [
  { id: 7, name: "Orbilo native", updated_at: "2026-12-18 21:48" },
  { id: 9, name: "Pixel phone", updated_at: "2026-12-17 08:02" },
];

/** Answers the direct actions by name; `devices` lists nothing unless told. */
function serve(answers: Answers = {}) {
  send.mockImplementation(async (action: string, body: Record<string, unknown>) => {
    const answer = answers[action] ?? (action === "devices" ? () => ({ devices: [] }) : () => ({}));
    return answer(body);
  });
}

/** Opens Security from Settings, as users do; `state` answers with the snapshot `after` gives. */
async function openSecurity(data: Snapshot = twoSpaces(), after: (shown: Snapshot) => Snapshot = (shown) => shown) {
  const user = userEvent.setup({ delay: null });
  const { save } = renderWorkspace(data, (action, _body, shown) => (action === "state" ? after(shown) : {}));
  await user.click(screen.getByRole("button", { name: "My account" }));
  await user.click(within(dialog()).getByRole("button", { name: "Security and devices" }));
  await waitFor(() => expect(send).toHaveBeenCalledWith("devices", {}), later);
  return { user, save };
}

const body = () => within(dialog());
const field = (label: string) => body().getByLabelText(label) as HTMLInputElement;
/** Waits for a field that an answer brings. */
const arrived = async (label: string) => (await body().findByLabelText(label, {}, { timeout: 5000 })) as HTMLInputElement;
const later = { timeout: 5000 };
/** Fills a field at once: each typed key is a render of the whole screen. */
async function fill(user: ReturnType<typeof userEvent.setup>, input: HTMLInputElement, text: string) {
  await user.clear(input);
  await user.click(input);
  await user.paste(text);
}
const securityCalls = () => send.mock.calls.filter(([action]) => action === "security").map(([, sent]) => sent);
const withMfa = (mfa: boolean) => (shown: Snapshot): Snapshot => ({ ...shown, me: { ...shown.me, mfa } });

beforeEach(() => {
  send.mockReset();
});

describe("copying the codes", () => {
  function stubClipboard(writeText: (text: string) => Promise<void>) {
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  }

  it("copies the set-up key without its groups' spaces, from the button or the field", async () => {
    const written = vi.fn(async () => {});
    serve({ security: () => ({ secret: "JBSWY3DPEHPK3PXP", proof: "p1" }) });
    const { user } = await openSecurity();
    await fill(user, field("Current password"), "pw");
    await user.click(body().getByRole("button", { name: "Set up two-factor authentication" }));
    const key = await arrived("Setup key");
    // The user-event set-up brings a clipboard of its own.
    stubClipboard(written);
    await user.click(body().getByRole("button", { name: "Copy key" }));
    expect(written).toHaveBeenCalledWith("JBSWY3DPEHPK3PXP");
    expect(await screen.findByText("Copied")).toBeTruthy();

    // The copy the platform makes of the field, whole and in part.
    const copied = (from: number, to: number) => {
      const clipboardData = { setData: vi.fn() };
      key.setSelectionRange(from, to);
      expect(fireEvent.copy(key, { clipboardData })).toBe(false);
      return clipboardData.setData.mock.calls;
    };
    expect(copied(0, key.value.length)).toEqual([["text/plain", "JBSWY3DPEHPK3PXP"]]);
    expect(copied(5, 14)).toEqual([["text/plain", "Y3DPEHPK"]]);
  });

  it.each([
    ["says Copied", async () => {}, "Copied", null],
    ["asks for a manual copy when the clipboard refuses", async () => Promise.reject(new Error("denied")), null, "Select and copy the code manually."],
  ])("copies the recovery code and %s", async (_, writeText, notice, error) => {
    const written = vi.fn(writeText);
    serve({ security: (sent) => (sent.step === "setup" ? { secret: "JBSWY3DPEHPK3PXP", proof: "p1" } : { backup: "AB12-CD34-EF56-GH78" }) });
    const { user } = await openSecurity();
    await fill(user, field("Current password"), "pw");
    await user.click(body().getByRole("button", { name: "Set up two-factor authentication" }));
    await fill(user, await arrived("Authenticator code"), "123456");
    await user.click(body().getByRole("button", { name: "Confirm setup" }));
    await arrived("Recovery code");
    stubClipboard(written);
    await user.click(body().getByRole("button", { name: "Copy code" }));
    expect(written).toHaveBeenCalledWith("AB12-CD34-EF56-GH78");
    if (notice) expect(await screen.findByText(notice)).toBeTruthy();
    if (error) expect((await body().findByRole("alert")).textContent).toBe(error);
  });
});

describe("turning two-factor sign-in on", () => {
  it("sets up with the password alone, confirms with the proof, the kept password and the code, then shows the recovery code", async () => {
    serve({
      security: (sent) => (sent.step === "setup" ? { secret: "JBSWY3DPEHPK3PXP", proof: "sealed-proof" } : { backup: "AB12-CD34-EF56-GH78" }),
    });
    const { user, save } = await openSecurity(twoSpaces(), withMfa(true));
    expect(body().getByRole("heading", { name: "Authenticator app · Off" })).toBeTruthy();
    expect(body().queryByLabelText("Authenticator code")).toBeNull();

    await fill(user, field("Current password"), "pw");
    await user.click(body().getByRole("button", { name: "Set up two-factor authentication" }));
    expect(securityCalls()).toEqual([{ password: "pw", step: "setup" }]);

    expect((await arrived("Setup key")).value).toBe("JBSW Y3DP EHPK 3PXP");
    expect(body().getByRole("img", { name: "QR code of the setup key" }).querySelector("path")?.getAttribute("d")).toMatch(/^M4 4h1/);
    expect(document.activeElement?.outerHTML).toBe(field("Authenticator code").outerHTML);
    expect(field("Current password").value).toBe("pw");

    await fill(user, field("Authenticator code"), "123456");
    await user.click(body().getByRole("button", { name: "Confirm setup" }));
    await waitFor(() => expect(securityCalls()).toHaveLength(2), later);
    expect(securityCalls()[1]).toEqual({ password: "pw", otp: "123456", proof: "sealed-proof", step: "confirm" });

    expect((await arrived("Recovery code")).value).toBe("AB12-CD34-EF56-GH78");
    expect(body().getByText(/Save this one-time recovery code somewhere safe/)).toBeTruthy();
    expect(body().queryByLabelText("Current password")).toBeNull();
    expect(save).toHaveBeenCalledWith("state", {});
    expect(await screen.findByText("Security updated", {}, later)).toBeTruthy();
    expect(await body().findByRole("heading", { name: "Authenticator app · Enabled" }, later)).toBeTruthy();
    // The recovery code stays until the dialog closes.
    expect(field("Recovery code").value).toBe("AB12-CD34-EF56-GH78");
  });

  it("shows a refused code in the alert line and stays in the confirm step", async () => {
    let confirms = 0;
    serve({
      security: (sent) => {
        if (sent.step === "setup") return { secret: "JBSWY3DPEHPK3PXP", proof: "p1" };
        if (++confirms === 1) throw new ServiceError("The authenticator code is not correct. Enter the current code from your app.", 422);
        return { backup: "AB12-CD34-EF56-GH78" };
      },
    });
    const { user } = await openSecurity();
    await fill(user, field("Current password"), "pw");
    await user.click(body().getByRole("button", { name: "Set up two-factor authentication" }));
    await fill(user, await arrived("Authenticator code"), "000000");
    await user.click(body().getByRole("button", { name: "Confirm setup" }));

    expect((await body().findByRole("alert", {}, later)).textContent).toBe("The authenticator code is not correct. Enter the current code from your app.");
    expect(field("Setup key").value).toBe("JBSW Y3DP EHPK 3PXP");
    await fill(user, field("Authenticator code"), "123456");
    await user.click(body().getByRole("button", { name: "Confirm setup" }));
    expect(securityCalls()[2]).toEqual({ password: "pw", otp: "123456", proof: "p1", step: "confirm" });
    expect(await arrived("Recovery code")).toBeTruthy();
    expect(body().queryByRole("alert")).toBeNull();
  });
});

describe("turning two-factor sign-in off", () => {
  it("disables with the password and a code, then offers the set-up again once the refresh shows it off", async () => {
    serve({ security: () => ({ ok: true }) });
    const { user, save } = await openSecurity(withMfa(true)(twoSpaces()), withMfa(false));
    expect(body().getByRole("heading", { name: "Authenticator app · Enabled" })).toBeTruthy();
    await fill(user, field("Current password"), "pw");
    await fill(user, field("Authenticator code"), "654321");
    await user.click(body().getByRole("button", { name: "Disable two-factor authentication" }));

    expect(securityCalls()).toEqual([{ password: "pw", otp: "654321", step: "disable" }]);
    expect(save).toHaveBeenCalledWith("state", {});
    expect(await screen.findByText("Security updated", {}, later)).toBeTruthy();
    expect(await body().findByRole("heading", { name: "Authenticator app · Off" }, later)).toBeTruthy();
    expect(body().getByRole("button", { name: "Set up two-factor authentication" })).toBeTruthy();
    expect(body().queryByLabelText("Authenticator code")).toBeNull();
  });

  it("keeps the button disabled while the request is under way", async () => {
    let finish: (answer: unknown) => void = () => {};
    serve({ security: () => new Promise((resolve) => (finish = resolve)) });
    const { user } = await openSecurity(withMfa(true)(twoSpaces()));
    await fill(user, field("Current password"), "pw");
    await fill(user, field("Authenticator code"), "654321");
    const button = body().getByRole("button", { name: "Disable two-factor authentication" }) as HTMLButtonElement;
    await user.click(button);
    expect(button.disabled).toBe(true);
    finish({ ok: true });
    await waitFor(() => expect(button.disabled).toBe(false), later);
  });
});

describe("the device list", () => {
  it("says so when no native device is signed in", async () => {
    serve();
    await openSecurity();
    expect(await body().findByText("No native devices signed in.", {}, later)).toBeTruthy();
  });

  it("lists each device with its last token, revokes by id and shows the list that comes back", async () => {
    let shown = DEVICES;
    serve({
      devices: (sent) => {
        if (sent.id !== undefined) shown = shown.filter((d) => d.id !== sent.id);
        return { devices: shown };
      },
    });
    const { user } = await openSecurity();
    const phone = await body().findByRole("button", { name: "Revoke Pixel phone, last token issued 2026-12-17 08:02 UTC" }, later);
    expect(body().getByText("Last token issued 2026-12-18 21:48 UTC")).toBeTruthy();
    await user.click(phone);
    expect(send).toHaveBeenLastCalledWith("devices", { id: 9 });
    await waitFor(() => expect(body().queryByText("Pixel phone")).toBeNull(), later);

    // Revoking the last one leaves the empty list's text.
    await user.click(body().getByRole("button", { name: /^Revoke Orbilo native/ }));
    expect(await body().findByText("No native devices signed in.", {}, later)).toBeTruthy();
  });

  it("keeps the old list with the message above it when revoking fails", async () => {
    serve({
      devices: (sent) => {
        if (sent.id !== undefined) throw new ServiceError("This device is no longer signed in.", 404);
        return { devices: DEVICES };
      },
    });
    const { user } = await openSecurity();
    await user.click(await body().findByRole("button", { name: /^Revoke Pixel phone/ }, later));
    expect((await body().findByRole("alert", {}, later)).textContent).toBe("This device is no longer signed in.");
    expect(body().getByText("Pixel phone")).toBeTruthy();
    expect(body().getAllByRole("button", { name: /^Revoke/ }).every((b) => !(b as HTMLButtonElement).disabled)).toBe(true);
  });
});
