// Google sign-in: the page got an authorization code through the identity
// provider with PKCE; the team server exchanges code, verifier and redirect
// address at the provider's token endpoint and reads who signed in from its
// user-info endpoint. Only a code exchanged with this server's own client id
// is taken: an access token alone may have been issued to any other app.
import { refuse } from "../core/refusal.js";

async function exchangeCode(google, { code, codeVerifier, redirectUri }, fetchImpl) {
  const form = new URLSearchParams({
    grant_type: "authorization_code",
    client_id: google.clientId,
    code,
    code_verifier: codeVerifier,
    redirect_uri: redirectUri,
  });
  if (google.clientSecret) form.set("client_secret", google.clientSecret);
  const answer = await fetchImpl(google.tokenUrl, {
    method: "POST",
    headers: { "content-type": "application/x-www-form-urlencoded", accept: "application/json" },
    body: form,
  });
  const body = await answer.json().catch(() => ({}));
  if (!answer.ok || typeof body.access_token !== "string") refuse(401, "Google sign in failed");
  return body.access_token;
}

export async function googleIdentity(context, { code, codeVerifier, redirectUri }) {
  const google = context.config.google;
  if (!google.tokenUrl || !google.userinfoUrl || !google.clientId)
    refuse(503, "Google sign-in is not set up on this team server");
  const fetchImpl = context.fetch ?? fetch;
  if (!code || !codeVerifier || !redirectUri) refuse(400, "code, codeVerifier and redirectUri are required");
  const token = await exchangeCode(google, { code, codeVerifier, redirectUri }, fetchImpl);
  const answer = await fetchImpl(google.userinfoUrl, { headers: { authorization: `Bearer ${token}` } });
  const profile = await answer.json().catch(() => ({}));
  if (!answer.ok || typeof profile.email !== "string" || typeof profile.sub !== "string")
    refuse(401, "Google sign in failed");
  if (profile.email_verified !== true) refuse(403, "email not verified");
  return { subject: profile.sub, email: profile.email.trim().toLowerCase(), name: profile.name ?? "" };
}
