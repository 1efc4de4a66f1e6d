import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { Snapshot } from "../../core/records";
import type { AvatarModule } from "../../shared/avatars";
import { avatarChoice } from "../../shared/avatars/choice";
import { dialog, renderWorkspace, twoSpaces } from "../testing";

// The real module, with its shuffles recorded so a test can tell which seed is on screen.
const shuffles = vi.hoisted(() => ({ results: [] as string[], fail: false }));
vi.mock("../../shared/avatars/loadAvatarModule", async () => {
  const real = await vi.importActual<AvatarModule>("../../shared/avatars/avatarModule");
  const module: AvatarModule = {
    ...real,
    shuffleAvatar: (seed, random) => {
      const next = real.shuffleAvatar(seed, random);
      shuffles.results.push(next);
      return next;
    },
  };
  return {
    loadedAvatarModule: () => null,
    loadAvatarModule: () => (shuffles.fail ? Promise.reject(new Error("offline")) : Promise.resolve(module)),
  };
});
const real = await vi.importActual<AvatarModule>("../../shared/avatars/avatarModule");

const user = () => userEvent.setup({ delay: null });
const PHOTO = "data:image/jpeg;base64,/9j/4AAQ";
const MAX = 2097152;

const profile = () => within(dialog()).getByRole("region", { name: "Ada Lovelace" });
const button = (name: string) => within(profile()).queryByRole("button", { name });
const shownPicture = () => profile().querySelector<HTMLImageElement>(".avatar img")?.getAttribute("src");
/** Presses "Shuffle avatar" and waits until the new seed's picture is on screen; gives the seed. */
async function shuffle(): Promise<string> {
  const count = shuffles.results.length;
  await user().click(button("Shuffle avatar")!);
  await waitFor(() => expect(shuffles.results.length).toBe(count + 1));
  const seed = shuffles.results.at(-1)!;
  await waitFor(() => expect(shownPicture()).toBe(real.avatarImage(seed)));
  return seed;
}
const chooser = () => within(dialog()).queryByLabelText<HTMLInputElement>("Choose profile photo");

/** The person's fields as the server's answer brings them. */
function withMe(shown: Snapshot, fields: Partial<Snapshot["me"]>): Snapshot {
  const me = { ...shown.me, ...fields };
  return { ...shown, me, members: shown.members.map((m) => (m.id === me.id ? { ...m, ...fields } : m)) };
}

function openSettings(fields: Partial<Snapshot> = {}, me: Partial<Snapshot["me"]> = {}, answer = answerAvatars) {
  shuffles.results = [];
  shuffles.fail = false;
  const base = twoSpaces({ avatarMaxBytes: MAX, ...fields });
  const rendered = renderWorkspace({ ...base, me: { ...base.me, ...me } }, answer);
  return { ...rendered, open: () => user().click(screen.getByRole("button", { name: "My account" })) };
}

function answerAvatars(action: string, body: Record<string, unknown> | FormData, shown: Snapshot): unknown {
  if (action === "save-avatar") return withMe(shown, { avatar_seed: (body as Record<string, string>).seed });
  if (action === "upload-avatar") return withMe(shown, { avatar_url: PHOTO });
  if (action === "reset-avatar") return withMe(shown, { avatar_url: undefined });
  return {};
}

describe("the profile section", () => {
  it.each([
    ["no photo, uploads on", MAX, undefined, ["Shuffle avatar", "Add photo"]],
    ["a photo, uploads on", MAX, PHOTO, ["Change photo", "Reset photo"]],
    ["no photo, uploads off", 0, undefined, ["Shuffle avatar"]],
    ["a photo, uploads off", 0, PHOTO, []],
  ])("offers with %s exactly its controls", async (_, avatarMaxBytes, avatar_url, expected) => {
    const { open } = openSettings({ avatarMaxBytes }, { avatar_url });
    await open();
    expect(within(profile()).queryAllByRole("button").map((b) => b.textContent?.trim())).toEqual(expected);
    expect(chooser() !== null).toBe(avatarMaxBytes > 0);
    if (avatarMaxBytes > 0) expect(chooser()!.accept).toBe("image/png,image/jpeg,image/webp");
  });

  it.each([
    ["with the address the server sent", { email: "ada@example.com" }, ["Ada Lovelace", "ada@example.com"]],
    ["with the name alone when the server sent no address", { email: undefined }, ["Ada Lovelace"]],
    ["with the name alone when the address is null", { email: null }, ["Ada Lovelace"]],
  ])("names the person %s", async (_, me, lines) => {
    const { open } = openSettings({}, me);
    await open();
    const identity = profile().querySelector(".profile-identity")!;
    expect([...identity.children].map((line) => line.textContent)).toEqual(lines);
  });

  it("changes style and background with each shuffle and hides the photo controls while one is pending", async () => {
    const { open, save } = openSettings({}, { avatar_seed: "abc" });
    await open();
    let before = "abc";
    for (let press = 0; press < 4; press++) {
      const seed = await shuffle();
      expect(avatarChoice(seed).style).not.toBe(avatarChoice(before).style);
      expect(avatarChoice(seed).background).not.toBe(avatarChoice(before).background);
      before = seed;
    }
    expect(button("Add photo")).toBeNull();
    expect(chooser()).toBeNull();
    expect(button("Save avatar")).not.toBeNull();
    expect(save).not.toHaveBeenCalled();
  });

  it("shuffles from the effective seed when none was saved", async () => {
    const { open } = openSettings();
    await open();
    expect(avatarChoice(await shuffle()).style).not.toBe(avatarChoice("user-1").style);
  });

  it("Cancel shows the saved picture again and sends nothing", async () => {
    const { open, save } = openSettings({}, { avatar_seed: "abc" });
    await open();
    await waitFor(() => expect(shownPicture()).toBe(real.avatarImage("abc")));
    await shuffle();
    await user().click(button("Cancel")!);
    expect(shownPicture()).toBe(real.avatarImage("abc"));
    expect(button("Save avatar")).toBeNull();
    expect(button("Add photo")).not.toBeNull();
    expect(save).not.toHaveBeenCalled();
  });

  it("saves the pending seed, keeps the dialog open and shows the new picture", async () => {
    const { open, save } = openSettings();
    await open();
    const seed = await shuffle();
    await user().click(button("Save avatar")!);
    expect(save).toHaveBeenCalledWith("save-avatar", { seed });
    expect(await screen.findByText("Avatar saved")).toBeTruthy();
    expect(button("Save avatar")).toBeNull();
    await waitFor(() => expect(shownPicture()).toBe(real.avatarImage(seed)));
    const sidebarChip = () => screen.getByRole("button", { name: "Profile: Ada Lovelace" }).querySelector("img");
    await waitFor(() => expect(sidebarChip()?.getAttribute("src")).toBe(real.avatarImage(seed)));
  });

  it("keeps the pending seed after a failed save, so it can be retried", async () => {
    const { open } = openSettings({}, {}, () => {
      throw new Error("The server is busy.");
    });
    await open();
    const seed = await shuffle();
    await user().click(button("Save avatar")!);
    expect((await within(dialog()).findByRole("alert")).textContent).toBe("The server is busy.");
    expect(shownPicture()).toBe(real.avatarImage(seed));
    expect(button("Save avatar")).not.toBeNull();
  });

  it("forgets the pending seed when another dialog opens", async () => {
    const { open } = openSettings();
    await open();
    await shuffle();
    await user().click(within(dialog()).getByRole("button", { name: "Workspaces" }));
    await open();
    expect(button("Save avatar")).toBeNull();
    expect(button("Add photo")).not.toBeNull();
  });

  it("changes nothing when the avatar module cannot be loaded", async () => {
    const { open } = openSettings();
    await open();
    shuffles.fail = true;
    await user().click(button("Shuffle avatar")!);
    // The refused load settles within these microtasks; nothing may follow it.
    await act(async () => {});
    expect(button("Save avatar")).toBeNull();
    expect(within(dialog()).queryByRole("alert")).toBeNull();
  });

  it("sends a photo of exactly the limit and refuses one byte more before sending", async () => {
    const { open, save } = openSettings({ avatarMaxBytes: 1572864 });
    await open();
    await user().upload(chooser()!, new File([new Uint8Array(1572865)], "big.png", { type: "image/png" }));
    expect(within(dialog()).getByRole("alert").textContent).toBe("Choose a photo that is 1.5 MB or smaller.");
    expect(save).not.toHaveBeenCalled();
    expect(chooser()!.value).toBe("");

    await user().upload(chooser()!, new File([new Uint8Array(1572864)], "me.png", { type: "image/png" }));
    expect(save).toHaveBeenCalledTimes(1);
    const [action, form] = save.mock.calls[0]!;
    expect(action).toBe("upload-avatar");
    const sent = (form as unknown as FormData).get("avatar") as File;
    expect([sent.name, sent.size]).toEqual(["me.png", 1572864]);
    expect(await screen.findByText("Photo updated")).toBeTruthy();
    expect(within(dialog()).queryByRole("alert")).toBeNull();
    await waitFor(() => expect(shownPicture()).toBe(PHOTO));
    expect(button("Change photo")).not.toBeNull();
    expect(button("Shuffle avatar")).toBeNull();
  });

  it("resets the photo and offers the shuffle again", async () => {
    const { open, save } = openSettings({}, { avatar_url: PHOTO });
    await open();
    await user().click(button("Reset photo")!);
    expect(save).toHaveBeenCalledWith("reset-avatar", {});
    expect(await screen.findByText("Photo reset")).toBeTruthy();
    await waitFor(() => expect(button("Shuffle avatar")).not.toBeNull());
    expect(button("Add photo")).not.toBeNull();
    expect(dialog()).toBeTruthy();
  });

  it("shows the server's refusal of a photo at the top of the dialog", async () => {
    const { open } = openSettings({}, {}, () => {
      throw Object.assign(new Error("Choose a PNG, JPEG or WebP image."), { name: "ServiceError" });
    });
    await open();
    await user().upload(chooser()!, new File(["<svg/>"], "me.png", { type: "image/png" }));
    expect((await within(dialog()).findByRole("alert")).textContent).toBe("Choose a PNG, JPEG or WebP image.");
  });
});
