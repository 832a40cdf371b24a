/** The root screen; the session gate and the signed-in shell mount here. */
export function App() {
  return (
    <main data-testid="app-root" className="pgw-root">
      <h1>Pagewell</h1>
    </main>
  );
}
