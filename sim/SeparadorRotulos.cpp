#include "SeparadorRotulos.h"

namespace {
bool branco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0';
}

QByteArray semBrancosNaFrente(const QByteArray &dados)
{
    qsizetype i = 0;
    while (i < dados.size() && branco(dados.at(i)))
        ++i;
    return dados.mid(i);
}

// The end of the first ^XZ from position 'de' on, or -1.
qsizetype fimDoRotulo(const QByteArray &dados, qsizetype de)
{
    for (qsizetype i = de; i + 2 < dados.size(); ++i) {
        if (dados.at(i) == '^' && (dados.at(i + 1) | 0x20) == 'x' && (dados.at(i + 2) | 0x20) == 'z')
            return i + 3;
    }
    return -1;
}
} // namespace

QList<QByteArray> SeparadorRotulos::acrescentar(const QByteArray &dados)
{
    FPendente += dados;
    QList<QByteArray> prontos;
    qsizetype fim;
    // The last two bytes may be the start of a ^XZ whose rest is still on its way.
    while ((fim = fimDoRotulo(FPendente, FVerificado)) >= 0) {
        prontos << semBrancosNaFrente(FPendente.left(fim));
        FPendente.remove(0, fim);
        FVerificado = 0;
    }
    FVerificado = std::max<qsizetype>(0, FPendente.size() - 2);
    return prontos;
}

QByteArray SeparadorRotulos::encerrar()
{
    const QByteArray resto = semBrancosNaFrente(FPendente);
    FPendente.clear();
    FVerificado = 0;
    return resto;
}
