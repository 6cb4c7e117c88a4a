// Where the sign-in form goes on the settings pages. The form itself comes
// with the sign-in screens; until then the slot names what it will hold.
import { Placeholder } from "../ui/Placeholder";

export function SignInSlot({ title, subtitle }: { title: string; subtitle: string; onSignedIn: () => void }) {
  return (
    <div className="b-signin">
      <div className="b-row-title">{title}</div>
      <div className="b-row-line">{subtitle}</div>
      <Placeholder label="Sign in" />
    </div>
  );
}
