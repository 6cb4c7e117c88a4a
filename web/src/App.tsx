// The page's root until the app shell lands: it names the program.
export function App() {
  return (
    <main data-screen="app">
      <h1>Tavro</h1>
    </main>
  );
}
