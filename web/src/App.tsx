import { useStartupSourceReport } from "./api";

// The page's root until the app shell lands: it names the program.
export function App() {
  useStartupSourceReport();
  return (
    <main data-screen="app">
      <h1>Tavro</h1>
    </main>
  );
}
