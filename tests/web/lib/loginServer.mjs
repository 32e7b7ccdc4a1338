// The publisher's login check, played by a local HTTPS server on a loopback port the
// system picks, with a certificate made when it starts. It checks the form as the
// publisher does: the fields in their order and their signature with the shared key.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';

export const kCheckPath = '/fusion/cp/user/checkToken';
const kOrder = ['ukey', 'appId', 'time', 'token', 'sign'];

export const md5Hex = (text) => crypto.createHash('md5').update(text, 'utf8').digest('hex');

// A self-signed certificate for 127.0.0.1, good for a day, and the base64 SHA-256 of its
// public key, which is what chromium is told to trust.
export function makeCertificate(dir) {
  const key = path.join(dir, 'key.pem');
  const cert = path.join(dir, 'cert.pem');
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key, '-out', cert, '-days', '1',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
  ], { stdio: ['ignore', 'ignore', 'pipe'] });
  const spkiDer = crypto.createPublicKey(fs.readFileSync(cert)).export({ type: 'spki', format: 'der' });
  return {
    key: fs.readFileSync(key),
    cert: fs.readFileSync(cert),
    spki: crypto.createHash('sha256').update(spkiDer).digest('base64'),
  };
}

// The reply to one posted form, and why it was refused ('' when it was sound).
export function checkForm(body, sharedKey) {
  const fields = [...new URLSearchParams(body)];
  const names = fields.map(([name]) => name);
  if (names.join('&') !== kOrder.join('&')) return { code: 2, complaint: 'fields out of order', fields };
  const [ukey, appId, time, token, sign] = fields.map(([, value]) => value);
  const expected = md5Hex(`appId=${appId}&time=${time}&token=${token}&ukey=${ukey}&key=${sharedKey}`);
  if (sign !== expected) return { code: 3, complaint: 'bad sign', fields };
  return { code: 0, complaint: '', fields };
}

export class LoginServer {
  constructor(sharedKey) {
    this.sharedKey = sharedKey;
    this.received = [];
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bm-login-'));
  }

  async start() {
    const { key, cert, spki } = makeCertificate(this.dir);
    this.spki = spki;
    this.server = https.createServer({ key, cert }, (req, res) => this.handle(req, res));
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(0, '127.0.0.1', resolve);
    });
    this.host = `127.0.0.1:${this.server.address().port}`;
    return this;
  }

  handle(req, res) {
    // The page is served from another origin: a real check server names who may read it.
    const cors = {
      'Access-Control-Allow-Origin': req.headers.origin || '*',
      'Access-Control-Allow-Methods': 'POST, OPTIONS',
      'Access-Control-Allow-Headers': 'Content-Type',
      Connection: 'close',
    };
    const url = new URL(req.url, 'https://x');
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors).end();
      return;
    }
    if (req.method === 'GET' && url.pathname === '/hello') {
      res.writeHead(200, { ...cors, 'Content-Type': 'text/plain' }).end('hi');
      return;
    }
    if (req.method !== 'POST' || url.pathname !== kCheckPath) {
      res.writeHead(404, cors).end();
      return;
    }
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      const reply = checkForm(body, this.sharedKey);
      this.received.push(reply);
      const json = JSON.stringify(reply.code === 0 ? { code: 0, msg: 'ok' } : { code: reply.code, msg: reply.complaint });
      res.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end(json);
    });
  }

  async close() {
    if (this.server) {
      this.server.closeAllConnections?.();
      await new Promise((resolve) => this.server.close(() => resolve()));
    }
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

// The key the test server and the game share, and another that signs what it refuses.
export const kSharedKey = '0123456789abcdef0123456789abcdef';
export const kOtherKey = 'fedcba9876543210fedcba9876543210';

// A login server checking with `key` until `after` runs; returns a getter of it.
export function servedLoginServer({ before, after }, key = kSharedKey) {
  let server = null;
  before(async () => {
    server = await new LoginServer(key).start();
  });
  after(async () => {
    await server?.close();
  });
  return () => server;
}
