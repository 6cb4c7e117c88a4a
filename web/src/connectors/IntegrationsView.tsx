// The "Connections" view of the classic shell; its own issue builds it. Its
// AI apps part, the block that connects AI apps, is already here.
import { AiAccessPanel } from "../aiapps/AiAccessPanel";
import type { ViewProps } from "../ui/classicViews";
import { Placeholder } from "../ui/Placeholder";

export function IntegrationsView(_props: ViewProps) {
  return (
    <>
      <Placeholder label="Connections" />
      <section aria-label="AI apps">
        <AiAccessPanel showPolicy={false} />
      </section>
    </>
  );
}
