#!/usr/bin/env node
// Turns stored ZPL labels (the label printer simulator's rotulo_NNNN.zpl files, say) into PNG
// pictures, so a run without a printer can still be looked at.
//   node scripts/render-zpl.js [--largura MM] [--altura MM] [--dpmm N] OUTDIR FILE.zpl...
// Writes OUTDIR/FILE.png for each file; a file holding several labels gives FILE.png,
// FILE_2.png, ... Prints one line per picture: its path and size in dots.
// Exit status: 0 all rendered, 1 bad arguments or renderer missing, 2 some file failed.
"use strict";
const fs = require("node:fs");
const path = require("node:path");

const USO =
  "usage: node scripts/render-zpl.js [--largura MM] [--altura MM] [--dpmm N] OUTDIR FILE.zpl...\n" +
  "Label size defaults to 100 x 60 mm at 8 dots per mm (203 dpi); 12 is 300 dpi, 24 is 600 dpi.\n";

function interpretar(args) {
  const o = { larguraMm: 100, alturaMm: 60, dpmm: 8, arquivos: [] };
  const numeros = { "--largura": "larguraMm", "--altura": "alturaMm", "--dpmm": "dpmm" };
  for (let i = 0; i < args.length; ++i) {
    const a = args[i];
    if (a === "--help") return { ajuda: true };
    if (a in numeros) {
      const n = Number(args[++i]);
      if (!(n > 0) || !Number.isFinite(n)) throw new Error(`option ${a} takes a positive number, not '${args[i] ?? ""}'`);
      o[numeros[a]] = n;
    } else if (a.startsWith("--")) {
      throw new Error(`unknown option '${a}'`);
    } else if (o.saida === undefined) {
      o.saida = a;
    } else {
      o.arquivos.push(a);
    }
  }
  if (o.saida === undefined || o.arquivos.length === 0) throw new Error("an output folder and at least one ZPL file are needed");
  return o;
}

// Width and height from the PNG header, which also proves the renderer gave a picture.
function tamanhoPng(png) {
  const assinatura = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (png.length < 24 || !png.subarray(0, 8).equals(assinatura) || png.toString("latin1", 12, 16) !== "IHDR")
    throw new Error("the renderer gave no PNG picture");
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

async function main() {
  let o;
  try {
    o = interpretar(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`render-zpl: ${e.message}\n${USO}`);
    return 1;
  }
  if (o.ajuda) {
    process.stdout.write(USO);
    return 0;
  }
  let renderizador;
  try {
    renderizador = require("zpl-renderer-js");
  } catch (e) {
    process.stderr.write("render-zpl: zpl-renderer-js is not installed; scripts/install-deps.sh installs it\n");
    return 1;
  }
  const { api } = await renderizador.ready;
  fs.mkdirSync(o.saida, { recursive: true });
  let falhas = 0;
  for (const arquivo of o.arquivos) {
    try {
      // The station sends labels as UTF-8.
      const zpl = fs.readFileSync(arquivo, "utf8");
      if (!/\^XZ/i.test(zpl)) throw new Error("no complete label (^XA..^XZ)");
      const imagens = await api.zplToBase64MultipleAsync(zpl, o.larguraMm, o.alturaMm, o.dpmm);
      if (!imagens || imagens.length === 0) throw new Error("the renderer gave no picture");
      const base = path.basename(arquivo).replace(/\.[^.]*$/, "");
      imagens.forEach((b64, i) => {
        const png = Buffer.from(b64, "base64");
        const [largura, altura] = tamanhoPng(png);
        const destino = path.join(o.saida, `${base}${i === 0 ? "" : `_${i + 1}`}.png`);
        fs.writeFileSync(destino, png);
        process.stdout.write(`${destino}: ${largura}x${altura}\n`);
      });
    } catch (e) {
      ++falhas;
      process.stderr.write(`render-zpl: ${arquivo}: ${e.message}\n`);
    }
  }
  return falhas === 0 ? 0 : 2;
}

main().then(
  (status) => process.exit(status),
  (e) => {
    process.stderr.write(`render-zpl: ${e.stack || e}\n`);
    process.exit(2);
  }
);
