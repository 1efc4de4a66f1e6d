export function App() {
  return <main className="brand">Orbilo</main>;
}
