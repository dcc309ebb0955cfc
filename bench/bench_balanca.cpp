// Frames per second of the scale frame parser on the kinds of traffic a station sees: a
// positional scale settling, bracketed frames, line noise and damaged frames, and a TCP
// stream cut back into frames from reads that split them anywhere. Argument: rounds of
// each mix (default 200).
#include "TBalanca.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
const QChar STX(2);
constexpr int QUADROS_POR_MIX = 5000;

struct Mix {
    const char *nome;
    void (*configurar)(TBalanca &);
    QStringList entradas; // frames, or stream reads for the cutter
    bool fluxo = false;
};

void configurarPosicional(TBalanca &b)
{
    b.setPosicaoInicioPeso(3);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setPosicaoCaracterEstabilizacao(1);
    b.setCaracterPesoEstavel(QStringLiteral("S"));
    b.setUtilizaEstabilizacaoBalanca(1);
}

void configurarRepeticao(TBalanca &b)
{
    configurarPosicional(b);
    b.setUtilizaEstabilizacaoBalanca(0);
    b.setQuantidadeVerificacoesPeso(2);
    b.setTamanhoBuffer(13);
}

void configurarColchetes(TBalanca &b)
{
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(1);
}

void configurarFluxo(TBalanca &b)
{
    configurarRepeticao(b);
    b.setCaracterInicioString(2);
}

QString posicional(double peso, bool estavel)
{
    return QStringLiteral("%1T%2kg\r\n").arg(estavel ? 'S' : 'M').arg(peso, 7, 'f', 3, QLatin1Char('0'));
}

// A box lands: a few moving frames on the way up, then the weight held.
QStringList pesagens(std::mt19937 &sorteio, int quadros)
{
    std::uniform_real_distribution<double> caixa(0.5, 40.0);
    QStringList saida;
    while (saida.size() < quadros) {
        const double peso = std::round(caixa(sorteio) * 1000) / 1000;
        for (int i = 0; i < 4; ++i)
            saida << posicional(peso * (0.6 + 0.1 * i), false);
        for (int i = 0; i < 12; ++i)
            saida << posicional(peso, true);
    }
    return saida.mid(0, quadros);
}

QStringList colchetes(std::mt19937 &sorteio, int quadros)
{
    QStringList saida;
    for (const QString &q : pesagens(sorteio, quadros)) {
        const QString peso = q.mid(2, 7);
        saida << (q.startsWith(QLatin1Char('S')) ? "[" + peso + "]\r\n" : "[U" + peso + "]\r\n");
    }
    return saida;
}

// Half of the frames damaged the ways serial lines damage them.
QStringList ruido(std::mt19937 &sorteio, int quadros)
{
    const QStringList danos = {QStringLiteral("ST1.2.3.4kg\r\n"), QStringLiteral("ST--1.25kg\r\n"),
                               QStringLiteral("S\xff\xfe\x01 12kg\r\n"), QStringLiteral("ST001.2"),
                               QStringLiteral("ST00A.250kg\r\n"), QString(), QStringLiteral("\r\n"),
                               QStringLiteral("ST001.250kgST001.250kg\r\n")};
    QStringList saida = pesagens(sorteio, quadros);
    std::uniform_int_distribution<int> qual(0, int(danos.size()) - 1);
    for (qsizetype i = 0; i < saida.size(); i += 2)
        saida[i] = danos.at(qual(sorteio));
    return saida;
}

// The frames as a TCP scale sends them, read back in pieces of 1 to 40 characters.
QStringList fluxo(std::mt19937 &sorteio, int quadros)
{
    QString corrente;
    for (const QString &q : pesagens(sorteio, quadros))
        corrente += STX + q;
    std::uniform_int_distribution<int> pedaco(1, 40);
    QStringList leituras;
    for (qsizetype i = 0; i < corrente.size();) {
        const int n = pedaco(sorteio);
        leituras << corrente.mid(i, n);
        i += n;
    }
    return leituras;
}

struct Medida {
    qint64 quadros = 0;
    qint64 aceitos = 0; // so a mix that the parser refuses wholesale shows up
    qint64 ns = 0;
};

void processar(TBalanca &b, const QString &quadro, Medida &m)
{
    b.processarString(quadro);
    ++m.quadros;
    m.aceitos += b.StringProcessada();
}

Medida rodar(const Mix &mix, int rodadas, double &soma)
{
    Medida m;
    for (int r = 0; r < rodadas; ++r) {
        TBalanca b;
        mix.configurar(b);
        QElapsedTimer t;
        t.start();
        for (const QString &entrada : mix.entradas) {
            if (!mix.fluxo) {
                processar(b, entrada, m);
                continue;
            }
            for (QString q = b.geraStringLeitura(entrada); !q.isEmpty(); q = b.geraStringLeitura(QString()))
                processar(b, q, m);
        }
        m.ns += t.nsecsElapsed();
        soma += b.Peso(); // keeps the work observable
    }
    return m;
}

void imprimir(const char *nome, const Medida &m)
{
    std::printf("%-32s %9lld frames %5.1f %% accepted %10.0f frames/s %8.1f ns/frame\n", nome,
                static_cast<long long>(m.quadros), 100.0 * double(m.aceitos) / double(m.quadros),
                double(m.quadros) * 1e9 / double(m.ns), double(m.ns) / double(m.quadros));
}
}

int main(int argc, char **argv)
{
    const int rodadas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::mt19937 sorteio(20240611);
    const QList<Mix> mixes = {
        {"positional, stability char", configurarPosicional, pesagens(sorteio, QUADROS_POR_MIX)},
        {"positional, repeats + length", configurarRepeticao, pesagens(sorteio, QUADROS_POR_MIX)},
        {"bracketed", configurarColchetes, colchetes(sorteio, QUADROS_POR_MIX)},
        {"positional + length, half noise", configurarRepeticao, ruido(sorteio, QUADROS_POR_MIX)},
        {"stream cut from 1-40 char reads", configurarFluxo, fluxo(sorteio, QUADROS_POR_MIX), true},
    };
    double soma = 0;
    Medida total;
    std::printf("rounds per mix: %d\n", rodadas);
    for (const Mix &mix : mixes) {
        const Medida m = rodar(mix, rodadas, soma);
        imprimir(mix.nome, m);
        total.quadros += m.quadros;
        total.aceitos += m.aceitos;
        total.ns += m.ns;
    }
    imprimir("overall", total);
    std::fprintf(stderr, "(checksum %.3f)\n", soma);
    return 0;
}
