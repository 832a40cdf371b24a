#!/usr/bin/env node
// Writes a tiny, deterministic BERT-type embedding model in the GGUF format, for tests and local
// trials of search by meaning without a real model. Words of one planted group share a meaning
// vector, so "automobile" lies next to "car" although the two share no letters. Attention and
// feed-forward weights are zero: every token passes through as its own normalised meaning, and
// mean pooling gives the average meaning of a text's words.
//
//   node scripts/tiny-embedding-model.mjs <file.gguf>
import fs from "node:fs";
import { fileURLToPath } from "node:url";

export const TINY_MODEL_DIMS = 64;
const LAYERS = 2;
const HEADS = 4;
const FEED_FORWARD = 128;
const CONTEXT = 512;
const ALIGNMENT = 32;

/** Words that mean the same to the tiny model. */
export const SYNONYM_GROUPS = [
  ["car", "cars", "automobile", "automobiles", "vehicle", "vehicles", "motorcar"],
  ["boat", "boats", "ship", "ships", "vessel", "yacht"],
  ["garden", "gardens", "allotment", "orchard", "greenhouse"],
  ["money", "budget", "funds", "finance", "cash", "costs"],
  ["doctor", "physician", "medic", "clinic", "hospital"],
  ["meeting", "meetings", "standup", "agenda", "minutes"],
  ["recipe", "recipes", "cooking", "kitchen", "dinner", "meal"],
  ["holiday", "vacation", "trip", "travel", "journey"],
  ["music", "song", "songs", "melody", "concert"],
  ["house", "home", "flat", "apartment", "dwelling"],
];

/** Words that carry no meaning of their own: they add nothing to a text's vector. */
const STOP_WORDS = `the a an and or of to in on at for with by from about is are was were be been
it this that these those my your our their we you they he she i not no yes all any some more most
other`.split(/\s+/);

const COMMON_WORDS =
  `new old good great big small long short high low first last next early late today tomorrow
week month year day time people person team project plan plans notes note page pages list ideas
idea work working office desk email call phone book books read write writing draft report reports
engine engines wheel wheels road roads drive driving fuel tyre tyres sail sea harbour water river
flower flowers tomato tomatoes basil seed seeds soil tree trees bank pay paid price invoice tax
nurse health ill medicine pill appointment talk talked discuss decision decisions action actions
bread soup salt sugar oven bake baking flight hotel beach mountain city guitar piano band sing room
kitchen roof door window garden rent street`.split(/\s+/);

function vocabulary() {
  const words = new Set([...SYNONYM_GROUPS.flat(), ...STOP_WORDS, ...COMMON_WORDS]);
  // Word-start pieces carry the engine's word-boundary mark; letters cover every other word.
  const tokens = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"];
  for (const word of [...words].sort()) tokens.push(`\u2581${word}`);
  for (const letter of "abcdefghijklmnopqrstuvwxyz0123456789") tokens.push(`\u2581${letter}`);
  for (const letter of "abcdefghijklmnopqrstuvwxyz0123456789") tokens.push(letter);
  for (const mark of ".,;:!?'\"()-/&") tokens.push(`\u2581${mark}`);
  return [...new Set(tokens)];
}

// A deterministic pseudo-random stream (xorshift32), so the file is the same on every run.
function randomSigns(seed, count) {
  let state = seed || 1;
  const values = new Float32Array(count);
  for (let i = 0; i < count; i++) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    values[i] = state & 1 ? 1 : -1;
  }
  return values;
}

function wordSeed(text) {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  return h >>> 0;
}

// Balanced signs have zero mean, so layer normalisation keeps each meaning's direction.
function meaningVector(key) {
  const half = randomSigns(wordSeed(key), TINY_MODEL_DIMS / 2);
  const vector = new Float32Array(TINY_MODEL_DIMS);
  half.forEach((sign, i) => {
    vector[2 * i] = sign;
    vector[2 * i + 1] = -sign;
  });
  const order = randomSigns(wordSeed(`${key}#order`), TINY_MODEL_DIMS);
  for (let i = 0; i < TINY_MODEL_DIMS; i += 2) {
    if (order[i] < 0) [vector[i], vector[i + 1]] = [vector[i + 1], vector[i]];
  }
  return vector;
}

function tokenEmbeddings(tokens) {
  const groupOf = new Map();
  const stop = new Set(STOP_WORDS);
  SYNONYM_GROUPS.forEach((group, g) => group.forEach((word) => groupOf.set(word, `group${g}`)));
  const data = new Float32Array(tokens.length * TINY_MODEL_DIMS);
  tokens.forEach((token, t) => {
    if (token.startsWith("[")) return; // special tokens add nothing to the mean
    const word = token.replace("\u2581", "");
    if (stop.has(word)) return;
    data.set(meaningVector(groupOf.get(word) ?? word), t * TINY_MODEL_DIMS);
  });
  return data;
}

class Writer {
  constructor() {
    this.parts = [];
    this.length = 0;
  }
  push(buffer) {
    this.parts.push(buffer);
    this.length += buffer.length;
  }
  u32(value) {
    const b = Buffer.alloc(4);
    b.writeUInt32LE(value);
    this.push(b);
  }
  i32(value) {
    const b = Buffer.alloc(4);
    b.writeInt32LE(value);
    this.push(b);
  }
  u64(value) {
    const b = Buffer.alloc(8);
    b.writeBigUInt64LE(BigInt(value));
    this.push(b);
  }
  f32(value) {
    const b = Buffer.alloc(4);
    b.writeFloatLE(value);
    this.push(b);
  }
  string(text) {
    const bytes = Buffer.from(text, "utf8");
    this.u64(bytes.length);
    this.push(bytes);
  }
  pad(alignment) {
    const extra = (alignment - (this.length % alignment)) % alignment;
    if (extra) this.push(Buffer.alloc(extra));
  }
}

const TYPE = { u32: 4, i32: 5, f32: 6, bool: 7, string: 8, array: 9 };

function writeValue(w, type, value) {
  if (type === "u32") w.u32(value);
  else if (type === "i32") w.i32(value);
  else if (type === "f32") w.f32(value);
  else if (type === "bool") w.push(Buffer.from([value ? 1 : 0]));
  else if (type === "string") w.string(value);
}

/** The bytes of the tiny model: the same bytes on every run. */
export function tinyEmbeddingModel() {
  const tokens = vocabulary();
  const n = TINY_MODEL_DIMS;
  const zeros = (count) => new Float32Array(count);
  const ones = (count) => new Float32Array(count).fill(1);
  const tensors = [
    ["token_embd.weight", [n, tokens.length], tokenEmbeddings(tokens)],
    ["token_types.weight", [n, 2], zeros(n * 2)],
    ["position_embd.weight", [n, CONTEXT], zeros(n * CONTEXT)],
    ["token_embd_norm.weight", [n], ones(n)],
    ["token_embd_norm.bias", [n], zeros(n)],
  ];
  for (let i = 0; i < LAYERS; i++) {
    for (const part of ["attn_q", "attn_k", "attn_v", "attn_output"]) {
      tensors.push([`blk.${i}.${part}.weight`, [n, n], zeros(n * n)]);
      tensors.push([`blk.${i}.${part}.bias`, [n], zeros(n)]);
    }
    tensors.push([`blk.${i}.attn_output_norm.weight`, [n], ones(n)]);
    tensors.push([`blk.${i}.attn_output_norm.bias`, [n], zeros(n)]);
    tensors.push([`blk.${i}.ffn_up.weight`, [n, FEED_FORWARD], zeros(n * FEED_FORWARD)]);
    tensors.push([`blk.${i}.ffn_up.bias`, [FEED_FORWARD], zeros(FEED_FORWARD)]);
    tensors.push([`blk.${i}.ffn_down.weight`, [FEED_FORWARD, n], zeros(FEED_FORWARD * n)]);
    tensors.push([`blk.${i}.ffn_down.bias`, [n], zeros(n)]);
    tensors.push([`blk.${i}.layer_output_norm.weight`, [n], ones(n)]);
    tensors.push([`blk.${i}.layer_output_norm.bias`, [n], zeros(n)]);
  }
  const metadata = [
    ["general.architecture", "string", "bert"],
    ["general.name", "string", "pagewell-tiny-embedding"],
    ["general.alignment", "u32", ALIGNMENT],
    ["bert.context_length", "u32", CONTEXT],
    ["bert.embedding_length", "u32", n],
    ["bert.feed_forward_length", "u32", FEED_FORWARD],
    ["bert.block_count", "u32", LAYERS],
    ["bert.attention.head_count", "u32", HEADS],
    ["bert.attention.layer_norm_epsilon", "f32", 1e-12],
    ["bert.attention.causal", "bool", false],
    ["bert.pooling_type", "u32", 1],
    ["tokenizer.ggml.model", "string", "bert"],
    ["tokenizer.ggml.tokens", ["array", "string"], tokens],
    ["tokenizer.ggml.token_type", ["array", "i32"], tokens.map((t) => (t.startsWith("[") ? 3 : 1))],
    ["tokenizer.ggml.token_type_count", "u32", 2],
    ["tokenizer.ggml.padding_token_id", "u32", 0],
    ["tokenizer.ggml.unknown_token_id", "u32", 1],
    ["tokenizer.ggml.bos_token_id", "u32", 2],
    ["tokenizer.ggml.cls_token_id", "u32", 2],
    ["tokenizer.ggml.seperator_token_id", "u32", 3],
    ["tokenizer.ggml.mask_token_id", "u32", 4],
    ["tokenizer.ggml.add_bos_token", "bool", true],
    ["tokenizer.ggml.add_eos_token", "bool", false],
  ];

  const w = new Writer();
  w.push(Buffer.from("GGUF", "latin1"));
  w.u32(3);
  w.u64(tensors.length);
  w.u64(metadata.length);
  for (const [key, type, value] of metadata) {
    w.string(key);
    if (Array.isArray(type)) {
      w.u32(TYPE.array);
      w.u32(TYPE[type[1]]);
      w.u64(value.length);
      for (const item of value) writeValue(w, type[1], item);
    } else {
      w.u32(TYPE[type]);
      writeValue(w, type, value);
    }
  }
  let offset = 0;
  for (const [name, shape, data] of tensors) {
    w.string(name);
    w.u32(shape.length);
    for (const d of shape) w.u64(d);
    w.u32(0); // 32-bit floats
    w.u64(offset);
    offset += Math.ceil(data.byteLength / ALIGNMENT) * ALIGNMENT;
  }
  w.pad(ALIGNMENT);
  for (const [, , data] of tensors) {
    w.push(Buffer.from(data.buffer, data.byteOffset, data.byteLength));
    w.pad(ALIGNMENT);
  }
  return Buffer.concat(w.parts);
}

/** Writes the tiny model to a file. */
export function writeTinyEmbeddingModel(file) {
  fs.writeFileSync(file, tinyEmbeddingModel());
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const file = process.argv[2];
  if (!file) {
    console.error("usage: node scripts/tiny-embedding-model.mjs <file.gguf>");
    process.exit(2);
  }
  writeTinyEmbeddingModel(file);
}
