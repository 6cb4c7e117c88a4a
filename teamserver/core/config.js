// Settings of the team server, from TAVRO_TEAMSERVER_* environment variables.
// Nothing secret has a built-in value: SMTP and Google sign-in stay off until
// they are set.
import path from "node:path";
import { RECOMMENDED_PASSWORD_COST, PASSWORD_COSTS } from "../accounts/secrets.js";

// log2 of scrypt's N for passwords. Only tests have a reason to go lower:
// every sign-up of a test pays it.
function passwordCost(value) {
  if (value === undefined || value === "") return RECOMMENDED_PASSWORD_COST;
  const cost = Number(value);
  if (!Number.isInteger(cost) || cost < PASSWORD_COSTS.min || cost > PASSWORD_COSTS.max)
    throw new Error(`TAVRO_TEAMSERVER_PASSWORD_COST must be a whole number from ${PASSWORD_COSTS.min} to ${PASSWORD_COSTS.max}`);
  return cost;
}

export function readConfig(env = process.env) {
  const host = env.TAVRO_TEAMSERVER_HOST || "127.0.0.1";
  const port = Number(env.TAVRO_TEAMSERVER_PORT || 8787);
  const dataDir = env.TAVRO_TEAMSERVER_DATA || path.resolve("teamserver-data");
  return {
    host,
    port,
    dataDir,
    database: env.TAVRO_TEAMSERVER_DATABASE || path.join(dataDir, "teamserver.db"),
    publicUrl: (env.TAVRO_TEAMSERVER_PUBLIC_URL || `http://${host}:${port}`).replace(/\/+$/, ""),
    secretKey: env.TAVRO_TEAMSERVER_SECRET_KEY || "",
    smtpUrl: env.TAVRO_TEAMSERVER_SMTP_URL || "",
    mailFrom: env.TAVRO_TEAMSERVER_MAIL_FROM || "Tavro <no-reply@localhost>",
    // The receiver of forwarded mail stays off until a mail domain and a port are set.
    mailDomain: (env.TAVRO_TEAMSERVER_MAIL_DOMAIN || "").trim().toLowerCase(),
    mailHost: env.TAVRO_TEAMSERVER_MAIL_HOST || host,
    mailPort: env.TAVRO_TEAMSERVER_MAIL_PORT ? Number(env.TAVRO_TEAMSERVER_MAIL_PORT) : null,
    mailMaxBytes: Number(env.TAVRO_TEAMSERVER_MAIL_MAX_BYTES || 10 * 1024 * 1024),
    mailMaxHeld: Number(env.TAVRO_TEAMSERVER_MAIL_MAX_HELD || 5000),
    mailRetentionDays: Number(env.TAVRO_TEAMSERVER_MAIL_RETENTION_DAYS || 30),
    supportEmail: env.TAVRO_TEAMSERVER_SUPPORT_EMAIL || "",
    marketReviewers: (env.TAVRO_TEAMSERVER_MARKET_REVIEWERS || "").split(",").map((address) => address.trim().toLowerCase()).filter(Boolean),
    marketWebUrl: (env.TAVRO_TEAMSERVER_MARKET_WEB_URL || "").replace(/\/+$/, ""),
    // The header in which the TLS relay in front names the client's address
    // (x-forwarded-for, x-real-ip); empty trusts no header, and every
    // client is the socket's peer.
    trustedProxyHeader: (env.TAVRO_TEAMSERVER_TRUSTED_PROXY_HEADER || "").trim().toLowerCase(),
    passwordCost: passwordCost(env.TAVRO_TEAMSERVER_PASSWORD_COST),
    sessionDays: Number(env.TAVRO_TEAMSERVER_SESSION_DAYS || 30),
    codeMinutes: Number(env.TAVRO_TEAMSERVER_CODE_MINUTES || 15),
    // LinkedIn reading stays off until a member's access token is set.
    linkedin: {
      apiUrl: (env.TAVRO_TEAMSERVER_LINKEDIN_API_URL || "https://api.linkedin.com").replace(/\/+$/, ""),
      accessToken: env.TAVRO_TEAMSERVER_LINKEDIN_ACCESS_TOKEN || "",
      version: env.TAVRO_TEAMSERVER_LINKEDIN_VERSION || "202405",
    },
    google: {
      tokenUrl: env.TAVRO_TEAMSERVER_GOOGLE_TOKEN_URL || "",
      userinfoUrl: env.TAVRO_TEAMSERVER_GOOGLE_USERINFO_URL || "",
      clientId: env.TAVRO_TEAMSERVER_GOOGLE_CLIENT_ID || "",
      clientSecret: env.TAVRO_TEAMSERVER_GOOGLE_CLIENT_SECRET || "",
    },
  };
}
