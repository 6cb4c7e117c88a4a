// The socket to the streaming speech-to-text service.
import { speechServiceBase } from "../../api/pageSettings";
import { DICTATION_TIMING } from "./timing";

export function speechUrl(language: string): string {
  const query = [
    ["model", "nova-3"],
    ["language", language],
    ["smart_format", "true"],
    ["punctuate", "true"],
    ["interim_results", "true"],
    ["encoding", "linear16"],
    ["sample_rate", "16000"],
    ["channels", "1"],
    ["endpointing", "300"],
    ["utterance_end_ms", "1000"],
    ["vad_events", "true"],
  ]
    .map(([key, value]) => `${key}=${encodeURIComponent(value)}`)
    .join("&");
  return `${speechServiceBase()}/v1/listen?${query}`;
}

export function openSpeechSocket(token: string, language: string): Promise<WebSocket> {
  return new Promise((resolve, reject) => {
    if (!speechServiceBase()) {
      reject(new Error("Voice is not set up in this build."));
      return;
    }
    let socket: WebSocket;
    try {
      socket = new WebSocket(speechUrl(language), ["bearer", token]);
    } catch (error) {
      reject(error);
      return;
    }
    socket.binaryType = "arraybuffer";
    const settle = () => {
      clearTimeout(timer);
      socket.onopen = null;
      socket.onerror = null;
      socket.onclose = null;
    };
    const timer = setTimeout(() => {
      settle();
      try {
        socket.close();
      } catch {
        // A socket that never opened may refuse to close.
      }
      reject(new Error("timeout"));
    }, DICTATION_TIMING.socketOpenMs);
    socket.onopen = () => {
      settle();
      resolve(socket);
    };
    socket.onerror = () => {
      settle();
      reject(new Error("socket error"));
    };
    socket.onclose = () => {
      settle();
      reject(new Error("socket closed"));
    };
  });
}
