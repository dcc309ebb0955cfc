#!/usr/bin/env node
// orvex-sim-asuan: plays the PLC of an Asuan packing line as a real OPC UA server (node-opcua),
// so the station's own OPC UA client is exercised against a stack it did not write.
//
// The PLC's side of the dialogue, one box at a time:
//   1. wait until the station sets the ready tag (DSR) to 1;
//   2. put the next reading in the 32 data tags, one character code per tag (0 = no character),
//      and set the data-ready tag (DTR) to 1;
//   3. wait until the station has reset both tags to 0, then go back to 1.
// One line on standard output per event, flushed, so a test or the demo can wait on it.
//
// The tags are Byte variables under the Objects folder, in their own namespace
// (urn:orvex:sim:asuan unless --namespace says otherwise), with string node ids equal to their
// names: Esteira.DSR, Esteira.DTR and Esteira.Dados[0] to Esteira.Dados[31] by default, the
// names of the demo's equipment row.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");

const PROGRAMA = "orvex-sim-asuan";
const TAGS_DADOS = 32;
// The station's write that triggers a drop, a stop or the end is still being answered when the
// event comes: the connections are cut only after its reply has left.
const GRACA_MS = 100;

const USO = `usage: orvex-sim-asuan [--porta N] [--endereco ADDR] [--arquivo PATH] [READING]...
Plays the PLC of an Asuan line as an OPC UA server (opc.tcp, security None, anonymous).
Each reading (the file's lines first, blank and '#' lines skipped, then the ones given on the
line; --arquivo - reads standard input) goes into the data tags when the station sets DSR = 1.
  --porta, --port N          TCP port (default 48010)
  --endereco, --host ADDR    address to listen on and to name in the endpoint (default 127.0.0.1)
  --arquivo, --file PATH     readings, one per line (at most 32 characters each)
  --namespace URI            namespace of the tags (default urn:orvex:sim:asuan)
  --dsr-tag NAME             ready tag the station writes (default Esteira.DSR)
  --dtr-tag NAME             data-ready tag (default Esteira.DTR)
  --data-tag NAME            data tags NAME[0] to NAME[31] (default Esteira.Dados)
  --long-tag NAME            a String tag of --long-size characters (default Esteira.Texto)
  --long-size N              its length (default 100000)
  --text-tag NAME=VALUE      one more String tag holding VALUE (may be repeated)
  --bytes-tag NAME=HEX       one more ByteString tag holding the bytes HEX (may be repeated)
  --byte-array-tag NAME=N    one more tag, an array of N Bytes 0, 1, 2... (may be repeated)
  --min-sampling MS          the tags' fastest sampling interval (default 0: on change)
  --opaque-tag NAME=HEX      one more Byte tag, 7, whose node id is opaque (the bytes HEX)
  --folders N                N folders under the Objects folder (Pasta1...), each with a
                             Byte tag (PastaK.Valor), so that a browse names several nodes
  --extra-namespace URI      one more namespace, registered after the tags' one (may be
                             repeated)
  --limit NAME=N             an operation limit of the server, e.g. MaxNodesPerRead=16
                             (may be repeated)
  --buffer-size N            largest message chunk the server sends or takes (at least 8192;
                             default: what the client proposes)
  --slow MS                  answer every service request MS milliseconds late
  --slow-only NAMES          only these services, e.g. Read,Write (default: all of them, the
                             session's opening too)
  --no-subscriptions         refuse CreateSubscription (BadTooManySubscriptions)
  --refuse SERVICE=STATUS    answer every SERVICE request (e.g. Browse) with a fault of STATUS
                             (e.g. BadUserAccessDenied) (may be repeated)
  --security MODE            offer only endpoints of MODE: Sign or SignAndEncrypt (policy
                             Basic256Sha256) instead of None
  --no-anonymous             take no anonymous user (a user name is asked for)
  --drop-after N             close every client connection once N readings were acknowledged
  --stop-after N             stop the server once N readings were acknowledged, and exit
  --come-back MS             with --stop-after: listen again MS milliseconds later instead
  --once                     exit when the station is ready again after the last reading
                             (else stay idle)
  --pki DIR                  folder of the server's certificate (default: a cache folder)
  --ajuda, --help, -h        this text
Exit status: 0 done, 1 bad options, 2 the server failed.
`;

// Everything this program prints goes through here: one line per event, never buffered.
function imprimir(texto) {
    fs.writeSync(1, texto + "\n");
}

function falhar(texto, codigo) {
    fs.writeSync(2, `${PROGRAMA}: ${texto}\n`);
    process.exit(codigo);
}

// ---- command line ----

function inteiro(nome, texto, minimo, maximo) {
    if (texto === undefined)
        throw new Error(`option ${nome} needs a value`);
    const n = Number(texto);
    if (!/^\d+$/.test(texto) || n < minimo || n > maximo)
        throw new Error(`option ${nome} takes a whole number from ${minimo} to ${maximo}, not '${texto}'`);
    return n;
}

// "NAME=VALUE" of the options that add a tag or set a limit.
function par(nome, texto) {
    const i = texto.indexOf("=");
    if (i <= 0)
        throw new Error(`option ${nome} takes NAME=VALUE, not '${texto}'`);
    return [texto.slice(0, i), texto.slice(i + 1)];
}

function bytesDoPar(nome, [tag, hex]) {
    if (!/^([0-9A-Fa-f]{2})*$/.test(hex))
        throw new Error(`option ${nome}: '${hex}' is not bytes in hex`);
    return [tag, Buffer.from(hex, "hex")];
}

function linhasUteis(conteudo) {
    return conteudo.split(/\r?\n/).map((l) => l.trim()).filter((l) => l !== "" && !l.startsWith("#"));
}

function lerLeituras(arquivo) {
    try {
        return linhasUteis(fs.readFileSync(arquivo === "-" ? 0 : arquivo, "latin1"));
    } catch (e) {
        throw new Error(`cannot read ${arquivo}: ${e.message}`);
    }
}

// A reading is sent as character codes, one byte per tag: it must fit the tags and a byte.
function conferirLeitura(leitura, numero) {
    if (leitura.length > TAGS_DADOS)
        throw new Error(`reading ${numero} has ${leitura.length} characters, the PLC has ${TAGS_DADOS} tags: '${leitura}'`);
    for (const c of leitura)
        if (c.charCodeAt(0) > 255 || c.charCodeAt(0) === 0)
            throw new Error(`reading ${numero} holds a character that is not one byte: '${leitura}'`);
}

function interpretarOpcoes(args) {
    const o = {
        porta: 48010,
        host: "127.0.0.1",
        arquivo: null,
        namespace: "urn:orvex:sim:asuan",
        tagDsr: "Esteira.DSR",
        tagDtr: "Esteira.DTR",
        tagDados: "Esteira.Dados",
        tagLonga: "Esteira.Texto",
        tamanhoLongo: 100000,
        tamanhoBuffer: 0,
        lentidaoMs: 0,
        servicosLentos: null, // null: every service
        semAssinaturas: false,
        seguranca: null, // null: None
        semAnonimo: false,
        derrubarApos: 0,
        pararApos: 0,
        voltarMs: -1,
        umaVez: false,
        pki: null,
        tagsTexto: [],
        tagsBytes: [],
        tagsVetor: [],
        tagsOpacas: [],
        amostragemMinima: 0,
        pastas: 0,
        espacosExtras: [],
        limites: {},
        recusas: {}, // request type name -> status code name
        ajuda: false,
        leituras: [],
    };
    const avulsas = [];
    const texto = (nome, i) => {
        if (i >= args.length)
            throw new Error(`option ${nome} needs a value`);
        return args[i];
    };
    for (let i = 0; i < args.length; ++i) {
        const a = args[i];
        if (!a.startsWith("-")) {
            avulsas.push(a);
            continue;
        }
        switch (a) {
        case "--port": case "--porta": o.porta = inteiro(a, args[++i], 1, 65535); break;
        case "--host": case "--endereco": o.host = texto(a, ++i); break;
        case "--file": case "--arquivo": o.arquivo = texto(a, ++i); break;
        case "--namespace": o.namespace = texto(a, ++i); break;
        case "--dsr-tag": o.tagDsr = texto(a, ++i); break;
        case "--dtr-tag": o.tagDtr = texto(a, ++i); break;
        case "--data-tag": o.tagDados = texto(a, ++i); break;
        case "--long-tag": o.tagLonga = texto(a, ++i); break;
        case "--long-size": o.tamanhoLongo = inteiro(a, args[++i], 0, 16 * 1024 * 1024); break;
        case "--buffer-size": o.tamanhoBuffer = inteiro(a, args[++i], 8192, 8 * 64 * 1024); break;
        case "--slow": o.lentidaoMs = inteiro(a, args[++i], 0, 3600000); break;
        case "--slow-only": o.servicosLentos = texto(a, ++i).split(",").map((n) => n.trim() + "Request"); break;
        case "--no-subscriptions": o.semAssinaturas = true; break;
        case "--security": {
            o.seguranca = texto(a, ++i);
            if (!["Sign", "SignAndEncrypt"].includes(o.seguranca))
                throw new Error(`option ${a} takes Sign or SignAndEncrypt, not '${o.seguranca}'`);
            break;
        }
        case "--no-anonymous": o.semAnonimo = true; break;
        case "--drop-after": o.derrubarApos = inteiro(a, args[++i], 1, 1000000); break;
        case "--stop-after": o.pararApos = inteiro(a, args[++i], 1, 1000000); break;
        case "--come-back": o.voltarMs = inteiro(a, args[++i], 0, 3600000); break;
        case "--text-tag": o.tagsTexto.push(par(a, texto(a, ++i))); break;
        case "--bytes-tag": o.tagsBytes.push(bytesDoPar(a, par(a, texto(a, ++i)))); break;
        case "--byte-array-tag": {
            const [nome, n] = par(a, texto(a, ++i));
            o.tagsVetor.push([nome, inteiro(a, n, 0, 16 * 1024 * 1024)]);
            break;
        }
        case "--min-sampling": o.amostragemMinima = inteiro(a, args[++i], 0, 3600000); break;
        case "--folders": o.pastas = inteiro(a, args[++i], 0, 1000); break;
        case "--opaque-tag": o.tagsOpacas.push(bytesDoPar(a, par(a, texto(a, ++i)))); break;
        case "--extra-namespace": o.espacosExtras.push(texto(a, ++i)); break;
        case "--limit": {
            const [nome, n] = par(a, texto(a, ++i));
            if (!/^MaxNodesPer[A-Za-z]+$|^MaxMonitoredItemsPerCall$/.test(nome))
                throw new Error(`option ${a}: '${nome}' is no operation limit`);
            o.limites[nome[0].toLowerCase() + nome.slice(1)] = inteiro(a, n, 0, 1000000);
            break;
        }
        case "--refuse": {
            const [servico, status] = par(a, texto(a, ++i));
            if (!/^Bad[A-Za-z]+$/.test(status))
                throw new Error(`option ${a}: '${status}' is no Bad status code name`);
            o.recusas[servico + "Request"] = status;
            break;
        }
        case "--once": o.umaVez = true; break;
        case "--pki": o.pki = texto(a, ++i); break;
        case "--help": case "--ajuda": case "-h": o.ajuda = true; break;
        default: throw new Error(`unknown option '${a}'\n${USO}`);
        }
    }
    if (o.ajuda)
        return o;
    if (o.voltarMs >= 0 && o.pararApos === 0)
        throw new Error("--come-back needs --stop-after");
    if (o.servicosLentos !== null && o.lentidaoMs === 0)
        throw new Error("--slow-only needs --slow");
    const nomes = [o.tagDsr, o.tagDtr, o.tagDados, o.tagLonga];
    if (nomes.some((n) => n === "") || new Set(nomes).size !== nomes.length)
        throw new Error("the tag names must be given and differ from one another");
    if (o.arquivo !== null)
        o.leituras = lerLeituras(o.arquivo);
    o.leituras.push(...avulsas);
    o.leituras.forEach((l, i) => conferirLeitura(l, i + 1));
    return o;
}

// ---- node-opcua ----

// The packages live in scripts/node_modules of the source tree (installed by
// scripts/install-deps.sh); ORVEX_NODE_MODULES names another folder holding them.
function carregar(nome) {
    const pastas = [process.env.ORVEX_NODE_MODULES, path.join(__dirname, "..", "scripts", "node_modules"), __dirname]
        .filter(Boolean);
    for (const pasta of pastas) {
        let caminho;
        try {
            caminho = require.resolve(nome, { paths: [pasta] });
        } catch {
            continue;
        }
        return require(caminho);
    }
    return falhar(`cannot find the npm package ${nome}: run scripts/install-deps.sh`, 2);
}

function pastaPki(opcoes) {
    if (opcoes.pki)
        return opcoes.pki;
    const cache = process.env.XDG_CACHE_HOME || path.join(os.homedir(), ".cache");
    return path.join(cache, "orvex", "sim-asuan-pki");
}

class Simulador {
    constructor(opcoes, ua) {
        this.o = opcoes;
        this.ua = ua;
        this.proxima = 0;        // index of the next reading to deliver
        this.confirmadas = 0;    // readings the station has reset after
        this.estado = "aguardando-dsr";
        this.avisouFim = false;
        this.escrevendo = false; // our own writes are not the station's
        this.encerrando = false;
        this.tags = {};
    }

    async iniciar() {
        const { OPCUAServer, OPCUACertificateManager, SecurityPolicy, MessageSecurityMode, nodesets } = this.ua;
        const pki = pastaPki(this.o);
        const opcoesServidor = {
            port: this.o.porta,
            host: this.o.host,
            hostname: this.o.host,
            nodeset_filename: [nodesets.standard],
            // A loopback stand-in for a PLC on the plant's network: the station's client speaks
            // security policy None with an anonymous session, so nothing else is offered.
            securityPolicies: [this.o.seguranca ? SecurityPolicy.Basic256Sha256 : SecurityPolicy.None],
            securityModes: [this.o.seguranca ? MessageSecurityMode[this.o.seguranca] : MessageSecurityMode.None],
            allowAnonymous: !this.o.semAnonimo,
            serverCertificateManager: new OPCUACertificateManager({ rootFolder: pki, automaticallyAcceptUnknownCertificate: true }),
            userCertificateManager: new OPCUACertificateManager({ rootFolder: path.join(pki, "usuarios") }),
            certificateFile: path.join(pki, "own", "certs", "orvex-sim-asuan.pem"),
            privateKeyFile: path.join(pki, "own", "private", "private_key.pem"),
            buildInfo: { productName: PROGRAMA, manufacturerName: "orvex" },
        };
        if (this.o.tamanhoBuffer > 0)
            opcoesServidor.transportSettings = { adjustTransportLimits: (hello) => this.limitarBuffers(hello) };
        this.servidor = new OPCUAServer(opcoesServidor);
        await this.servidor.initialize();
        this.criarTags();
        this.instalarDesvios();
        this.acompanharClientes();
        await this.servidor.start();
        this.url = this.servidor.getEndpointUrl();
        imprimir(`listening ${this.url}`);
    }

    limitarBuffers(hello) {
        const n = this.o.tamanhoBuffer;
        const tamanhoMensagem = hello.maxMessageSize || 16 * 1024 * 1024;
        return {
            receiveBufferSize: Math.min(hello.receiveBufferSize || n, n),
            sendBufferSize: Math.min(hello.sendBufferSize || n, n),
            maxMessageSize: tamanhoMensagem,
            maxChunkCount: hello.maxChunkCount || Math.ceil(tamanhoMensagem / n) + 1,
        };
    }

    criarTags() {
        const { DataType, Variant } = this.ua;
        const espaco = this.servidor.engine.addressSpace;
        const ns = espaco.registerNamespace(this.o.namespace);
        const criar = (nome, tipo, valor) => ns.addVariable({
            organizedBy: espaco.rootFolder.objects,
            browseName: nome,
            nodeId: `s=${nome}`,
            dataType: tipo,
            accessLevel: "CurrentRead | CurrentWrite",
            userAccessLevel: "CurrentRead | CurrentWrite",
            minimumSamplingInterval: this.o.amostragemMinima,
            value: new Variant({ dataType: DataType[tipo], value: valor }),
        });
        this.tags.dsr = criar(this.o.tagDsr, "Byte", 0);
        this.tags.dtr = criar(this.o.tagDtr, "Byte", 0);
        this.tags.dados = [];
        for (let k = 0; k < TAGS_DADOS; ++k)
            this.tags.dados.push(criar(`${this.o.tagDados}[${k}]`, "Byte", 0));
        // At its default length, longer than the 64 KiB chunks clients usually ask for.
        const padrao = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        criar(this.o.tagLonga, "String", padrao.repeat(Math.ceil(this.o.tamanhoLongo / padrao.length)).slice(0, this.o.tamanhoLongo));
        for (const [nome, valor] of this.o.tagsTexto)
            criar(nome, "String", valor);
        for (const [nome, valor] of this.o.tagsBytes)
            criar(nome, "ByteString", valor);
        for (const [nome, n] of this.o.tagsVetor)
            ns.addVariable({
                organizedBy: espaco.rootFolder.objects, browseName: nome, nodeId: `s=${nome}`, dataType: "Byte",
                valueRank: 1, arrayDimensions: [n], accessLevel: "CurrentRead", userAccessLevel: "CurrentRead",
                value: new Variant({ dataType: DataType.Byte, arrayType: this.ua.VariantArrayType.Array,
                                     value: Uint8Array.from({ length: n }, (_, k) => k & 0xFF) }),
            });
        for (const [nome, bytes] of this.o.tagsOpacas)
            ns.addVariable({
                organizedBy: espaco.rootFolder.objects, browseName: nome, nodeId: `b=${bytes.toString("base64")}`,
                dataType: "Byte", accessLevel: "CurrentRead | CurrentWrite", userAccessLevel: "CurrentRead | CurrentWrite",
                value: new Variant({ dataType: DataType.Byte, value: 7 }),
            });
        for (let k = 1; k <= this.o.pastas; ++k) {
            const pasta = ns.addFolder(espaco.rootFolder.objects, { browseName: `Pasta${k}`, nodeId: `s=Pasta${k}` });
            ns.addVariable({
                componentOf: pasta, browseName: "Valor", nodeId: `s=Pasta${k}.Valor`, dataType: "Byte",
                value: new Variant({ dataType: DataType.Byte, value: k & 0xFF }),
            });
        }
        for (const uri of this.o.espacosExtras)
            imprimir(`namespace ${uri} (index ${espaco.registerNamespace(uri).index})`);
        this.tags.dsr.on("value_changed", (dv) => this.aoEscrever("DSR", dv.value.value));
        this.tags.dtr.on("value_changed", (dv) => this.aoEscrever("DTR", dv.value.value));
        imprimir(`namespace ${this.o.namespace} (index ${ns.index}): ${this.o.tagDsr}, ${this.o.tagDtr}, ` +
                 `${this.o.tagDados}[0..${TAGS_DADOS - 1}], ${this.o.tagLonga}`);
    }

    // The misbehaviours a test may ask for, hooked where node-opcua hands a request to its service.
    instalarDesvios() {
        const s = this.servidor;
        if (this.o.lentidaoMs > 0) {
            const atender = s.on_request.bind(s);
            const lento = (nome) => this.o.servicosLentos === null || this.o.servicosLentos.includes(nome);
            s.on_request = (mensagem, canal) => {
                if (lento(mensagem.request.schema.name))
                    setTimeout(() => atender(mensagem, canal), this.o.lentidaoMs);
                else
                    atender(mensagem, canal);
            };
        }
        if (Object.keys(this.o.recusas).length > 0) {
            const { ServiceFault, StatusCodes } = this.ua;
            for (const status of Object.values(this.o.recusas))
                if (!(status in StatusCodes))
                    throw new Error(`unknown status code ${status}`);
            const atender = s.on_request.bind(s);
            s.on_request = (mensagem, canal) => {
                const status = this.o.recusas[mensagem.request.schema.name];
                if (status === undefined)
                    return atender(mensagem, canal);
                canal.send_response("MSG", new ServiceFault({ responseHeader: { serviceResult: StatusCodes[status] } }), mensagem);
            };
        }
        Object.assign(s.engine.serverCapabilities.operationLimits, this.o.limites);
        if (this.o.semAssinaturas) {
            s.engine.serverCapabilities.maxSubscriptions = 0;
            s.engine.serverCapabilities.maxSubscriptionsPerSession = 0;
        }
    }

    acompanharClientes() {
        const s = this.servidor;
        s.on("create_session", () => imprimir("session created"));
        s.on("session_closed", () => imprimir("session closed"));
        s.on("newChannel", (canal) => imprimir(`connection from ${canal.remoteAddress}:${canal.remotePort}`));
        s.on("closeChannel", () => imprimir("connection closed"));
    }

    definir(tag, valor) {
        const { DataType, Variant } = this.ua;
        this.escrevendo = true;
        try {
            tag.setValueFromSource(new Variant({ dataType: DataType.Byte, value: valor }));
        } finally {
            this.escrevendo = false;
        }
    }

    valor(tag) {
        return Number(tag.readValue().value.value);
    }

    aoEscrever(nome, valor) {
        if (this.escrevendo)
            return;
        imprimir(nome === "DTR" && Number(valor) === 0 ? "DTR = 0 (reset by the station)" : `${nome} = ${valor}`);
        if (this.estado === "aguardando-dsr" && nome === "DSR" && Number(valor) === 1)
            this.entregar();
        else if (this.estado === "aguardando-reset" && this.valor(this.tags.dsr) === 0 && this.valor(this.tags.dtr) === 0)
            this.confirmar();
    }

    entregar() {
        if (this.proxima >= this.o.leituras.length) {
            // Ready again: the station has finished the last box, label and all.
            if (this.o.umaVez) {
                this.encerrar(0, "all readings acknowledged");
                return;
            }
            if (!this.avisouFim)
                imprimir(`no more readings (${this.o.leituras.length} delivered)`);
            this.avisouFim = true;
            return;
        }
        const leitura = this.o.leituras[this.proxima++];
        for (let k = 0; k < TAGS_DADOS; ++k)
            this.definir(this.tags.dados[k], k < leitura.length ? leitura.charCodeAt(k) : 0);
        imprimir(`reading ${this.proxima}: ${leitura}`);
        this.estado = "aguardando-reset";
        this.definir(this.tags.dtr, 1);
        imprimir("DTR = 1");
    }

    confirmar() {
        ++this.confirmadas;
        this.estado = "aguardando-dsr";
        imprimir(`reading ${this.confirmadas} acknowledged`);
        if (this.o.pararApos > 0 && this.confirmadas === this.o.pararApos)
            setTimeout(() => this.parar(), GRACA_MS);
        else if (this.o.derrubarApos > 0 && this.confirmadas === this.o.derrubarApos)
            setTimeout(() => this.derrubar(), GRACA_MS);
    }

    derrubar() {
        imprimir("dropping the client connections");
        for (const ponto of this.servidor.endpoints)
            ponto.abruptlyInterruptChannels();
    }

    // A PLC that restarts: connections cut, sessions gone, nothing listening for a while, the
    // tags back to their power-on values; the readings go on where they were.
    async parar() {
        imprimir("stopping");
        if (this.o.voltarMs < 0) {
            this.encerrar(0, "stopped");
            return;
        }
        await this.servidor.suspendEndPoints();
        this.derrubar();
        const motor = this.servidor.engine;
        for (const sessao of Object.values(motor._sessions))
            motor.closeSession(sessao.authenticationToken, true, "Terminated");
        for (const tag of [this.tags.dsr, this.tags.dtr, ...this.tags.dados])
            this.definir(tag, 0);
        this.estado = "aguardando-dsr";
        imprimir("stopped");
        setTimeout(() => this.voltar(), this.o.voltarMs);
    }

    async voltar() {
        try {
            await this.servidor.resumeEndPoints();
        } catch (e) {
            falhar(`cannot listen again on ${this.url}: ${e.message}`, 2);
        }
        imprimir(`listening ${this.url}`);
    }

    async encerrar(codigo, motivo) {
        if (this.encerrando)
            return;
        this.encerrando = true;
        imprimir(motivo);
        await new Promise((pronto) => setTimeout(pronto, GRACA_MS));
        try {
            if (this.servidor)
                await this.servidor.shutdown(0);
        } catch (e) {
            fs.writeSync(2, `${PROGRAMA}: shutdown: ${e.message}\n`);
        }
        process.exit(codigo);
    }
}

function carregarNodeOpcua() {
    // node-opcua's own warnings go to standard error, so standard output keeps one event a line.
    const depuracao = carregar("node-opcua-debug");
    const paraErro = (contexto, ...args) => fs.writeSync(2, `${PROGRAMA}: node-opcua: ${args.join(" ")}\n`);
    depuracao.setWarningLogger(paraErro);
    depuracao.setErrorLogger(paraErro);
    const servidor = carregar("node-opcua-server");
    const canal = carregar("node-opcua-secure-channel");
    const variante = carregar("node-opcua-variant");
    return {
        OPCUAServer: servidor.OPCUAServer,
        OPCUACertificateManager: carregar("node-opcua-certificate-manager").OPCUACertificateManager,
        SecurityPolicy: canal.SecurityPolicy,
        MessageSecurityMode: canal.MessageSecurityMode,
        nodesets: carregar("node-opcua-nodesets").nodesets,
        DataType: variante.DataType,
        Variant: variante.Variant,
        VariantArrayType: variante.VariantArrayType,
        ServiceFault: carregar("node-opcua-types").ServiceFault,
        StatusCodes: carregar("node-opcua-status-code").StatusCodes,
    };
}

async function main() {
    let opcoes;
    try {
        opcoes = interpretarOpcoes(process.argv.slice(2));
    } catch (e) {
        falhar(e.message, 1);
    }
    if (opcoes.ajuda) {
        fs.writeSync(1, USO);
        return;
    }
    const simulador = new Simulador(opcoes, carregarNodeOpcua());
    const sair = () => simulador.encerrar(0, "interrupted");
    process.on("SIGINT", sair);
    process.on("SIGTERM", sair);
    try {
        await simulador.iniciar();
    } catch (e) {
        falhar(`cannot start the server on ${opcoes.host}:${opcoes.porta}: ${e.message}`, 2);
    }
    const n = opcoes.leituras.length;
    imprimir(`${n} reading${n === 1 ? "" : "s"} to deliver`);
}

main();
