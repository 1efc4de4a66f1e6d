import { memo, useId, type ReactNode } from "react";

// Both pictures are drawn on 320 by 128 units and sliced to fill the cover box,
// which keeps the centre whatever the card's width.

/** "travel" shows the island; any other non-empty value the check-in screens. */
export const CoverArt = memo(function CoverArt({ art, height }: { art: string; height: number }) {
  return art === "travel" ? <Island height={height} /> : <CheckInScreens height={height} />;
});

function Island({ height }: { height: number }) {
  const id = useId();
  const sky = `${id}-sky`;
  const sea = `${id}-sea`;
  return (
    <svg className="card-cover" style={{ height }} viewBox="0 0 320 128" preserveAspectRatio="xMidYMid slice" role="img" aria-label="Illustration of a tropical island at sunset">
      <defs>
        <linearGradient id={sky} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#3d2c73" />
          <stop offset="0.45" stopColor="#c4567a" />
          <stop offset="0.8" stopColor="#f79a5b" />
          <stop offset="1" stopColor="#ffd08a" />
        </linearGradient>
        <linearGradient id={sea} x1="0" y1="0" x2="0" y2="1">
          <stop offset="0" stopColor="#47407f" />
          <stop offset="1" stopColor="#1e2551" />
        </linearGradient>
      </defs>
      <rect width="320" height="84" fill={`url(#${sky})`} />
      <circle cx="206" cy="84" r="27" fill="#ffe2a3" />
      <circle cx="206" cy="84" r="20" fill="#fff3d1" />
      <g fill="#ffffff" opacity="0.35">
        <ellipse cx="66" cy="26" rx="30" ry="4" />
        <ellipse cx="92" cy="33" rx="22" ry="3" />
        <ellipse cx="262" cy="20" rx="26" ry="3.5" />
      </g>
      <rect y="84" width="320" height="44" fill={`url(#${sea})`} />
      <g stroke="#ffd9a0" strokeLinecap="round" opacity="0.8">
        <line x1="188" y1="90" x2="224" y2="90" strokeWidth="2.5" />
        <line x1="194" y1="97" x2="218" y2="97" strokeWidth="2" />
        <line x1="199" y1="104" x2="213" y2="104" strokeWidth="1.6" />
        <line x1="203" y1="111" x2="209" y2="111" strokeWidth="1.3" />
      </g>
      <path d="M48 88 Q96 66 150 88 Z" fill="#2a1e45" />
      <path d="M40 89 Q96 74 160 89 Q100 94 40 89 Z" fill="#3a2a52" />
      <path d="M99 80 C 97 62 104 46 116 34" fill="none" stroke="#2a1e45" strokeWidth="4.5" strokeLinecap="round" />
      <g fill="#2a1e45">
        <path d="M116 34 C 104 26 90 28 80 38 C 94 32 106 33 116 36 Z" />
        <path d="M116 34 C 108 40 102 50 101 60 C 108 50 113 43 117 37 Z" />
        <path d="M116 34 C 126 24 140 24 150 32 C 138 30 127 32 117 37 Z" />
        <path d="M116 34 C 128 38 137 46 140 58 C 132 48 124 42 116 37 Z" />
        <path d="M116 34 C 112 24 114 16 122 10 C 119 19 119 26 118 34 Z" />
      </g>
      <path d="M270 60 l6 -3 l6 3 M284 50 l5 -2.5 l5 2.5" fill="none" stroke="#2a1e45" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

function CheckInScreens({ height }: { height: number }) {
  const id = useId();
  const bg = `${id}-bg`;
  return (
    <svg className="card-cover" style={{ height }} viewBox="0 0 320 128" preserveAspectRatio="xMidYMid slice" role="img" aria-label="Check-in screen designs">
      <defs>
        <linearGradient id={bg} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" stopColor="#e9e4ff" />
          <stop offset="1" stopColor="#d6ecff" />
        </linearGradient>
      </defs>
      <rect width="320" height="128" fill={`url(#${bg})`} />
      <circle cx="40" cy="108" r="34" fill="#ffffff" opacity="0.45" />
      <circle cx="286" cy="18" r="26" fill="#ffffff" opacity="0.45" />
      <Phone x={104} rotate={-9}>
        <rect x="8" y="14" width="50" height="8" rx="4" fill="#6d5cf0" />
        <text x="8" y="38" fontSize="7" fontWeight="700" fill="#1f2340" fontFamily="Inter, sans-serif">Check in</text>
        <rect x="8" y="44" width="50" height="22" rx="5" fill="#f1efff" />
        <text x="13" y="54" fontSize="6" fontWeight="700" fill="#4a3fb5" fontFamily="Inter, sans-serif">LIS → JFK</text>
        <rect x="13" y="58" width="26" height="3" rx="1.5" fill="#b7b0f3" />
        <rect x="8" y="72" width="34" height="3" rx="1.5" fill="#c9cde0" />
        <rect x="8" y="79" width="44" height="3" rx="1.5" fill="#c9cde0" />
        <rect x="8" y="98" width="50" height="12" rx="6" fill="#6d5cf0" />
      </Phone>
      <Phone x={176} rotate={8}>
        <circle cx="33" cy="34" r="13" fill="#28ad82" />
        <path d="M27 34 l4.5 4.5 l8 -9" fill="none" stroke="#ffffff" strokeWidth="3" strokeLinecap="round" strokeLinejoin="round" />
        <rect x="14" y="55" width="38" height="4" rx="2" fill="#1f2340" />
        <rect x="19" y="63" width="28" height="3" rx="1.5" fill="#c9cde0" />
        <g fill="#1f2340">
          {[0, 3, 5, 9, 11, 14, 17, 19, 23, 26, 28, 31, 34, 37].map((x) => (
            <rect key={x} x={12 + x} y="76" width={x % 2 ? 1.2 : 2} height="18" />
          ))}
        </g>
        <rect x="8" y="100" width="50" height="10" rx="5" fill="#e7f7f1" />
      </Phone>
    </svg>
  );
}

function Phone({ x, rotate, children }: { x: number; rotate: number; children: ReactNode }) {
  return (
    <g transform={`translate(${x} 10) rotate(${rotate} 33 62)`}>
      <rect x="2" y="4" width="66" height="124" rx="11" fill="#1f2340" opacity="0.16" />
      <rect width="66" height="124" rx="11" fill="#272b4a" />
      <rect x="3" y="3" width="60" height="118" rx="9" fill="#ffffff" />
      <rect x="25" y="6" width="16" height="3" rx="1.5" fill="#272b4a" />
      {children}
    </g>
  );
}
