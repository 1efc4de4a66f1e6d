// A stand-in for the parts of the GitHub and GitLab REST APIs the server
// calls, over HTTPS on a free loopback port. It keeps its own repositories and
// issues, records every call, and can be told to fail, hang or page.
import { createServer } from 'node:https';
import { execFileSync } from 'node:child_process';
import { generateKeyPairSync, createVerify } from 'node:crypto';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const GITHUB_USER = 'octo';
export const GITLAB_USER = 'tanuki';

function certificate(dir) {
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=localhost',
    '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1', '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem')],
  { stdio: 'ignore' });
  return { key: readFileSync(join(dir, 'key.pem')), cert: readFileSync(join(dir, 'cert.pem')) };
}

function verifyJwt(token, publicKey) {
  const [header, claims, signature] = (token ?? '').split('.');
  if (!signature) return null;
  const verify = createVerify('RSA-SHA256');
  verify.update(`${header}.${claims}`);
  if (!verify.verify(publicKey, Buffer.from(signature, 'base64url'))) return null;
  const body = JSON.parse(Buffer.from(claims, 'base64url').toString());
  const now = Date.now() / 1000;
  return body.iat <= now && body.exp > now ? body : null;
}

export async function startStandIn({ appId = '4242' } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-git-stand-in-'));
  const tls = certificate(dir);
  const { privateKey, publicKey } = generateKeyPairSync('rsa', { modulusLength: 2048 });
  const keyFile = join(dir, 'app.pem');
  writeFileSync(keyFile, privateKey.export({ type: 'pkcs1', format: 'pem' }));

  const state = {
    calls: [],
    rules: [], // { method, path: RegExp, status?, hang?, times }
    perPage: null, // overrides the page size asked for
    installations: [{ id: 11, login: GITHUB_USER }],
    repos: new Map(), // installation id -> [repo]
    issues: new Map(), // "owner/name" or gitlab project id -> [issue]
    userTokens: new Set(),
    installationTokens: new Set(),
    gitlabProjects: [],
  };
  let nextId = 5000;
  const repo = (full_name, extra = {}) => ({ id: nextId++, full_name, visibility: 'private', private: true, archived: false, disabled: false, has_issues: true, html_url: `https://github.example/${full_name}`, ...extra });
  state.repos.set(11, [repo(`${GITHUB_USER}/booking-api`), repo(`${GITHUB_USER}/web-shop`, { visibility: 'public', private: false }), repo(`${GITHUB_USER}/old-site`, { archived: true })]);

  const hanging = new Set();
  const server = createServer(tls, (req, res) => {
    let raw = '';
    req.on('data', (d) => (raw += d));
    req.on('end', () => {
      const url = new URL(req.url, 'https://stand-in');
      let body = {};
      if (raw) {
        try {
          body = req.headers['content-type']?.includes('json') ? JSON.parse(raw) : Object.fromEntries(new URLSearchParams(raw));
        } catch {
          body = { unreadable: raw };
        }
      }
      if (url.pathname.startsWith('/__stand-in/')) return send(res, 200, control(req.method, url, body));
      const call = { method: req.method, path: url.pathname, query: Object.fromEntries(url.searchParams), body, auth: req.headers.authorization ?? '' };
      state.calls.push(call);
      const rule = state.rules.find((r) => r.times > 0 && r.method === req.method && r.path.test(url.pathname));
      if (rule) rule.times -= 1;
      if (rule && rule.status) return send(res, rule.status, { message: rule.message ?? 'The stand-in was told to fail' });
      const answer = route(call);
      if (rule && rule.hang) {
        hanging.add(res);
        return; // the change is made, but the answer never comes
      }
      send(res, answer.status ?? 200, answer.body, answer.headers);
    });
  });

  // Lets a test in another process steer the stand-in and read what it got.
  function control(method, url, body) {
    const what = url.pathname.slice('/__stand-in/'.length);
    if (method === 'POST' && what === 'fail') state.rules.push({ method: body.method, path: new RegExp(body.path), status: body.status, times: body.times ?? 1, message: body.message });
    if (method === 'POST' && what === 'hang') state.rules.push({ method: body.method, path: new RegExp(body.path), hang: true, times: body.times ?? 1 });
    if (what === 'calls') return state.calls.filter((c) => c.method === url.searchParams.get('method') && new RegExp(url.searchParams.get('path') ?? '').test(c.path)).map(({ method, path, query, body }) => ({ method, path, query, body }));
    if (what === 'issues') return state.issues.get(url.searchParams.get('repo')) ?? [];
    return {};
  }

  function send(res, status, body, headers = {}) {
    res.writeHead(status, { 'content-type': 'application/json', ...headers });
    res.end(body === undefined ? '' : JSON.stringify(body));
  }

  function paged(items, query, path) {
    const per = state.perPage ?? Number(query.per_page ?? 30);
    const page = Number(query.page ?? 1);
    const slice = items.slice((page - 1) * per, page * per);
    const headers = page * per < items.length ? { link: `<https://stand-in${path}?page=${page + 1}>; rel="next"` } : {};
    return { slice, headers };
  }

  const bearer = (call) => call.auth.replace(/^Bearer /, '');
  const userOk = (call) => state.userTokens.has(bearer(call));
  const installationOk = (call) => state.installationTokens.has(bearer(call));
  const unauthorized = { status: 401, body: { message: 'Bad credentials' } };

  function route(call) {
    const { method, path, query, body } = call;
    let m;
    // GitHub sign-in and API
    if (method === 'POST' && path === '/login/oauth/access_token') {
      if (body.client_secret !== 'github-secret') return { body: { error: 'incorrect_client_credentials' } };
      const token = `ghu_${nextId++}`;
      state.userTokens.add(token);
      return { body: { access_token: token, refresh_token: `ghr_${nextId++}`, expires_in: 28800, token_type: 'bearer' } };
    }
    if (method === 'GET' && path === '/user') return userOk(call) ? { body: { login: GITHUB_USER } } : unauthorized;
    if (method === 'GET' && path === '/user/installations') {
      if (!userOk(call)) return unauthorized;
      const { slice, headers } = paged(state.installations, query, path);
      return { body: { total_count: state.installations.length, installations: slice.map((i) => ({ id: i.id, account: { login: i.login } })) }, headers };
    }
    if (method === 'GET' && (m = path.match(/^\/user\/installations\/(\d+)\/repositories$/))) {
      if (!userOk(call)) return unauthorized;
      const all = state.repos.get(Number(m[1])) ?? [];
      const { slice, headers } = paged(all, query, path);
      return { body: { total_count: all.length, repositories: slice }, headers };
    }
    if (method === 'POST' && (m = path.match(/^\/app\/installations\/(\d+)\/access_tokens$/))) {
      const claims = verifyJwt(bearer(call), publicKey);
      if (!claims || String(claims.iss) !== appId) return unauthorized;
      const token = `ghs_${nextId++}`;
      state.installationTokens.add(token);
      return { status: 201, body: { token, expires_at: new Date(Date.now() + 3600e3).toISOString().replace(/\.\d+Z$/, 'Z') } };
    }
    if (method === 'POST' && (path === '/user/repos' || (m = path.match(/^\/orgs\/([^/]+)\/repos$/)))) {
      if (!userOk(call)) return unauthorized;
      const owner = m ? decodeURIComponent(m[1]) : GITHUB_USER;
      const created = repo(`${owner}/${body.name}`, { visibility: body.private ? 'private' : 'public', private: body.private });
      state.repos.set(11, [...(state.repos.get(11) ?? []), created]);
      return { status: 201, body: created };
    }
    if ((m = path.match(/^\/repos\/([^/]+)\/([^/]+)(\/.*)?$/))) {
      const full = `${decodeURIComponent(m[1])}/${decodeURIComponent(m[2])}`;
      const rest = m[3] ?? '';
      const found = [...state.repos.values()].flat().find((r) => r.full_name === full);
      if (rest === '/installation' && method === 'GET') {
        const claims = verifyJwt(bearer(call), publicKey);
        if (!claims) return unauthorized;
        return found ? { body: { id: 11 } } : { status: 404, body: { message: 'Not Found' } };
      }
      if (!found) return { status: 404, body: { message: 'Not Found' } };
      if (rest === '' && method === 'GET') return userOk(call) ? { body: found } : unauthorized;
      if (!installationOk(call)) return unauthorized;
      const list = state.issues.get(full) ?? [];
      state.issues.set(full, list);
      if (rest === '/issues' && method === 'POST') {
        const issue = { number: list.length + 1, title: body.title, body: body.body, state: 'open', labels: (body.labels ?? []).map((name) => ({ name })), html_url: `https://github.example/${full}/issues/${list.length + 1}` };
        list.push(issue);
        return { status: 201, body: issue };
      }
      if (rest === '/issues' && method === 'GET') return { body: [...list].reverse() };
      const n = rest.match(/^\/issues\/(\d+)$/);
      const issue = n && list.find((i) => i.number === Number(n[1]));
      if (issue && method === 'GET') return { body: issue };
      if (issue && method === 'PATCH') {
        if (body.state) issue.state = body.state;
        if (body.labels) issue.labels = body.labels.map((name) => ({ name }));
        return { body: issue };
      }
      return { status: 404, body: { message: 'Not Found' } };
    }
    // GitLab sign-in and API
    if (method === 'POST' && path === '/oauth/token') {
      if (body.client_secret !== 'gitlab-secret') return { status: 401, body: { error: 'invalid_client' } };
      const token = `glpat_${nextId++}`;
      state.userTokens.add(token);
      return { body: { access_token: token, refresh_token: `glrt_${nextId++}`, expires_in: 7200 } };
    }
    if (path.startsWith('/api/v4/')) {
      if (!userOk(call)) return unauthorized;
      const api = path.slice(7);
      if (method === 'GET' && api === '/user') return { body: { username: GITLAB_USER } };
      if (method === 'GET' && (m = api.match(/^\/namespaces\/(.+)$/))) return { body: { id: 77, full_path: decodeURIComponent(m[1]) } };
      if (method === 'POST' && api === '/projects') {
        const project = { id: nextId++, path_with_namespace: `${GITLAB_USER}/${body.path}`, visibility: body.visibility, web_url: `https://gitlab.example/${GITLAB_USER}/${body.path}` };
        state.gitlabProjects.push(project);
        return { status: 201, body: project };
      }
      if ((m = api.match(/^\/projects\/(\d+)\/issues(?:\/(\d+))?$/))) {
        const list = state.issues.get(Number(m[1])) ?? [];
        state.issues.set(Number(m[1]), list);
        if (!m[2] && method === 'POST') {
          const issue = { iid: list.length + 1, title: body.title, description: body.description, state: 'opened', labels: String(body.labels ?? '').split(',').filter(Boolean), web_url: `https://gitlab.example/issues/${list.length + 1}` };
          list.push(issue);
          return { status: 201, body: issue };
        }
        if (!m[2] && method === 'GET') return { body: list.filter((i) => !query.search || i.description.includes(query.search)) };
        const issue = list.find((i) => i.iid === Number(m[2]));
        if (issue && method === 'GET') return { body: issue };
        if (issue && method === 'PUT') {
          if (body.state_event) issue.state = body.state_event === 'close' ? 'closed' : 'opened';
          const remove = String(body.remove_labels ?? '').split(',');
          issue.labels = [...issue.labels.filter((l) => !remove.includes(l)), ...String(body.add_labels ?? '').split(',').filter(Boolean)];
          return { body: issue };
        }
      }
      if (method === 'GET' && (m = api.match(/^\/projects\/(.+)$/))) {
        const found = state.gitlabProjects.find((p) => p.path_with_namespace === decodeURIComponent(m[1]));
        return found ? { body: found } : { status: 404, body: { message: '404 Project Not Found' } };
      }
    }
    return { status: 404, body: { message: 'Not Found' } };
  }

  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `https://127.0.0.1:${server.address().port}`;
  return {
    base,
    state,
    caFile: join(dir, 'cert.pem'),
    certificate: tls.cert.toString(),
    /** Settings that point orbilo-server here, as its environment. */
    env: {
      GITHUB_CLIENT_ID: 'github-client', GITHUB_CLIENT_SECRET: 'github-secret', GITHUB_APP_ID: appId, GITHUB_PRIVATE_KEY_FILE: keyFile,
      GITHUB_URL: base, GITHUB_API_URL: base, GITLAB_CLIENT_ID: 'gitlab-client', GITLAB_CLIENT_SECRET: 'gitlab-secret', GITLAB_URL: base,
      ORBILO_GIT_CA_FILE: join(dir, 'cert.pem'),
    },
    calls: (method, pattern) => state.calls.filter((c) => c.method === method && pattern.test(c.path)),
    failNext: (method, path, status, times = 1, message) => state.rules.push({ method, path, status, times, message }),
    hangNext: (method, path, times = 1) => state.rules.push({ method, path, hang: true, times }),
    issuesOf: (key) => state.issues.get(key) ?? [],
    async stop() {
      for (const res of hanging) res.destroy();
      server.closeAllConnections?.();
      await new Promise((r) => server.close(r));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
