// Text a team's tasks hold: titles, descriptions, comments and checklists of the lengths
// people write, drawn from a few hundred words with the skew of real text (common words
// often, rare ones seldom) and mixed with names, numbers, paths and addresses. The same
// seed gives the same text, so runs compare. Repeating one phrase in every task let
// Brotli shrink a snapshot 42:1; this text compresses about as real workspaces do.

const VERBS = `fix add remove update refactor migrate document review test investigate design implement
  support handle clean split merge rename move check validate improve reduce speed cache retry log
  measure track expose hide show allow block prevent replace upgrade drop restore sync export import
  translate localise polish align resize redraw render parse encode decode sign verify rotate archive`.split(/\s+/);
const NOUNS = `login page session token button dialog editor board list calendar timeline card lane column
  filter search query index table schema migration endpoint request response header payload upload
  download attachment thumbnail avatar profile invitation member role workspace project task comment
  checklist label tag status priority deadline notification inbox feed email template report chart
  export import backup database connection socket timeout retry queue worker job build pipeline
  release version changelog tooltip shortcut menu sidebar toolbar banner toast icon font colour theme
  layout grid scroll focus keyboard screen reader contrast spacing border shadow animation cursor
  selection clipboard draft preview password recovery code device certificate proxy cache config
  setting preference locale timezone currency invoice payment plan trial customer account contract
  ticket incident outage alert metric dashboard log trace sample budget estimate roadmap milestone`.split(/\s+/);
const ADJECTIVES = `broken slow missing stale duplicate empty long short new old unused flaky failing wrong
  blank hidden visible shared private public pending expired invalid large small first last next
  previous nested optional required default custom manual automatic weekly daily mobile desktop
  offline online legacy current internal external partial full secure unsafe readable unreadable`.split(/\s+/);
const GLUE = `the a an of to in on for with when after before while because so and or but if then
  that this it is are was be not all some every each only also still again already yet now`.split(/\s+/);
const PEOPLE = `Maya Leo Priya Jonas Sam Gina Aiko Bruno Chen Dara Emeka Farah Goran Hana Ivan Jade Kofi Lena
  Mateo Nadia Omar Pia Quinn Rosa Sven Tara Umar Vera Wei Yara Zoe`.split(/\s+/);
const SITES = ["docs.example.com", "status.example.org", "design.example.net", "wiki.example.com", "ci.example.io"];
const FOLDERS = ["src", "apps/web", "server", "lib", "docs", "scripts", "tests", "assets"];
const EXTENSIONS = ["ts", "tsx", "cpp", "md", "json", "css", "sql", "yaml"];
const CLIENTS = ["Northwind", "Contoso", "Globex", "Initech", "Umbrella", "Hooli", "Vandelay", "Stark"];

/** A seeded pseudo-random source (mulberry32) with the helpers the text needs. */
export function randomSource(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const between = (low, high) => low + Math.floor(next() * (high - low + 1));
  // Zipf-like: the first words of a list come up far more often than the last.
  const skewed = (list) => list[Math.floor(list.length * next() ** 2.2)];
  const pick = (list) => list[Math.floor(next() * list.length)];
  return { next, between, skewed, pick, chance: (p) => next() < p };
}

function sentence(r, words) {
  const out = [];
  for (let i = 0; i < words; i++) {
    const roll = r.next();
    if (roll < 0.34) out.push(r.skewed(GLUE));
    else if (roll < 0.66) out.push(r.skewed(NOUNS));
    else if (roll < 0.8) out.push(r.skewed(VERBS));
    else if (roll < 0.92) out.push(r.skewed(ADJECTIVES));
    else out.push(detail(r));
  }
  const text = out.join(" ");
  return text[0].toUpperCase() + text.slice(1) + (r.chance(0.1) ? "?" : ".");
}

// The specifics that make each task's text its own.
function detail(r) {
  switch (r.between(0, 7)) {
    case 0: return r.pick(PEOPLE);
    case 1: return `#${r.between(10, 9999)}`;
    case 2: return `${r.pick(FOLDERS)}/${r.skewed(NOUNS)}_${r.skewed(NOUNS)}.${r.pick(EXTENSIONS)}`;
    case 3: return `https://${r.pick(SITES)}/${r.skewed(NOUNS)}/${r.between(100, 99999)}`;
    case 4: return `${r.between(1, 500)} ${r.pick(["ms", "MB", "KiB", "users", "rows", "%", "s"])}`;
    case 5: return r.pick(CLIENTS);
    case 6: return `v${r.between(1, 9)}.${r.between(0, 30)}.${r.between(0, 99)}`;
    default: return r.next().toString(36).slice(2, 2 + r.between(6, 10));
  }
}

/** A task title: a verb, what it is about, and often where. */
export function title(r) {
  const words = [r.skewed(VERBS), ...(r.chance(0.5) ? [r.skewed(ADJECTIVES)] : []), r.skewed(NOUNS)];
  if (r.chance(0.6)) words.push(r.pick(["in", "on", "for", "after", "from", "when"]), r.chance(0.5) ? r.skewed(NOUNS) : r.skewed(ADJECTIVES), r.skewed(NOUNS));
  if (r.chance(0.25)) words.push(`(${detail(r)})`);
  const text = words.join(" ");
  return text[0].toUpperCase() + text.slice(1);
}

/** Paragraphs of a description: a third of tasks have none, most a few sentences, some many. */
export function paragraphs(r) {
  const roll = r.next();
  const count = roll < 0.33 ? 0 : roll < 0.85 ? r.between(1, 2) : r.between(3, 6);
  return Array.from({ length: count }, () => Array.from({ length: r.between(1, 4) }, () => sentence(r, r.between(6, 22))).join(" "));
}

const escapeHtml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

/** The description as the rich-text editor saves it: paragraphs, now and then a list or a bold word. */
export function html(r, paras) {
  return paras
    .map((p) => {
      if (r.chance(0.2)) return `<ul>${p.split(". ").map((item) => `<li>${escapeHtml(item)}</li>`).join("")}</ul>`;
      const words = escapeHtml(p).split(" ");
      if (words.length > 3 && r.chance(0.4)) words[1] = `<strong>${words[1]}</strong>`;
      return `<p>${words.join(" ")}</p>`;
    })
    .join("");
}

/** A comment: mostly a line or two, sometimes a paragraph. */
export function comment(r) {
  return Array.from({ length: r.chance(0.8) ? 1 : r.between(2, 4) }, () => sentence(r, r.between(3, 18))).join(" ");
}

/** Checklist items: none on half the tasks, otherwise two to seven short steps. */
export function checklist(r) {
  if (r.chance(0.5)) return [];
  return Array.from({ length: r.between(2, 7) }, () => ({ text: title(r), done: r.chance(0.4) }));
}

export const TAGS = ["Design", "Backend", "Frontend", "QA", "Bug", "Content", "Research", "Infra", "Docs", ""];
export const STATUSES = ["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"];
export const PRIORITIES = ["High", "Medium", "Low"];

/** A person's display name. */
export function personName(r) {
  return `${r.pick(PEOPLE)} ${r.pick(["Okafor", "Lindqvist", "Moreau", "Nakamura", "Silva", "Kowalski", "Haddad", "Novak", "Ferreira", "Brennan"])}`;
}
