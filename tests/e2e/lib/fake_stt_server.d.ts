// Types of the speech-server stand-in, for the page's tests.
import type { WebSocket as WsSocket } from "ws";

export { WebSocket } from "ws";

export type SpeechConnection = {
  socket: WsSocket;
  query: [string, string][];
  token: string;
  frames: Buffer[];
  texts: string[];
  messages: (Buffer | string)[];
  closed: boolean;
};

export type FakeSpeechServer = {
  url: string;
  connections: SpeechConnection[];
  onFinalize: (connection: SpeechConnection) => void;
  latest(): SpeechConnection;
  sendResults(text: string, isFinal: boolean, connection?: SpeechConnection): void;
  sendMetadata(connection?: SpeechConnection): void;
  drop(connection?: SpeechConnection): void;
  until(condition: () => boolean): Promise<void>;
  close(): Promise<void>;
};

export function startFakeSpeechServer(options?: { acceptToken?: (token: string) => boolean }): Promise<FakeSpeechServer>;
