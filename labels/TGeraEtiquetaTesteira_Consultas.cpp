// Reopening the caller's grids after each label, on the window's thread.
#include "TGeraEtiquetaTesteira.h"

#include "TQuery.h"

namespace {

void reabrir(TQuery *q)
{
    q->Close();
    q->Open();
}

// Errors are left out: a grid that did not refresh must not stop the labels.
void reabrirIgnorandoErros(TQuery *q)
{
    if (!q)
        return;
    try {
        reabrir(q);
    } catch (const std::exception &) {
    }
}

// False when the pallet grid could not be reopened.
bool reabrirPallet(TQuery *q)
{
    if (!q)
        return true;
    try {
        reabrir(q);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void localizarProduto(TQuery &q, const QString &codigo)
{
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString() == codigo)
            return;
    }
    q.First(); // not found: stay where the reopening left the data set
}

void reabrirSaldo(TQuery *q)
{
    if (!q)
        return;
    try {
        QString codigo;
        if (q->Active() && !q->IsEmpty())
            codigo = q->FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString();
        reabrir(q);
        if (q->IsEmpty())
            q->Close();
        else if (!codigo.isEmpty())
            localizarProduto(*q, codigo);
    } catch (const std::exception &) {
    }
}

} // namespace

void TGeraEtiquetaTesteira::AtualizarConsultasTela()
{
    // A request without queries on a screen (the station's) has nothing to refresh there, and
    // the window's thread is not to be stopped for nothing.
    if (!etiqueta.Q_Rastreabilidade && !etiqueta.Q_Resumo && !etiqueta.Q_BuscaPallet && !etiqueta.Q_SaldoProducao)
        return;
    bool palletOk = true;
    NaJanela([&] {
        reabrirIgnorandoErros(etiqueta.Q_Rastreabilidade);
        reabrirIgnorandoErros(etiqueta.Q_Resumo);
        palletOk = reabrirPallet(etiqueta.Q_BuscaPallet);
    });
    if (!palletOk)
        MostrarMensagem(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20, true);
    NaJanela([this] { reabrirSaldo(etiqueta.Q_SaldoProducao); });
}
