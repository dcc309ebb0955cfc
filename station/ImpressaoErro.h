#pragma once
// The error label the reading thread asks for after a refused reading, with the printer and
// station the thread copied at its creation, carried out by the run's label worker. Never
// raises: the running label's state, or null when it could not be handed over.
#include <QString>
#include <functional>
#include <memory>

class EstadoEtiqueta;
class TrabalhadorEtiquetas;

std::shared_ptr<EstadoEtiqueta> ImpressaoErro(int quantidade, const QString &numeroCaixa, double idioma,
                                              double idLayoutErro, const QString &portaImpressora,
                                              const QString &nomeTerminal,
                                              std::function<void(const QString &)> destinoMensagens,
                                              TrabalhadorEtiquetas &trabalhador);
