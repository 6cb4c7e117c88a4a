// progress: the report on background work that the page polls.
export const routes = {
  progress: (_params, { progress }) => progress.snapshot(),
};
