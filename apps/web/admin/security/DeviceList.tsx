import { useEffect, useState } from "react";
import { sendDirect, type Device, type DevicesRequest } from "../../core/actions";
import { messageOf } from "../../core/session";

const FALLBACK = "The devices could not be loaded. Please try again.";

// A failure keeps the old list on screen, with the message above it.
async function show(request: DevicesRequest, install: (devices: readonly Device[]) => void, report: (message: string) => void) {
  try {
    install((await sendDirect("devices", request)).devices);
  } catch (failure) {
    report(messageOf(failure, FALLBACK));
  }
}

/** The native devices holding a sign-in, listed once on opening; Revoke shows the list that comes back. */
export function DeviceList({ report }: { report(message: string): void }) {
  const [devices, setDevices] = useState<readonly Device[]>([]);

  useEffect(() => {
    let open = true;
    void show({}, (list) => open && setDevices(list), report);
    return () => {
      open = false;
    };
  }, [report]);

  return (
    <section className="device-section" aria-labelledby="device-heading">
      <h3 id="device-heading">Mobile and desktop sessions</h3>
      {devices.length === 0 ? (
        <p className="muted-text">No native devices signed in.</p>
      ) : (
        <ul className="admin-list">
          {devices.map((device) => (
            <li key={device.id} className="device-row">
              <div className="device-text">
                <span className="device-name">{device.name}</span>
                <span className="muted-text">Last token issued {device.updated_at} UTC</span>
              </div>
              <button
                type="button"
                className="button danger small"
                aria-label={`Revoke ${device.name}, last token issued ${device.updated_at} UTC`}
                onClick={() => void show({ id: device.id }, setDevices, report)}
              >
                Revoke
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
