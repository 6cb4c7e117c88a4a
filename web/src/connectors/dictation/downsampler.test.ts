import { describe, expect, it } from "vitest";
import { Downsampler } from "./downsampler";

function run(inputRate: number, input: number[], frameSamples = 1024) {
  const frames: Int16Array[] = [];
  const downsampler = new Downsampler(inputRate, 16000, frameSamples, (buf) => frames.push(new Int16Array(buf)));
  downsampler.push(input);
  return { frames, downsampler };
}

describe("the downsampler", () => {
  it.each([
    // rate, input, expected output samples after a flush
    [48000, [0.3, 0.6, 0.9, -0.3, -0.6, -0.9], [Math.trunc(0.6 * 32767), Math.trunc(-0.6 * 32768)]],
    [16000, [-1, 1, -2, 2], [-32768, 32767, -32768, 32767]],
    [8000, [0.5, 0.25], [16383, 16383, 8191, 8191]],
  ])("at %i Hz turns %j into %j", (rate, input, expected) => {
    const { frames, downsampler } = run(rate, input);
    downsampler.flush();
    expect(Array.from(frames.flatMap((frame) => Array.from(frame)))).toEqual(expected);
  });

  it("averages 48 kHz input in threes and emits full frames of 2048 bytes", () => {
    const input = Array.from({ length: 3 * 1024 + 3 }, (_, i) => (i % 3) / 10);
    const { frames, downsampler } = run(48000, input);
    expect(frames).toHaveLength(1);
    expect(frames[0].buffer.byteLength).toBe(2048);
    expect(new Set(frames[0])).toEqual(new Set([Math.trunc(0.1 * 32767)]));
    downsampler.flush();
    expect(frames[1]).toHaveLength(1);
    downsampler.flush();
    expect(frames).toHaveLength(2);
  });

  it("at 44.1 kHz averages windows of 3 samples and about one in four of 2", () => {
    // Each input sample carries its own index, so a window's mean tells its size.
    const windows: number[] = [];
    let start = 0;
    const input = Array.from({ length: 44100 }, (_, i) => i);
    const downsampler = new Downsampler(44100, 16000, 1 << 20, () => undefined);
    const write = downsampler.write.bind(downsampler);
    downsampler.write = (value: number) => {
      const size = Math.round((value - start) * 2 + 1);
      windows.push(size);
      start += size;
      write(Math.max(-1, Math.min(1, value)));
    };
    downsampler.push(input);
    const twos = windows.filter((size) => size === 2).length;
    expect(windows.every((size) => size === 2 || size === 3)).toBe(true);
    expect(Math.abs(windows.length - 16000)).toBeLessThanOrEqual(1);
    expect(twos / windows.length).toBeCloseTo(0.25, 1);
  });
});
