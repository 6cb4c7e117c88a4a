// Turns microphone samples at any rate into 16 kHz 16-bit frames. The class
// refers to nothing outside itself: its source text is also what the audio
// worklet runs.
export class Downsampler {
  ratio: number;
  frameSamples: number;
  emit: (buffer: ArrayBuffer) => void;
  frame: Int16Array;
  filled = 0;
  position = 0;
  sum = 0;
  count = 0;
  last = 0;

  constructor(inputRate: number, targetRate: number, frameSamples: number, emit: (buffer: ArrayBuffer) => void) {
    this.ratio = inputRate / targetRate;
    this.frameSamples = frameSamples;
    this.emit = emit;
    this.frame = new Int16Array(frameSamples);
  }

  push(samples: ArrayLike<number>): void {
    for (let i = 0; i < samples.length; i++) {
      this.sum += samples[i];
      this.count += 1;
      this.position += 1;
      if (this.position >= this.ratio) {
        const value = this.count > 0 ? this.sum / this.count : this.last;
        this.last = value;
        this.sum = 0;
        this.count = 0;
        while (this.position >= this.ratio) {
          this.position -= this.ratio;
          this.write(value);
        }
      }
    }
  }

  write(value: number): void {
    const clamped = Math.max(-1, Math.min(1, value));
    this.frame[this.filled++] = Math.trunc(clamped < 0 ? clamped * 32768 : clamped * 32767);
    if (this.filled === this.frameSamples) this.flush();
  }

  flush(): void {
    if (this.filled === 0) return;
    const copy = this.frame.slice(0, this.filled);
    this.filled = 0;
    this.emit(copy.buffer);
  }
}
