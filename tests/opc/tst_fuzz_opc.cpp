// The client's decoding of server bytes against seeded pseudo-random input: no crash, no read
// past the buffer, no unbounded allocation; and whole connections against a server that plays
// such input: no crash, no call beyond its bounds.
#include "CorpoFuzzConexaoOpc.h"
#include "CorpoFuzzOpc.h"
#include "EscritorUa.h"
#include "ServicosUa.h"

#include <QtTest>
#include <random>
#include <vector>

namespace {
// A well-formed MSG chunk around a body, so mutations start from something that decodes.
std::vector<uint8_t> chunk(const std::vector<uint8_t> &corpo, char final = 'F')
{
    EscritorUa e;
    for (char c : {'M', 'S', 'G'})
        e.byte(uint8_t(c));
    e.byte(uint8_t(final));
    e.u32(0);
    e.u32(7);  // channel
    e.u32(1);  // token
    e.u32(1);  // sequence
    e.u32(42); // request
    e.bruto(corpo.data(), corpo.size());
    e.u32Em(4, uint32_t(e.tamanho()));
    return e.dados();
}

std::vector<uint8_t> respostaLer()
{
    EscritorUa e;
    e.nodeId(ua::NodeIdUa::numerico(servico::LerResposta));
    e.dataHora(0);
    e.u32(42);
    e.u32(0);
    e.byte(0);
    e.i32(-1);
    e.objetoExtensao({});
    e.i32(2);
    ua::DataValueUa d;
    d.temValor = true;
    d.valor = ua::VariantUa::escalar(ua::Byte, uint64_t(49));
    e.dataValue(d);
    d.valor = ua::VariantUa::escalar(ua::String, std::string("texto"));
    d.status = 0x80340000;
    e.dataValue(d);
    e.i32(-1);
    return e.dados();
}
}

class TstFuzzOpc : public QObject {
    Q_OBJECT
private slots:
    void entradasAleatorias()
    {
        std::mt19937 gerador(20261215u);
        const std::vector<uint8_t> modelo = chunk(respostaLer());
        for (int caso = 0; caso < 20000; ++caso) {
            std::vector<uint8_t> dados;
            if (caso % 2) {
                // A valid reply with a few bytes changed, cut or repeated.
                dados = modelo;
                const int mudancas = 1 + int(gerador() % 6);
                for (int m = 0; m < mudancas; ++m)
                    dados[gerador() % dados.size()] = uint8_t(gerador());
                if (gerador() % 3 == 0)
                    dados.resize(gerador() % dados.size());
                if (gerador() % 4 == 0)
                    dados.insert(dados.end(), modelo.begin(), modelo.end());
            } else {
                dados.resize(gerador() % 400);
                for (uint8_t &b : dados)
                    b = (gerador() % 3) ? uint8_t(gerador() % 8) : uint8_t(gerador());
            }
            const std::string erro = executarCorpoFuzzOpc(dados.data(), dados.size());
            QVERIFY2(erro.empty(), qPrintable(QStringLiteral("caso %1: %2").arg(caso).arg(QString::fromStdString(erro))));
        }
    }

    void conexaoComServidorRoteirizado()
    {
        std::mt19937 gerador(20261218u);
        for (int caso = 0; caso < 60; ++caso) {
            // Mostly "behave" (small bytes), so that runs get deep into the connection's life.
            std::vector<uint8_t> dados(gerador() % 300);
            for (uint8_t &b : dados)
                b = (gerador() % 4) ? uint8_t(gerador() % 16) : uint8_t(gerador());
            const std::string erro = executarCorpoFuzzConexaoOpc(dados.data(), dados.size());
            QVERIFY2(erro.empty(), qPrintable(QStringLiteral("caso %1: %2").arg(caso).arg(QString::fromStdString(erro))));
        }
    }
};

QTEST_GUILESS_MAIN(TstFuzzOpc)
#include "tst_fuzz_opc.moc"
