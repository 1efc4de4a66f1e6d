import qrcode from "qrcode-generator";
import { describe, expect, it } from "vitest";
import { QUIET_ZONE, qrPath } from "./qr";
import { PRIMARY_LABEL, asksForCode, authenticatorAccount, groupedKey, otpauthAddress, plainKey, securityRequest, securityStep } from "./rules";

describe("the two-factor step", () => {
  it.each([
    ["off, nothing yet", false, {}, "setup", false],
    ["off, set-up key shown", false, { secret: "K", proof: "p" }, "confirm", true],
    ["on", true, {}, "disable", true],
    ["on, after the confirm's recovery code", true, { backup: "B" }, "disable", true],
    ["off again after disabling", false, { ok: true }, "setup", false],
  ] as const)("%s", (_case, on, last, step, code) => {
    expect(securityStep(on, last)).toBe(step);
    expect(asksForCode(on, last)).toBe(code);
    expect(PRIMARY_LABEL[step]).toBeTruthy();
  });

  it("sends the form's fields, then the proof only when there is one, then the step", () => {
    expect(securityRequest({ password: "pw" }, false, {})).toEqual({ password: "pw", step: "setup" });
    expect(securityRequest({ password: "pw", otp: "123456" }, false, { secret: "K", proof: "p" })).toEqual({
      password: "pw",
      otp: "123456",
      proof: "p",
      step: "confirm",
    });
  });
});

describe("the authenticator address", () => {
  it.each([
    [{ name: "Ada Park", email: "ada@example.com" }, "ada@example.com"],
    [{ name: "Ada Park" }, "Ada Park"],
    [{ name: "Ada Park", email: null }, "Ada Park"],
    [{ name: "Ada Park", email: "" }, "Ada Park"],
  ])("lists %j under %j", (me, account) => {
    expect(authenticatorAccount(me)).toBe(account);
  });

  it.each([
    ["JBSWY3DPEHPK3PXP", "JBSW Y3DP EHPK 3PXP", "JBSWY3DPEHPK3PXP"],
    ["JBSWY3DPEHPK3PXPJB", "JBSW Y3DP EHPK 3PXP JB", "JBSWY3DPEHPK3PXPJB"],
    ["jbsw y3dp ehpk 3pxp====", "jbsw y3dp ehpk 3pxp", "jbswy3dpehpk3pxp"],
    ["", "", ""],
  ])("shows the key %j as %j and copies it as %j", (secret, shown, copied) => {
    expect(groupedKey(secret)).toBe(shown);
    expect(plainKey(secret)).toBe(copied);
  });

  it("names the issuer Orbilo and the account, with the key", () => {
    const address = new URL(otpauthAddress("JBSW Y3DP EHPK 3PXP", "ada+work@example.com"));
    expect(address.protocol).toBe("otpauth:");
    expect(address.host).toBe("totp");
    expect(decodeURIComponent(address.pathname)).toBe("/Orbilo:ada+work@example.com");
    expect(Object.fromEntries(address.searchParams)).toEqual({
      secret: "JBSWY3DPEHPK3PXP",
      issuer: "Orbilo",
    });
  });

  it("draws exactly the library's dark modules, inside the quiet zone", () => {
    const text = otpauthAddress("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP", "ada@example.com");
    const { size, d } = qrPath(text);
    const reference = qrcode(0, "M");
    reference.addData(text, "Byte");
    reference.make();
    expect(size).toBe(reference.getModuleCount());
    const drawn = new Set([...d.matchAll(/M(\d+) (\d+)/g)].map(([, x, y]) => `${Number(y) - QUIET_ZONE},${Number(x) - QUIET_ZONE}`));
    let dark = 0;
    for (let row = 0; row < size; row++)
      for (let col = 0; col < size; col++) {
        if (reference.isDark(row, col)) dark++;
        expect(drawn.has(`${row},${col}`)).toBe(reference.isDark(row, col));
      }
    expect(drawn.size).toBe(dark);
  });
});
