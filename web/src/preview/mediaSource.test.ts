import { MEDIA_LIMIT, readMediaBlob, TOO_LARGE_TEXT } from "./mediaSource";

// A file served as the local-file protocol serves it, with a cap on each range.
function servedFile(bytes: Uint8Array<ArrayBuffer>, type = "video/webm", cap = 4 * 1024 * 1024) {
  return vi.fn(async (_url: string, init?: RequestInit) => {
    const range = /bytes=(\d+)-(\d+)/.exec(String((init?.headers as Record<string, string>)?.Range ?? ""));
    if (!range) return new Response(bytes.slice().buffer, { status: 200, headers: { "Content-Type": type } });
    const start = Number(range[1]);
    const end = Math.min(Number(range[2]), bytes.length - 1, start + cap - 1);
    return new Response(bytes.slice(start, end + 1).buffer, {
      status: 206,
      headers: { "Content-Type": type, "Content-Range": `bytes ${start}-${end}/${bytes.length}` },
    });
  });
}

describe("reading local media into a blob", () => {
  it("reads a file of several ranges whole, in order", async () => {
    const bytes = new Uint8Array(90 + 7).map((_, i) => i % 251);
    const get = servedFile(bytes, "video/webm", 64);
    const blob = await readMediaBlob("tavfile://localhost/v.webm", MEDIA_LIMIT, get, 40);
    expect(blob.type).toBe("video/webm");
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(bytes);
    expect(get).toHaveBeenCalledTimes(3);
  });

  it("refuses a file over the limit after its first range", async () => {
    const get = servedFile(new Uint8Array(2000));
    await expect(readMediaBlob("tavfile://localhost/v.webm", 1000, get)).rejects.toThrow(TOO_LARGE_TEXT);
    expect(get).toHaveBeenCalledTimes(1);
  });

  it("turns a refused file into its text", async () => {
    const get = vi.fn(async () => new Response("", { status: 403 }));
    await expect(readMediaBlob("tavfile://localhost/v.webm", MEDIA_LIMIT, get)).rejects.toThrow("Tavro can't open this file.");
  });
});
