#pragma once
// Opening, closing and finding the station's scale and reader ports from its equipment
// parameters. Everything here runs on the window's thread, except DesconectarPeriferico,
// which the reading thread also calls when its cycle ends, and the probes of the scale's port
// search, which run on the equipment thread. Nothing here talks to the operator or the
// database: what went wrong comes back as the warning text for the station to show.
#include "ConfiguracaoLigacao.h"
#include "TParametrizacaoPeriferico.h"

#include <QString>
#include <functional>
#include <optional>

class LigacaoEquipamento;
class LigacaoPortaSerial;
class PacoteDados;

// An attempt to open a link: whether it is open, and the operator's warning when something
// is wrong (empty when nothing is).
struct ResultadoConexao {
    bool aberta = false;
    QString aviso;
};

// The search for the scale's port.
struct DeteccaoBalanca {
    // Set when the scale answered on another port than the record's: the record is to follow.
    QString portaEncontrada;
    // Set when the search ran and no port answered.
    QString aviso;
};

// The settings tables. An empty result means "not in the table: leave the port as it is".
std::optional<qint32> VelocidadeBalanca(qint32 bitsSegundos);
std::optional<qint32> VelocidadeLeitor(qint32 bitsSegundos);
std::optional<int> BitsDadosPorta(qint32 bitsDados);
ConfiguracaoLigacao::BitsParada BitsParadaPorta(double bitsParada);

// A device's serial settings written over `base`, the port name included; `velocidade` is the
// device's rate table (VelocidadeBalanca, VelocidadeLeitor).
using TabelaVelocidade = std::optional<qint32> (*)(qint32 bitsSegundos);
ConfiguracaoLigacao ConfiguracaoSerial(const ConfiguracaoLigacao &base, const ParametrosSerial &serial,
                                       TabelaVelocidade velocidade);

// The folder of the ports' settings file, with a final separator; created when missing.
QString PastaTemporaria();
// Stores the port's settings in folder + file (a blank folder: PastaTemporaria), one INI
// section per port name. Errors are swallowed.
void GravarConfiguracaoPorta(const LigacaoPortaSerial *porta, const QString &pasta, const QString &arquivo);
// An open serial port stores its settings in PORT.INI, drops what is buffered and closes; an
// active TCP link closes. Anything else is left alone. Never raises.
void DesconectarPeriferico(LigacaoEquipamento *ligacao);
// "Atenção! Balança não localizada! …", when the search found no scale.
QString AvisoBalancaNaoLocalizada();
// "Porta de Comunicação parametrizada "…" não existe ou está indisponível."
QString AvisoPortaIndisponivel(const QString &porta);
// Whether the device behind the name exists and nobody else holds it.
bool PortaSerialExiste(const QString &nome);
// Only when the record asks for it (and there is a port; false otherwise): closes the port and
// looks for the scale on the port's name, then COM1..COM20 (BuscaPortaBalanca), without
// blocking the caller. `aoTerminar` runs once on the port's thread, with the port open again
// where the scale answered (on COM20 when none did, as far as it opens); never once the port
// is gone.
bool DetectarPortaBalanca(const TParametrizacaoPeriferico &p, LigacaoPortaSerial *porta,
                          std::function<void(const DeteccaoBalanca &)> aoTerminar);
// Open only when a serial port was opened; a TCP scale's connection is watched by
// EsperaConexao.
ResultadoConexao ConectarPerifericoBalanca(LigacaoEquipamento *ligacao, const TParametrizacaoPeriferico &p);
ResultadoConexao ConectarPerifericoLeitor(LigacaoPortaSerial *porta, PacoteDados *pacote,
                                          const TParametrizacaoPeriferico &p);
