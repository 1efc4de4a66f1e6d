/** What the save operation sends: a JSON object or a multipart form. */
export type SaveBody = Readonly<Record<string, unknown>> | FormData;

/**
 * Adds the open workspace to a save's body. A JSON body keeps a `space` it
 * names (switching or deleting another workspace); a form always carries the
 * open one, whatever it held.
 */
export function withOpenSpace(body: SaveBody, spaceId: number | undefined): SaveBody {
  if (spaceId === undefined) return body;
  if (body instanceof FormData) {
    const form = new FormData();
    for (const [name, value] of body) if (name !== "space") form.append(name, value);
    form.set("space", String(spaceId));
    return form;
  }
  if (body.space !== undefined && body.space !== null) return body;
  return { ...body, space: spaceId };
}
