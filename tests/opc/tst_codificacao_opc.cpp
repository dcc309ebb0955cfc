// The client's binary encoding, chunk framing, value texts and server names, without a server.
#include "CanalSeguro.h"
#include "ConfiguracaoOpc.h"
#include "ErroOpc.h"
#include "EscritorUa.h"
#include "LeitorUa.h"
#include "MontadorChunksUa.h"
#include "TextoFronteira.h"
#include "TextoValor.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets a VariantUa be a column of a test's data table and be fetched from it.
Q_DECLARE_METATYPE(ua::VariantUa)
Q_DECLARE_METATYPE(std::string)

namespace {
// Copies the bytes, so the result may outlive the vector.
QByteArray bytes(const std::vector<uint8_t> &v) { return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size())); }

// Decodes with `f`; the error text, or empty when it decoded.
template <class F>
QString falha(const QByteArray &dados, F f)
{
    LeitorUa l(reinterpret_cast<const uint8_t *>(dados.constData()), size_t(dados.size()));
    // Only ErroOpc becomes text; another exception escapes and fails the test.
    try {
        f(l);
    } catch (const ErroOpc &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// Frames `resto` as one chunk: three type letters, the chunk-type letter, then a little-endian
// size that counts these 8 header bytes too. With 16 bytes of `resto` the size is 24.
std::vector<uint8_t> chunk(const char *tipo, char final, const std::vector<uint8_t> &resto)
{
    EscritorUa e;
    for (int i = 0; i < 3; ++i)
        e.byte(uint8_t(tipo[i]));
    e.byte(uint8_t(final));
    e.u32(uint32_t(8 + resto.size()));
    e.bruto(resto.data(), resto.size());
    return e.dados();
}
}

// Qt Test runs each slot once per row of its `_data` twin. Round-trip tests pair the client's own
// writer and reader, while the rows with bytes written by hand pin the layout on the wire
// independently of the writer.
class TstCodificacaoOpc : public QObject {
    Q_OBJECT
private slots:
    void variantIdaEVolta_data()
    {
        QTest::addColumn<ua::VariantUa>("valor");
        QTest::addColumn<QString>("texto");
        using ua::VariantUa;
        // A Boolean's text is "1" or "0", not "true", though textoParaTipo shows that "true" is
        // accepted as input.
        QTest::newRow("boolean") << VariantUa::escalar(ua::Boolean, true) << "1";
        QTest::newRow("sbyte") << VariantUa::escalar(ua::SByte, int64_t(-128)) << "-128";
        QTest::newRow("byte") << VariantUa::escalar(ua::Byte, uint64_t(255)) << "255";
        QTest::newRow("int16") << VariantUa::escalar(ua::Int16, int64_t(-32768)) << "-32768";
        QTest::newRow("uint16") << VariantUa::escalar(ua::UInt16, uint64_t(65535)) << "65535";
        QTest::newRow("int32") << VariantUa::escalar(ua::Int32, int64_t(INT32_MIN)) << "-2147483648";
        QTest::newRow("uint32") << VariantUa::escalar(ua::UInt32, uint64_t(UINT32_MAX)) << "4294967295";
        QTest::newRow("int64") << VariantUa::escalar(ua::Int64, int64_t(INT64_MIN)) << "-9223372036854775808";
        QTest::newRow("uint64") << VariantUa::escalar(ua::UInt64, uint64_t(UINT64_MAX)) << "18446744073709551615";
        // 0.1f widened to double is 0.10000000149..., so the text must be formed with a float's
        // precision to read "0.1".
        QTest::newRow("float") << VariantUa::escalar(ua::Float, double(0.1f)) << "0.1";
        QTest::newRow("double") << VariantUa::escalar(ua::Double, 2.5e-7) << "2.5e-07";
        QTest::newRow("string") << VariantUa::escalar(ua::String, std::string("Caixa ç")) << "Caixa ç";
        QTest::newRow("empty string") << VariantUa::escalar(ua::String, std::string()) << "";
        // The value counts 100 ns steps since 1601. Its seconds end in .6565894 and the text shows
        // .656: the milliseconds are cut, not rounded to .657.
        QTest::newRow("datetime") << VariantUa::escalar(ua::DateTime, int64_t(134418226096565894)) << "2026-12-15T15:36:49.656Z";
        VariantUa array;
        array.tipo = ua::Int32;
        // The flag tells an array from a scalar, since both keep their contents in `valores`.
        array.array = true;
        array.valores = {int64_t(1), int64_t(-2), int64_t(3)};
        QTest::newRow("array") << array << "{1,-2,3}";
        // Null and the empty string share the same empty text, so only the comparison of `tipo`
        // tells them apart after decoding.
        QTest::newRow("null") << VariantUa{} << "";
    }
    void variantIdaEVolta()
    {
        QFETCH(ua::VariantUa, valor);
        QFETCH(QString, texto);
        EscritorUa e;
        e.variant(valor);
        LeitorUa l(e.dados().data(), e.tamanho());
        const ua::VariantUa lido = l.variant();
        // Nothing may be left over: a reader that takes fewer bytes than were written would
        // misread whatever follows in a real message.
        QCOMPARE(l.restante(), size_t(0));
        QCOMPARE(lido.tipo, valor.tipo);
        QCOMPARE(lido.array, valor.array);
        QVERIFY(lido.valores == valor.valores);
        QCOMPARE(QString::fromStdString(textoDoValor(lido)), texto);
    }

    void nodeIdIdaEVolta_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tamanho"); // bytes of the most compact encoding
        // One encoding byte and one identifier byte, possible only in namespace 0 with an
        // identifier up to 255.
        QTest::newRow("two-byte") << "i=85" << 2;
        // Encoding byte, one-byte namespace and two-byte identifier.
        QTest::newRow("four-byte") << "ns=2;i=1001" << 4;
        // Namespace 300 does not fit one byte and 70000 does not fit two, so the full form is
        // needed: 1 + 2 + 4 = 7.
        QTest::newRow("numeric") << "ns=300;i=70000" << 7;
        // The sum is 3 bytes for encoding and namespace, 4 for the length and 16 for the
        // characters.
        QTest::newRow("string") << "ns=2;s=Esteira.Dados[3]" << 3 + 4 + 16;
        QTest::newRow("guid") << "ns=1;g=72962b91-fa75-4ae6-8d28-b404dc7daf63" << 19;
        // Eight base64 characters with two of padding hold 4 bytes; the rows below cover the other
        // remainders, 1 byte with "==" and 3 bytes with no padding.
        QTest::newRow("opaque") << "ns=2;b=wP/uAA==" << 3 + 4 + 4;
        QTest::newRow("opaque, one byte") << "ns=2;b=QQ==" << 3 + 4 + 1;
        // Without a prefix the namespace is 0, and the text made from the node must leave the
        // prefix out as well.
        QTest::newRow("opaque, three bytes") << "b=QQBC" << 3 + 4 + 3;
    }
    void nodeIdIdaEVolta()
    {
        QFETCH(QString, texto);
        QFETCH(int, tamanho);
        ua::NodeIdUa no;
        QVERIFY(lerTextoNodeId(texto.toStdString(), no));
        EscritorUa e;
        e.nodeId(no);
        QCOMPARE(int(e.tamanho()), tamanho);
        LeitorUa l(e.dados().data(), e.tamanho());
        QVERIFY(l.nodeId() == no);
        QCOMPARE(QString::fromStdString(textoNodeId(no)), texto);
    }

    void textoQueNaoENodeId_data()
    {
        QTest::addColumn<QString>("texto");
        // Covers a plain tag name, an unknown identifier letter, a namespace that is not a number
        // or exceeds 65535, an absent identifier, trailing characters, a short GUID, and base64
        // with wrong padding, a foreign character or data after '='.
        for (const char *t : {"Esteira.DSR", "x=1", "ns=a;i=1", "ns=2;", "i=", "i=12a", "ns=70000;i=1", "g=1234", "b=QQ",
                              "b=Q===", "b=QQ*=", "b=A=BC"})
            QTest::newRow(t) << t;
    }
    void textoQueNaoENodeId()
    {
        QFETCH(QString, texto);
        ua::NodeIdUa no;
        QVERIFY(!lerTextoNodeId(texto.toStdString(), no));
    }

    void expandedNodeIdComUriEServidor()
    {
        EscritorUa e;
        // The low bits choose the four-byte form, 0x80 announces a namespace URI and 0x40 a server
        // index. Both follow the node id, in that order.
        e.byte(0x80 | 0x40 | 0x01);
        e.byte(3);
        e.u16(17);
        e.texto("urn:x");
        e.u32(2);
        LeitorUa l(e.dados().data(), e.tamanho());
        const auto x = l.nodeIdExpandido();
        // The index from the bytes is kept even though a URI came with it; matching the two is
        // left to the caller.
        QCOMPARE(textoNodeId(x.no), std::string("ns=3;i=17"));
        QCOMPARE(x.uriNamespace, std::string("urn:x"));
        QCOMPARE(x.indiceServidor, 2u);
    }

    void entradaMalformada_data()
    {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<QString>("motivo");
        // The first byte of each row is the variant's encoding: the low six bits are the type,
        // 0x80 marks an array and 0x40 dimensions. Here Int32 has two of its four bytes.
        QTest::newRow("short int32") << QByteArray("\x06\x01\x02", 3) << "ends too early";
        QTest::newRow("string beyond the end") << QByteArray("\x0C\x10\x00\x00\x00" "abc", 8) << "ends too early";
        // The length is -2. A length of -1 means a null string, so this is the nearest value that
        // must be refused.
        QTest::newRow("negative string length") << QByteArray("\x0C\xFE\xFF\xFF\xFF", 5) << "negative string length";
        // 0x86 is an array of Int32 whose count, 0x0FFFFFFF, is over 268 million with no elements
        // behind it.
        QTest::newRow("array beyond the end") << QByteArray("\x86\xFF\xFF\xFF\x0F", 5) << "array longer than the message";
        // 0x1E is type 30, and the built-in types end at 25.
        QTest::newRow("unknown type") << QByteArray("\x1E", 1) << "unknown built-in type";
        // 0x46 sets the dimensions bit without the array bit.
        QTest::newRow("dimensions on a scalar") << QByteArray("\x46\x01\x00\x00\x00", 5) << "dimensions on a scalar";
        QTest::newRow("node id encoding") << QByteArray("\x11\x07", 2) << "unknown node id encoding";
        // A two-byte node id, i=0, comes before the bad encoding byte; valid encodings are 0, 1
        // and 2.
        QTest::newRow("extension object encoding") << QByteArray("\x16\x00\x00\x03", 4) << "unknown extension object encoding";
        // 0x18 is a variant holding a variant. The depth bound must stop it before the 40 bytes
        // run out, or the reason would be "ends too early".
        QTest::newRow("nested too deep") << QByteArray(40, '\x18') << "nested too deep";
    }
    void entradaMalformada()
    {
        QFETCH(QByteArray, dados);
        QFETCH(QString, motivo);
        const QString erro = falha(dados, [](LeitorUa &l) { l.variant(); });
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
        QVERIFY(erro.startsWith("malformed reply"));
    }

    void diagnosticoAninhadoSaltado()
    {
        EscritorUa e;
        // The mask announces a symbolic id, additional info and an inner diagnostic, whose own
        // mask, 0x20, announces only a status code.
        e.byte(0x01 | 0x10 | 0x40);
        e.i32(4);
        e.texto("mais");
        e.byte(0x20);
        e.u32(0x80340000);
        // A marker after the structure: reading it back proves that both levels were skipped to
        // the exact byte.
        e.byte(0xAA);
        LeitorUa l(e.dados().data(), e.tamanho());
        l.diagnostico();
        QCOMPARE(l.byte(), uint8_t(0xAA));
    }

    void chunkMalformado_data()
    {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<QString>("motivo");
        std::vector<uint8_t> msg(16, 0);
        auto semTamanho = chunk("MSG", 'F', msg);
        // Lowers nothing but the size's first byte, so 24 is announced as 99 while 24 bytes are
        // given.
        semTamanho[4] = 99;
        QTest::newRow("size mismatch") << bytes(semTamanho) << "does not match";
        QTest::newRow("unknown type") << bytes(chunk("XYZ", 'F', msg)) << "unknown message type";
        QTest::newRow("unknown chunk type") << bytes(chunk("MSG", 'X', msg)) << "unknown chunk type";
        // Channel and token ids take 8 of the 10 bytes, leaving 2 for a sequence header that needs
        // 8.
        QTest::newRow("short sequence header") << bytes(chunk("MSG", 'F', std::vector<uint8_t>(10, 0))) << "ends too early";
        EscritorUa opn;
        // The body ends right after the policy, so the policy has to be refused before the
        // certificate fields are read; otherwise the reason would be "ends too early".
        opn.u32(1);
        opn.texto("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
        QTest::newRow("secured channel") << bytes(chunk("OPN", 'F', opn.dados())) << "security policy other than None";
        QTest::newRow("acknowledge in chunks") << bytes(chunk("ACK", 'C', std::vector<uint8_t>(20, 0))) << "split in chunks";
    }
    void chunkMalformado()
    {
        QFETCH(QByteArray, dados);
        QFETCH(QString, motivo);
        try {
            ChunkUa::abrir(reinterpret_cast<const uint8_t *>(dados.constData()), size_t(dados.size()));
            QFAIL("decoded");
        } catch (const ErroOpc &e) {
            QVERIFY2(QString(e.what()).contains(motivo), e.what());
        }
    }

    void erroDoServidorComNome()
    {
        EscritorUa e;
        // An error body is a status code followed by a reason. The message joins the caller's
        // context, the code's name and that reason in parentheses.
        e.u32(0x807F0000);
        e.texto("unknown channel");
        try {
            lancarErroDoServidor(e.dados().data(), e.tamanho(), "server ended the connection");
            QFAIL("no error");
        } catch (const ErroOpc &erro) {
            QCOMPARE(QString(erro.what()), "server ended the connection: BadTcpSecureChannelUnknown (unknown channel)");
            QCOMPARE(erro.status(), 0x807F0000u);
        }
    }

    // A message larger than the peer's buffer goes out in chunks that each fit, and comes back
    // whole through the reassembly; the bounds of both sides hold.
    void mensagemEmChunks()
    {
        CanalSeguro canal;
        // Chunk size, message size and chunk count, in that order; 0 sets no limit, as the
        // 20000-byte message below shows.
        canal.definirLimites({8192, 0, 0});
        canal.definirToken(7, 3);
        std::vector<uint8_t> corpo(20000);
        for (size_t i = 0; i < corpo.size(); ++i)
            corpo[i] = uint8_t(i * 7);
        const auto chunks = canal.montar(TipoMensagemUa::Mensagem, 9, corpo);
        // Each chunk spends 24 bytes on headers, leaving 8168 for the body: 8168 + 8168 + 3664 =
        // 20000.
        QCOMPARE(chunks.size(), size_t(3));
        CanalSeguro recebedor;
        recebedor.definirToken(7, 3);
        MontadorChunksUa montador(1 << 20, 16);
        std::optional<MensagemUa> m;
        for (const auto &c : chunks) {
            QVERIFY(c.size() <= 8192);
            const ChunkUa aberto = ChunkUa::abrir(c.data(), c.size());
            recebedor.conferir(aberto);
            // Checked before each chunk is added, so a message completed before the last chunk
            // fails the test.
            QVERIFY(!m);
            m = montador.adicionar(aberto);
        }
        QVERIFY(m);
        QCOMPARE(m->idPedido, 9u);
        QVERIFY(m->corpo == corpo);

        // The first chunk's 8168 bytes fit in 10000; the second brings the total to 16336 and must
        // be refused.
        MontadorChunksUa pequeno(10000, 16);
        const ChunkUa primeiro = ChunkUa::abrir(chunks[0].data(), chunks[0].size());
        pequeno.adicionar(primeiro);
        QVERIFY_THROWS_EXCEPTION(ErroDecodificacao, pequeno.adicionar(ChunkUa::abrir(chunks[1].data(), chunks[1].size())));

        canal.definirLimites({8192, 10000, 0});
        QVERIFY_THROWS_EXCEPTION(ErroOpc, canal.montar(TipoMensagemUa::Mensagem, 10, corpo));
        // The message needs 3 chunks, one more than allowed here.
        canal.definirLimites({8192, 0, 2});
        QVERIFY_THROWS_EXCEPTION(ErroOpc, canal.montar(TipoMensagemUa::Mensagem, 11, corpo));
    }

    void sequenciaForaDeOrdem()
    {
        CanalSeguro canal;
        canal.definirToken(7, 3);
        std::vector<std::vector<uint8_t>> chunks;
        for (uint32_t id : {1u, 2u, 3u})
            chunks.push_back(canal.montar(TipoMensagemUa::Mensagem, id, {1, 2, 3})[0]);
        CanalSeguro recebedor;
        recebedor.definirToken(7, 3);
        // The first chunk is accepted, which sets the sequence number expected next; the third
        // then arrives with the second skipped.
        recebedor.conferir(ChunkUa::abrir(chunks[0].data(), chunks[0].size()));
        QVERIFY_THROWS_EXCEPTION(ErroDecodificacao, recebedor.conferir(ChunkUa::abrir(chunks[2].data(), chunks[2].size())));
        CanalSeguro outroCanal;
        // This side expects 8 where the chunk carries 7, so even a first chunk is refused.
        outroCanal.definirToken(8, 3);
        QVERIFY_THROWS_EXCEPTION(ErroDecodificacao, outroCanal.conferir(ChunkUa::abrir(chunks[0].data(), chunks[0].size())));
    }

    void textoParaTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado"); // the value's text, or the failure's words
        QTest::newRow("byte 1") << int(ua::Byte) << "1" << "1";
        // The "1:" prefix is dropped before comparing, so the expected text is "255".
        QTest::newRow("byte 255") << int(ua::Byte) << "255" << "1:255";
        QTest::newRow("byte 256") << int(ua::Byte) << "256" << "out of the range of Byte";
        // An unsigned type refuses the sign itself, hence other words than for 256, which is a
        // number but too large.
        QTest::newRow("byte -1") << int(ua::Byte) << "-1" << "not a value of type Byte";
        QTest::newRow("byte text") << int(ua::Byte) << "a" << "not a value of type Byte";
        QTest::newRow("byte empty") << int(ua::Byte) << "" << "not a value of type Byte";
        QTest::newRow("sbyte -128") << int(ua::SByte) << "-128" << "-128";
        QTest::newRow("int16 +7") << int(ua::Int16) << "+7" << "7";
        QTest::newRow("int32 overflow") << int(ua::Int32) << "2147483648" << "out of the range of Int32";
        QTest::newRow("uint64") << int(ua::UInt64) << "18446744073709551615" << "18446744073709551615";
        QTest::newRow("float") << int(ua::Float) << "1.5" << "1.5";
        // A float ends near 3.4e38, so the text is a valid number that the type cannot hold.
        QTest::newRow("float too large") << int(ua::Float) << "1e39" << "out of the range of Float";
        QTest::newRow("double comma") << int(ua::Double) << "1,5" << "not a value of type Double";
        QTest::newRow("boolean true") << int(ua::Boolean) << "true" << "1";
        QTest::newRow("boolean 0") << int(ua::Boolean) << "0" << "0";
        QTest::newRow("boolean 2") << int(ua::Boolean) << "2" << "not a Boolean";
        QTest::newRow("string") << int(ua::String) << "007" << "007";
        // Three bytes, 41 00 42: the zero must not end the string.
        QTest::newRow("byte string, zero byte inside") << int(ua::ByteString) << "410042" << "410042";
        QTest::newRow("byte string, capitals") << int(ua::ByteString) << "00FF" << "00ff";
        QTest::newRow("byte string, empty") << int(ua::ByteString) << "" << "";
        QTest::newRow("byte string, odd digits") << int(ua::ByteString) << "410" << "not a ByteString";
        QTest::newRow("byte string, not hex") << int(ua::ByteString) << "4g" << "not a ByteString";
        QTest::newRow("datetime") << int(ua::DateTime) << "1" << "not supported";
    }
    void textoParaTipo()
    {
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QString obtido;
        try {
            obtido = QString::fromStdString(textoDoValor(valorDoTexto(texto.toStdString(), uint8_t(tipo))));
        } catch (const ErroOpc &e) {
            obtido = QString::fromStdString(e.what());
        }
        const QString procurado = esperado.startsWith("1:") ? esperado.mid(2) : esperado;
        // A partial match counts only for expected words with a space, meaning error texts.
        // Otherwise an expected "7" would pass on "17", and an empty expectation on anything.
        QVERIFY2(obtido == procurado || (obtido.contains(procurado) && procurado.contains(' ')), qPrintable(obtido));
    }

    // The C interface's Windows-1252 against OPC UA's UTF-8, both ways.
    void textoNaFronteira_data()
    {
        QTest::addColumn<QByteArray>("fronteira"); // Windows-1252
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<bool>("idaEVolta"); // fronteira -> utf8 -> fronteira gives it back
        QTest::newRow("ascii") << QByteArray("Esteira.DTR") << QByteArray("Esteira.DTR") << true;
        QTest::newRow("latin letters") << QByteArray("a\xE7\xE3o") << QByteArray("ação") << true;
        // In Windows-1252 the bytes 80, 93 and 94 stand for characters with quite different
        // Unicode numbers, so copying the byte's value would be wrong here, unlike in the row
        // above.
        QTest::newRow("euro and quotes") << QByteArray("\x80 \x93x\x94") << QByteArray("€ “x”") << true;
        // Windows-1252 gives 0x81 no character; it maps to U+0081 so that the byte still comes
        // back.
        QTest::newRow("byte without a character") << QByteArray("\x81") << QByteArray("\xC2\x81") << true;
        // One '?' per character, not per byte: six bytes of UTF-8 give two.
        QTest::newRow("characters the page lacks") << QByteArray("??") << QByteArray("日本") << false;
        QTest::newRow("outside the basic plane") << QByteArray("a?b") << QByteArray("a\xF0\x9F\x98\x80" "b") << false;
        // Only the broken lead byte is replaced; the 'x' after it is kept.
        QTest::newRow("lone lead byte") << QByteArray("?x") << QByteArray("\xC3x") << false;
        // In malformed sequences each byte gives its own '?', so two bytes give two and the
        // surrogate below gives three.
        QTest::newRow("overlong") << QByteArray("??") << QByteArray("\xC0\x80") << false;
        QTest::newRow("surrogate") << QByteArray("???") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("cut at the end") << QByteArray("a??") << QByteArray("a\xE2\x82") << false;
        QTest::newRow("no lead byte of UTF-8") << QByteArray("???x") << QByteArray("\xF8\x80\x80x") << false;
    }
    void textoNaFronteira()
    {
        QFETCH(QByteArray, fronteira);
        QFETCH(QByteArray, utf8);
        QFETCH(bool, idaEVolta);
        QCOMPARE(QByteArray::fromStdString(fronteiraDoUtf8(utf8.toStdString())), fronteira);
        // Rows with '?' have lost the original character, so only the others are tried in reverse.
        if (idaEVolta)
            QCOMPARE(QByteArray::fromStdString(utf8DaFronteira(fronteira.toStdString())), utf8);
    }

    void enderecos_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("porta");
        QTest::addColumn<QString>("espacoNomes");
        // A row with port 0 expects the address to be refused.
        QTest::newRow("address") << "opc.tcp://10.0.0.5:4841/plc" << "10.0.0.5" << 4841 << "";
        // The scheme is matched without regard to case, and a missing port means 4840.
        QTest::newRow("default port") << "OPC.TCP://plc-1" << "plc-1" << 4840 << "";
        QTest::newRow("ipv6") << "opc.tcp://[::1]:48010" << "::1" << 48010 << "";
        QTest::newRow("name") << "linha1" << "127.0.0.1" << 48010 << "urn:orvex:sim:asuan";
        QTest::newRow("name in capitals") << "LINHA1" << "127.0.0.1" << 48010 << "urn:orvex:sim:asuan";
        // A name absent from the file falls back to the machine given to `resolver`, on the
        // default port.
        QTest::newRow("name without entry") << "Outra" << "plc-maquina" << 4840 << "";
        // The part after '#' names the namespace and is not taken as part of the host or port.
        QTest::newRow("namespace with the address") << "opc.tcp://plc-1:4841/plc#urn:ex:tags" << "plc-1" << 4841 << "urn:ex:tags";
        QTest::newRow("namespace index with the address") << "opc.tcp://plc-1#3" << "plc-1" << 4840 << "3";
        QTest::newRow("nothing after '#'") << "opc.tcp://plc-1:4841/plc#" << "" << 0 << "";
        QTest::newRow("bad port") << "opc.tcp://h:99999" << "" << 0 << "";
        QTest::newRow("no host") << "opc.tcp://:4840" << "" << 0 << "";
    }
    void enderecos()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, host);
        QFETCH(int, porta);
        QFETCH(QString, espacoNomes);
        QTemporaryDir pasta;
        const QString ini = pasta.filePath("station.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The same key under another section must be ignored, the text after ';' dropped, and
        // "Linha1" matched with "linha1.Namespace" despite the case.
        f.write("[portas_seriais]\nlinha1=/dev/null\n[Servidores_OPC]\n; the line's PLC\n"
                "Linha1 = opc.tcp://127.0.0.1:48010   ; simulator\nlinha1.Namespace=urn:orvex:sim:asuan\n");
        // Closing flushes the text, which `resolver` then reads through the path in the
        // environment variable.
        f.close();
        qputenv("ORVEX_STATION_INI", QFile::encodeName(ini));
        try {
            const EnderecoOpc e = ConfiguracaoOpc::resolver("plc-maquina", servidor.toStdString());
            QCOMPARE(QString::fromStdString(e.host), host);
            QCOMPARE(int(e.porta), porta);
            QCOMPARE(QString::fromStdString(e.espacoNomes), espacoNomes);
        } catch (const ErroOpc &e) {
            // A refusal passes only for rows with port 0; for the others the error text is shown
            // as the failure.
            QVERIFY2(porta == 0, e.what());
        }
        qunsetenv("ORVEX_STATION_INI");
    }
};

QTEST_GUILESS_MAIN(TstCodificacaoOpc)
#include "tst_codificacao_opc.moc"
