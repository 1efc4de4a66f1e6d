// What PostgreSQL's own rules and the stored files should say about a database
// after a crash, checked from outside: every index matches its table
// (amcheck), every foreign key, check and unique rule holds when asked again,
// and the files folder holds exactly the files that rows name.
import { readdirSync, existsSync } from 'node:fs';

const rows = (sql, query) => sql(query).split('\n').filter(Boolean).map((line) => line.split('|'));

export function integrityProblems(sql, filesDir) {
  const problems = [];
  const count = (query) => Number(sql(query).trim());
  sql('SET client_min_messages = warning; CREATE EXTENSION IF NOT EXISTS amcheck');
  for (const [index] of rows(sql, `SELECT c.oid::regclass FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid
      JOIN pg_am am ON am.oid = c.relam WHERE am.amname = 'btree' AND c.relnamespace = 'public'::regnamespace`)) {
    try {
      sql(`SELECT bt_index_check('${index}'::regclass, true)`);
    } catch (e) {
      problems.push(`index ${index}: ${e.stderr ?? e.message}`);
    }
  }
  const columns = (rel, keys) => `(SELECT string_agg(quote_ident(a.attname), ',' ORDER BY k.ord)
      FROM unnest(${keys}) WITH ORDINALITY k(attnum, ord) JOIN pg_attribute a ON a.attrelid = ${rel} AND a.attnum = k.attnum)`;
  for (const [name, child, parent, from, to] of rows(sql, `SELECT conname, conrelid::regclass, confrelid::regclass,
      ${columns('conrelid', 'conkey')}, ${columns('confrelid', 'confkey')} FROM pg_constraint
      WHERE contype = 'f' AND connamespace = 'public'::regnamespace`)) {
    const f = from.split(','), t = to.split(',');
    const joined = f.map((col, i) => `p.${t[i]} = c.${col}`).join(' AND ');
    const orphans = count(`SELECT count(*) FROM ${child} c WHERE ${f.map((col) => `c.${col} IS NOT NULL`).join(' AND ')}
      AND NOT EXISTS (SELECT 1 FROM ${parent} p WHERE ${joined})`);
    if (orphans) problems.push(`foreign key ${name}: ${orphans} rows of ${child} without their ${parent}`);
  }
  for (const [name, table, definition] of rows(sql, `SELECT conname, conrelid::regclass, pg_get_constraintdef(oid)
      FROM pg_constraint WHERE contype = 'c' AND connamespace = 'public'::regnamespace`)) {
    const broken = count(`SELECT count(*) FROM ${table} WHERE NOT ${definition.replace(/^CHECK /, '').replace(/ NOT VALID$/, '')}`);
    if (broken) problems.push(`check ${name}: ${broken} rows of ${table}`);
  }
  for (const [index, table, cols] of rows(sql, `SELECT i.indexrelid::regclass, i.indrelid::regclass,
      ${columns('i.indrelid', 'i.indkey::int2[]')} FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid
      WHERE i.indisunique AND c.relnamespace = 'public'::regnamespace`)) {
    const twice = count(`SELECT count(*) FROM (SELECT ${cols} FROM ${table} GROUP BY ${cols} HAVING count(*) > 1) d`);
    if (twice) problems.push(`unique ${index}: ${twice} values of ${table} held twice`);
  }
  const named = new Set(sql(`SELECT file FROM attachments UNION SELECT avatar_file FROM users WHERE avatar_file IS NOT NULL`)
    .split('\n').filter(Boolean));
  const stored = new Set(existsSync(filesDir) ? readdirSync(filesDir) : []);
  for (const file of stored) if (!named.has(file)) problems.push(`stored file ${file} has no row`);
  for (const file of named) if (!stored.has(file)) problems.push(`row names the missing file ${file}`);
  return problems;
}
