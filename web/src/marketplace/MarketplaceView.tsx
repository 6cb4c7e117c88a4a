// The "Marketplace" view of the classic shell: the shared-setups marketplace.
import type { ViewProps } from "../ui/classicViews";
import { SetupMarketplace } from "./SetupMarketplace";

export function MarketplaceView(_props: ViewProps) {
  return <SetupMarketplace />;
}
