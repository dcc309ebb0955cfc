#!/usr/bin/env node
// One Read of a tag at a time through node-opcua's own client, for bench_asuan to print beside
// the station's library against the same server in the same run.
//   leitura-node-opcua.js URL NODEID N   prints "p50 MS p99 MS" of N timed reads (after 50 untimed)
"use strict";

const path = require("path");

function carregar(nome) {
    const pastas = [process.env.ORVEX_NODE_MODULES, path.join(__dirname, "..", "scripts", "node_modules")].filter(Boolean);
    for (const pasta of pastas) {
        try {
            return require(require.resolve(nome, { paths: [pasta] }));
        } catch {
            // the next folder
        }
    }
    process.stderr.write(`leitura-node-opcua: cannot find the npm package ${nome}\n`);
    process.exit(2);
}

function percentil(valores, p) {
    const ordenados = [...valores].sort((a, b) => a - b);
    return ordenados[Math.min(ordenados.length - 1, Math.floor(p * ordenados.length))];
}

async function main() {
    const [url, noId, texto] = process.argv.slice(2);
    const vezes = Number(texto);
    if (!url || !noId || !(vezes > 0)) {
        process.stderr.write("usage: leitura-node-opcua.js URL NODEID N\n");
        process.exit(1);
    }
    const { OPCUAClient, MessageSecurityMode, SecurityPolicy, AttributeIds } = carregar("node-opcua-client");
    const cliente = OPCUAClient.create({
        securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None, endpointMustExist: false,
        connectionStrategy: { maxRetry: 0 },
    });
    await cliente.connect(url);
    const sessao = await cliente.createSession();
    const ler = () => sessao.read({ nodeId: noId, attributeId: AttributeIds.Value });
    for (let i = 0; i < 50; ++i)
        await ler();
    const ms = [];
    for (let i = 0; i < vezes; ++i) {
        const inicio = process.hrtime.bigint();
        await ler();
        ms.push(Number(process.hrtime.bigint() - inicio) / 1e6);
    }
    process.stdout.write(`p50 ${percentil(ms, 0.5).toFixed(3)} p99 ${percentil(ms, 0.99).toFixed(3)}\n`);
    await sessao.close();
    await cliente.disconnect();
}

main().catch((e) => {
    process.stderr.write(`leitura-node-opcua: ${e.message}\n`);
    process.exit(2);
});
