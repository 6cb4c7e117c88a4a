// The onboarding stage the page reports as the user moves through it.
export const ONBOARDING_STAGES = [
  "ai", "connect", "linkedin", "website", "access", "mode", "brain", "enginefail",
  "access:scanning", "access:waiting", "completed",
];

export const routes = {
  onboarding_stage_set: (params, { db }) => {
    const stage = params?.stage;
    if (!ONBOARDING_STAGES.includes(stage)) throw new Error("Unknown onboarding stage.");
    db.prepare("INSERT INTO onboarding_stages (stage, reported_at) VALUES (?, ?)").run(stage, Date.now());
    const completed = db.prepare("SELECT 1 FROM onboarding_stages WHERE stage = 'completed' LIMIT 1").get() !== undefined;
    return { ok: true, stage, completed };
  },
};
