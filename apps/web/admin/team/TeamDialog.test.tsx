import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { fixtureSnapshot } from "../../workspace/shell/fixture";
import { renderScreen as renderShell, type ScreenOptions } from "../../workspace/shell/testing";
import { DELIVERY_FAILED } from "./outcome";
import { INVALID_LIST } from "./addresses";
import { teamDialogs } from ".";

const renderScreen = (options: ScreenOptions = {}) => renderShell({ ...options, dialogs: teamDialogs });

const dialog = (name = "Team") => screen.getByRole("dialog", { name });
const addressInput = () => screen.getByRole("textbox", { name: "Email addresses" });
const chips = () => [...dialog().querySelectorAll(".address-chip")].map((chip) => chip.textContent);
const send = () => screen.getByRole("button", { name: "Send invitations" });
const many = (n: number) => Array.from({ length: n }, (_, i) => `p${i}@example.com`).join(", ");

/** The owner's screen with the Team dialog open; `answer` stands in for the server. */
async function openTeam(options: { answer?: (action: string, body?: unknown) => Promise<unknown>; role?: "owner" | "member" | "viewer" | "guest"; projects?: [] } = {}) {
  const user = userEvent.setup({ delay: null });
  const save = vi.fn(options.answer ?? (async () => ({})));
  const data = fixtureSnapshot(options.role ?? "owner", options.projects ? { projects: options.projects } : {});
  renderScreen({ data, save });
  await user.click(screen.getByRole("button", { name: "Team" }));
  return { user, save };
}

describe("the Team dialog", () => {
  it.each(["Team", "View team", "Invite member"])("opens from %s", async (opener) => {
    const user = userEvent.setup({ delay: null });
    renderScreen();
    await user.click(screen.getByRole("button", { name: opener }));
    expect(within(dialog()).getByRole("heading", { name: "Workspace team" })).toBeTruthy();
    expect(within(dialog()).queryByText(/not available/)).toBeNull();
  });

  it("invites to the current page's project with chips typed, pasted and committed by Enter", async () => {
    const { user, save } = await openTeam({ answer: async () => ({ sent: 3, existing: [], failed: [] }) });
    await user.click(screen.getByRole("button", { name: "Close" }));
    await user.click(screen.getByRole("button", { name: "Operations" }));
    await user.click(screen.getByRole("button", { name: "Invite member" }));
    expect(screen.getByRole("combobox", { name: "Project" })).toHaveProperty("value", "3");

    await user.click(addressInput());
    await user.paste("A@x.io, b@x.io");
    expect(chips()).toEqual(["a@x.io", "b@x.io"]);
    expect(addressInput()).toHaveProperty("value", "");
    await user.type(addressInput(), "a@x.io ");
    expect(chips()).toEqual(["a@x.io", "b@x.io"]);
    await user.type(addressInput(), "C@x.io");
    expect(chips()).toEqual(["a@x.io", "b@x.io"]);
    await user.keyboard("{Enter}");
    expect(chips()).toEqual(["a@x.io", "b@x.io", "c@x.io"]);
    expect(save).not.toHaveBeenCalled();
    await user.keyboard("{Backspace}");
    expect(chips()).toEqual(["a@x.io", "b@x.io"]);
    await user.click(screen.getByRole("button", { name: "Remove a@x.io" }));
    expect(chips()).toEqual(["b@x.io"]);

    // Typed text without a separator is committed by the send button.
    await user.type(addressInput(), "d@x.io");
    await user.click(send());
    expect(save).toHaveBeenCalledWith("invite-project", { project: 3, emails: ["b@x.io", "d@x.io"] });
    expect(await within(dialog()).findByRole("status")).toHaveProperty("textContent", "Invitations sent: 3. ");
    expect(chips()).toEqual([]);
  });

  it.each([
    ["26 addresses", many(26), true],
    ["a 191-character address", `${"a".repeat(186)}@x.io`, true],
    ["25 addresses", many(25), false],
  ])("with %s refuses before sending: %s", async (_, text, refused) => {
    const { user, save } = await openTeam({ answer: async () => ({ sent: 25, existing: [], failed: [] }) });
    await user.click(addressInput());
    await user.paste(`${text} `);
    await user.click(send());
    if (refused) {
      expect(save).not.toHaveBeenCalled();
      expect(within(dialog()).getByRole("alert").textContent).toBe(INVALID_LIST);
      expect(chips().length).toBe(text.split(", ").length);
    } else {
      expect(save).toHaveBeenCalledWith("invite-project", expect.objectContaining({ emails: text.split(", ") }));
    }
  });

  it("takes back the refusal once the highlighted address is removed", async () => {
    const { user, save } = await openTeam({ answer: async () => ({ sent: 1, existing: [], failed: [] }) });
    await user.click(addressInput());
    await user.paste("ok@x.io, not-an-address ");
    await user.click(send());
    expect(within(dialog()).getByRole("alert").textContent).toBe(INVALID_LIST);
    await user.click(screen.getByRole("button", { name: "Remove ok@x.io" }));
    // Still one to fix: the refusal stays.
    expect(within(dialog()).getByRole("alert").textContent).toBe(INVALID_LIST);
    await user.click(screen.getByRole("button", { name: "Remove not-an-address" }));
    expect(within(dialog()).queryByRole("alert")).toBeNull();
    expect(save).not.toHaveBeenCalled();
  });

  it("highlights an address that breaks the rule", async () => {
    const { user } = await openTeam();
    await user.type(addressInput(), `ok@x.io ${"a".repeat(186)}@x.io `);
    const [fine, long] = dialog().querySelectorAll(".address-chip");
    expect(fine?.classList.contains("invalid")).toBe(false);
    expect(long?.classList.contains("invalid")).toBe(true);
  });

  it.each([
    ["nothing new was sent", { sent: 0, existing: ["grace@x.io"], failed: [] }, " Already have access: grace@x.io.", [], null],
    ["a delivery failed", { sent: 2, existing: [], failed: ["c@x.io"] }, "Invitations sent: 2. ", ["c@x.io"], DELIVERY_FAILED],
  ])("reports the answer when %s", async (_, answer, status, left, error) => {
    const { user } = await openTeam({ answer: async () => answer });
    await user.type(addressInput(), "a@x.io b@x.io c@x.io grace@x.io ");
    await user.click(send());
    expect((await within(dialog()).findByRole("status")).textContent).toBe(status);
    expect(chips()).toEqual(left);
    expect(within(dialog()).queryByRole("alert")?.textContent ?? null).toBe(error);
  });

  it("keeps the chips and shows the service's message when sending fails", async () => {
    const { user } = await openTeam({
      answer: async () => {
        throw new Error("Only the workspace owner can invite people.");
      },
    });
    await user.type(addressInput(), "a@x.io,");
    await user.click(send());
    expect((await within(dialog()).findByRole("alert")).textContent).toBe("Only the workspace owner can invite people.");
    expect(chips()).toEqual(["a@x.io"]);
  });

  it("clears the status and error lines when another project is chosen", async () => {
    const { user } = await openTeam();
    await user.type(addressInput(), "nope ");
    await user.click(send());
    expect(within(dialog()).getByRole("alert")).toBeTruthy();
    await user.selectOptions(screen.getByRole("combobox", { name: "Project" }), "Mobile app");
    expect(within(dialog()).queryByRole("alert")).toBeNull();
  });

  it("disables sending while there is nothing to send", async () => {
    const { user } = await openTeam();
    expect(send()).toHaveProperty("disabled", true);
    await user.type(addressInput(), "   ");
    expect(send()).toHaveProperty("disabled", true);
    await user.type(addressInput(), "a");
    expect(send()).toHaveProperty("disabled", false);
  });

  it("disables what sends while a save runs, but not Remove member, whose save refuses by itself", async () => {
    const user = userEvent.setup({ delay: null });
    renderScreen({ busy: true });
    await user.click(screen.getByRole("button", { name: "Team" }));
    const controls = [
      screen.getByRole("combobox", { name: "Project" }),
      addressInput(),
      send(),
      screen.getByRole("button", { name: "Create invitation code" }),
    ];
    expect(controls.map((control) => control.hasAttribute("disabled"))).toEqual([true, true, true, true]);
    await user.click(within(within(dialog()).getAllByRole("listitem")[1]!).getByRole("button", { name: "Remove" }));
    expect(screen.getByRole("button", { name: "Remove member" })).toHaveProperty("disabled", false);
  });

  it("shows no invitation form in a workspace without projects, but the code form", async () => {
    await openTeam({ projects: [] });
    expect(screen.queryByRole("textbox", { name: "Email addresses" })).toBeNull();
    expect(screen.getByRole("button", { name: "Create invitation code" })).toBeTruthy();
  });

  it.each(["member", "viewer", "guest"] as const)("shows a %s the team without forms or Remove", async (role) => {
    await openTeam({ role });
    expect(within(dialog()).getAllByRole("listitem")).toHaveLength(6);
    expect(within(dialog()).queryByRole("button", { name: "Remove" })).toBeNull();
    expect(within(dialog()).queryByRole("form")).toBeNull();
    expect(screen.queryByRole("button", { name: "Create invitation code" })).toBeNull();
  });

  it("lists every member with a role, and Remove on every row but the owner's own", async () => {
    await openTeam();
    const rows = within(dialog()).getAllByRole("listitem");
    expect(rows.map((row) => row.querySelector(".member-role")?.textContent)).toEqual(["owner", "member", "member", "viewer", "guest", "member"]);
    expect(within(rows[0]!).getByText("Ada Lovelace")).toBeTruthy();
    expect(within(rows[0]!).queryByRole("button", { name: "Remove" })).toBeNull();
    expect(rows.slice(1).every((row) => within(row).queryByRole("button", { name: "Remove" }))).toBe(true);
  });
});

describe("removing a member", () => {
  it("asks first, goes back on Cancel and removes with Remove member", async () => {
    const { user, save } = await openTeam();
    const grace = within(dialog()).getAllByRole("listitem")[1]!;
    await user.click(within(grace).getByRole("button", { name: "Remove" }));
    expect(dialog("Remove member").textContent).toContain("Remove Grace Hopper from this workspace? Their assignments will be removed.");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(dialog()).toBeTruthy();

    await user.click(within(within(dialog()).getAllByRole("listitem")[1]!).getByRole("button", { name: "Remove" }));
    await user.click(screen.getByRole("button", { name: "Remove member" }));
    expect(save).toHaveBeenCalledWith("remove", { person: 2 });
    // The dialog closes once the answer is in, which may take a turn or two.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await screen.findByText("Saved")).toBeTruthy();
  });

  it("stays open with the service's message when the removal fails", async () => {
    const { user } = await openTeam({
      answer: async () => {
        throw new Error("This person is no longer a member of the workspace.");
      },
    });
    await user.click(within(within(dialog()).getAllByRole("listitem")[2]!).getByRole("button", { name: "Remove" }));
    await user.click(screen.getByRole("button", { name: "Remove member" }));
    expect((await within(dialog("Remove member")).findByRole("alert")).textContent).toBe("This person is no longer a member of the workspace.");
  });
});

describe("the workspace invitation code", () => {
  function stubClipboard(writeText: (text: string) => Promise<void>) {
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  }

  it("creates a code for the chosen role and keeps it when the dialog is reopened", async () => {
    const { user, save } = await openTeam({ answer: async () => ({ code: "ABCD-EFGH-IJKL-MNOP" }) });
    await user.selectOptions(screen.getByRole("combobox", { name: "Workspace invitation code (all projects)" }), "viewer");
    await user.click(screen.getByRole("button", { name: "Create invitation code" }));
    expect(save).toHaveBeenCalledWith("invite", { role: "viewer" });
    expect(await screen.findByRole("textbox", { name: "Invitation code" })).toHaveProperty("value", "ABCD-EFGH-IJKL-MNOP");
    expect(screen.getByText("Share privately. Redeem once within 48 hours in Workspaces → Join.")).toBeTruthy();

    await user.click(screen.getByRole("button", { name: "Close" }));
    await user.click(screen.getByRole("button", { name: "View team" }));
    const field = screen.getByRole<HTMLInputElement>("textbox", { name: "Invitation code" });
    expect(field.value).toBe("ABCD-EFGH-IJKL-MNOP");
    expect(field.readOnly).toBe(true);
    act(() => field.focus());
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, field.value.length]);
  });

  it.each([
    ["Copied in the toast", async () => {}, "Copied", null],
    ["the manual way when the clipboard refuses", async () => Promise.reject(new Error("denied")), null, "Select and copy the code manually."],
  ])("copies the code, or says %s", async (_, writeText, notice, error) => {
    const written = vi.fn(writeText);
    stubClipboard(written);
    const { user } = await openTeam({ answer: async () => ({ code: "ABCD-EFGH-IJKL-MNOP" }) });
    await user.click(screen.getByRole("button", { name: "Create invitation code" }));
    stubClipboard(written);
    await user.click(await screen.findByRole("button", { name: "Copy code" }));
    expect(written).toHaveBeenCalledWith("ABCD-EFGH-IJKL-MNOP");
    if (notice) expect(await screen.findByText(notice)).toBeTruthy();
    if (error) expect((await within(dialog()).findByRole("alert")).textContent).toBe(error);
  });

  it("forgets the code when another workspace opens", async () => {
    const user = userEvent.setup({ delay: null });
    const save = vi.fn(async () => ({ code: "ABCD-EFGH-IJKL-MNOP" }));
    const { rerender } = renderScreen({ save });
    await user.click(screen.getByRole("button", { name: "Team" }));
    await user.click(screen.getByRole("button", { name: "Create invitation code" }));
    rerender({ data: fixtureSnapshot("owner", { space: { id: 11, name: "Other", role: "owner" } }) });
    await user.click(screen.getByRole("button", { name: "Team" }));
    expect(screen.queryByRole("textbox", { name: "Invitation code" })).toBeNull();
  });
});
