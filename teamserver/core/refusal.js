// A refusal is the answer a caller gets for a request the server will not
// carry out: an HTTP status and a plain sentence, sent as {"ok": false, "error"}.
export class Refusal extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

export const refuse = (status, message) => {
  throw new Refusal(status, message);
};
