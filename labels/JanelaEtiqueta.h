#pragma once
// The caller's side of a label run: what its window shows of the run and where the run's
// messages go. Every hook is optional; a request without any (the station's) never waits for
// the window's thread. The hooks hold what they use: the run may end, and the request's
// objects be gone, before a step handed to the window's thread is shown.
#include <QString>
#include <functional>

class QProgressBar;
class QStatusBar;
class QWidget;
class TQuery;
struct TEtiqueta;

struct JanelaEtiqueta {
    // On the window's thread, handed over without waiting: progress needs no answer.
    // Before the first label: the count asked for and the count the run will print.
    std::function<void(int pedidas, int quantidade)> inicio;
    // After each label.
    std::function<void(int impressas, int quantidade)> etiquetaConcluida;

    // On the window's thread while the run waits, since the run goes on from what they did.
    // Shows or hides the weighing confirmation; false when there is no panel to show.
    std::function<bool(bool visivel)> painelConfirmacao;
    // Reopens the caller's grids after each label; false when the pallet grid failed.
    std::function<bool()> reabrirConsultas;
    std::function<void()> reabrirSaldo;
    // Reopens the caller's internal labels once the box has taken them.
    std::function<void()> reabrirEtiquetasInternas;

    // On the run's thread: where its messages go instead of the modal box. A running line has
    // nobody to press Ok and must not wait for it.
    std::function<void(const QString &)> destinoMensagens;
};

// Hooks for the caller's widgets: the label count on the status bar, the progress bar, the
// weighing confirmation panel. A null widget is left out; one closed during the run is skipped.
void LigarBarras(JanelaEtiqueta &janela, QStatusBar *status, QProgressBar *progresso);
void LigarPainelConfirmacao(JanelaEtiqueta &janela, QWidget *painel);

// Hooks that reopen the caller's grids after each label (traceability, summary, pallet search,
// production balance). All null: none.
void LigarConsultas(JanelaEtiqueta &janela, TQuery *rastreabilidade, TQuery *resumo, TQuery *buscaPallet,
                    TQuery *saldoProducao);

// The caller's open data sets read into the request, on the caller's thread. Internal labels:
// the ID column of every row (a closed data set gives none and is not reopened), reopened for
// the caller once the box has taken them. Extra template values: the parametro and valor
// columns of every row.
void UsarEtiquetasInternas(TEtiqueta &pedido, JanelaEtiqueta &janela, TQuery &internas);
void UsarParametrosAdicionais(TEtiqueta &pedido, TQuery &adicionais);
