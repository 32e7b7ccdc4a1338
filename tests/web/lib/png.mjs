// Reads 8-bit PNG pictures (grey, RGB, RGBA, grey with alpha, not interlaced) into RGBA
// pixels, enough for the screenshots the game and the browser write.
import zlib from 'node:zlib';

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const kChannels = { 0: 1, 2: 3, 4: 2, 6: 4 };

export function decodePng(buf) {
  if (buf.length < 8 || !buf.subarray(0, 8).equals(kSignature)) throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const data = [];
  while (at + 8 <= buf.length) {
    const length = buf.readUInt32BE(at);
    const kind = buf.toString('latin1', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      type = body[9];
      interlace = body[12];
    } else if (kind === 'IDAT') {
      data.push(body);
    } else if (kind === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const channels = kChannels[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`PNG of a kind not read here (depth ${depth}, type ${type}, interlace ${interlace})`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = up[i];
      const c = i >= channels ? up[i - channels] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`PNG row filter ${filter}`);
      out[i] = v & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let p = 0; p < width * height; ++p) {
    const s = p * channels;
    const [r, g, b, al] =
      channels === 1 ? [rows[s], rows[s], rows[s], 255]
      : channels === 2 ? [rows[s], rows[s], rows[s], rows[s + 1]]
      : channels === 3 ? [rows[s], rows[s + 1], rows[s + 2], 255]
      : [rows[s], rows[s + 1], rows[s + 2], rows[s + 3]];
    rgba[p * 4] = r;
    rgba[p * 4 + 1] = g;
    rgba[p * 4 + 2] = b;
    rgba[p * 4 + 3] = al;
  }
  return { width, height, rgba };
}

// How two pictures of one size differ: the share of pixels whose largest channel
// difference passes `threshold`, and the mean channel difference over all of them.
export function comparePictures(a, b, threshold = 48) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`pictures of different sizes: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let differing = 0, sum = 0;
  const n = a.width * a.height;
  for (let p = 0; p < n; ++p) {
    let worst = 0;
    for (let ch = 0; ch < 3; ++ch) {
      const d = Math.abs(a.rgba[p * 4 + ch] - b.rgba[p * 4 + ch]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > threshold) ++differing;
  }
  return { differingShare: differing / n, meanDifference: sum / (n * 3) };
}
