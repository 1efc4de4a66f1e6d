import logo from "../../pwa/orbilo.svg";

/** The product logo followed by its name; heads the sign-in, holding and workspace screens. */
export function BrandMark() {
  return (
    <div className="brand-mark">
      <img src={logo} alt="" width={32} height={32} />
      <span>Orbilo</span>
    </div>
  );
}
