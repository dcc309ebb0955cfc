/*
 * Fills the hooks of a JanelaEtiqueta with functions that act on the caller's widgets and data
 * sets, and copies rows of the caller's data sets into the label request. Hooks are left unset
 * where the caller has nothing to show, so the run can tell there is nothing to call. Widgets are
 * held through QPointer, but data sets as plain pointers, so these must outlive the hooks.
 */
#include "JanelaEtiqueta.h"

#include "TEtiqueta.h"
#include "TQuery.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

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

// Walks the rows from the first and leaves the cursor on the first one with this product code.
void localizarProduto(TQuery &q, const QString &codigo)
{
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("CODIGO_PRODUTO")).AsString() == codigo)
            return;
    }
    q.First(); // not found: stay where the reopening left the data set
}

// Keeps the operator's place: the product under the cursor is remembered, the statement rerun and
// the product looked up again. A result without rows leaves the data set closed, and errors are
// dropped.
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

// The widgets are watched pointers, so a window closed during the run reads as absent.
void LigarBarras(JanelaEtiqueta &janela, QStatusBar *status, QProgressBar *progresso)
{
    if (!status && !progresso)
        return;
    const QPointer<QStatusBar> barraStatus(status);
    const QPointer<QProgressBar> barraProgresso(progresso);
    janela.inicio = [barraStatus, barraProgresso](int pedidas, int quantidade) {
        if (QStatusBar *barra = barraStatus) {
            // Panels added by the window would hide the simple text.
            for (QWidget *painel : barra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                barra->removeWidget(painel);
            barra->showMessage(QStringLiteral("Etiquetas : 1 de ") + QString::number(pedidas));
        }
        if (QProgressBar *barra = barraProgresso) {
            barra->setMaximum(quantidade);
            barra->setValue(0);
        }
    };
    janela.etiquetaConcluida = [barraStatus, barraProgresso](int impressas, int quantidade) {
        if (QProgressBar *barra = barraProgresso)
            barra->setValue(barra->value() + 1);
        if (QStatusBar *barra = barraStatus)
            barra->showMessage(QStringLiteral("Etiquetas Impressas: %1 de %2").arg(impressas).arg(quantidade));
    };
}

void LigarPainelConfirmacao(JanelaEtiqueta &janela, QWidget *painel)
{
    if (!painel)
        return;
    janela.painelConfirmacao = [vigiado = QPointer<QWidget>(painel)](bool visivel) {
        QWidget *p = vigiado;
        if (!p)
            return false;
        p->setVisible(visivel);
        // Draws the panel at once instead of waiting for the event loop to get to it.
        if (visivel)
            p->repaint();
        return true;
    };
}

void LigarConsultas(JanelaEtiqueta &janela, TQuery *rastreabilidade, TQuery *resumo, TQuery *buscaPallet,
                    TQuery *saldoProducao)
{
    // Without grids on a screen the window's thread is not to be stopped for nothing.
    if (!rastreabilidade && !resumo && !buscaPallet && !saldoProducao)
        return;
    janela.reabrirConsultas = [rastreabilidade, resumo, buscaPallet] {
        reabrirIgnorandoErros(rastreabilidade);
        reabrirIgnorandoErros(resumo);
        // Only the pallet grid's outcome reaches the run; a null pallet query counts as success.
        return reabrirPallet(buscaPallet);
    };
    janela.reabrirSaldo = [saldoProducao] { reabrirSaldo(saldoProducao); };
}

void UsarEtiquetasInternas(TEtiqueta &pedido, JanelaEtiqueta &janela, TQuery &internas)
{
    // A closed data set leaves the request's ids and the hook as they were.
    if (!internas.Active())
        return;
    pedido.idsEtiquetasInternas.clear();
    for (internas.First(); !internas.Eof(); internas.Next())
        pedido.idsEtiquetasInternas << internas.FieldByName(QStringLiteral("ID")).AsVariant();
    // Holds the address of internas, which must still exist when the box takes the labels.
    janela.reabrirEtiquetasInternas = [q = &internas] {
        q->Close();
        q->Open();
    };
}

// Replaces earlier values, keeps the row order and leaves the caller's cursor past the last row.
void UsarParametrosAdicionais(TEtiqueta &pedido, TQuery &adicionais)
{
    pedido.parametrosAdicionais.clear();
    for (adicionais.First(); !adicionais.Eof(); adicionais.Next())
        pedido.parametrosAdicionais.append({adicionais.FieldByName(QStringLiteral("parametro")).AsString(),
                                            adicionais.FieldByName(QStringLiteral("valor")).AsString()});
}
