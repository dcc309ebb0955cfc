/*
 * Builds a looped list of weights from text and plays it one frame at a time. Both loaders put
 * back or keep the previous list when the input is bad. Playing keeps its own position and a count
 * of equal weights, from which each frame's stable flag is derived.
 */
#include "RoteiroPesos.h"

#include <cmath>
#include <QRegularExpression>

bool RoteiroPesos::lerPeso(const QString &texto, double &peso, QString *erro)
{
    bool ok = false;
    peso = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(peso)) {
        *erro = QStringLiteral("'%1' is not a weight in kilograms (use '.' as decimal point)").arg(texto.trimmed());
        return false;
    }
    return true;
}

bool RoteiroPesos::definirLista(const QString &lista, QString *erro)
{
    // Collected aside, so a bad item leaves FEtapas untouched.
    QList<Etapa> etapas;
    for (const QString &t : lista.split(QLatin1Char(','))) {
        Etapa e;
        if (!lerPeso(t, e.peso, erro))
            return false;
        etapas << e;
    }
    FEtapas = etapas;
    return true;
}

bool RoteiroPesos::definirArquivo(const QString &conteudo, int intervaloMs, QString *erro)
{
    // lerLinha appends straight to FEtapas, so the old list is kept here for the failure paths.
    const QList<Etapa> anteriores = FEtapas;
    FEtapas.clear();
    for (const QString &linha : conteudo.split(QLatin1Char('\n'))) {
        const QString t = linha.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
            continue;
        if (!lerLinha(t, intervaloMs, erro)) {
            FEtapas = anteriores;
            return false;
        }
    }
    if (!FEtapas.isEmpty())
        return true;
    *erro = QStringLiteral("no weights in the file");
    FEtapas = anteriores;
    return false;
}

bool RoteiroPesos::lerLinha(const QString &linha, int intervaloMs, QString *erro)
{
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    const QStringList campos = linha.split(brancos);
    Etapa e;
    if (campos.size() > 2 || !lerPeso(campos.at(0), e.peso, erro)) {
        if (campos.size() > 2)
            *erro = QStringLiteral("bad line '%1': use WEIGHT [MILLISECONDS]").arg(linha);
        return false;
    }
    // Without a time ms is 0, which gives one frame. With a time, 250 ms at an interval of 100
    // gives 2.5, rounded up to 3 frames.
    bool ok = true;
    const int ms = campos.size() == 2 ? campos.at(1).toInt(&ok) : 0;
    if (!ok || ms < 0) {
        *erro = QStringLiteral("bad time '%1' in line '%2'").arg(campos.at(1), linha);
        return false;
    }
    // A frame shows the weight it starts with, so a partly covered interval still gets one.
    e.quadros = qMax(1, int(std::ceil(double(ms) / qMax(1, intervaloMs))));
    FEtapas << e;
    return true;
}

LeituraPeso RoteiroPesos::proximo()
{
    if (FEtapas.isEmpty())
        return {};
    // The step is taken when the next frame is asked for, and the remainder wraps the last weight
    // back to the first.
    if (FQuadroNaEtapa >= FEtapas.at(FEtapa).quadros) {
        FEtapa = (FEtapa + 1) % FEtapas.size();
        FQuadroNaEtapa = 0;
    }
    const double peso = FEtapas.at(FEtapa).peso;
    ++FQuadroNaEtapa;
    // With one unstable frame, the weights 0, 12.5, 12.5 read as moving, moving, stable. Equal
    // weights in neighbouring steps count as one run.
    FIguais = FComecou && peso == FPesoAnterior ? FIguais + 1 : 0;
    FComecou = true;
    FPesoAnterior = peso;
    return {peso, FIguais >= FQuadrosInstaveis};
}
