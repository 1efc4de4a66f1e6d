import logo from "./pwa/orbilo-192.png";

export function App() {
  return (
    <main className="brand">
      <img src={logo} alt="" />
      <span>Orbilo</span>
    </main>
  );
}
